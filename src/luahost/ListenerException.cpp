/*
 * Keeps its text in the std::runtime_error base, from which Message copies it out for the property
 * that scripts read; scripts can also construct one from a string.
 */
#include "luahost/ListenerException.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace luahost {

ListenerException::ListenerException(const std::string& msg) : std::runtime_error(msg) { HOTFIX_CTOR(msg); }

std::string ListenerException::Message() const {
  HOTFIX(Message);
  return what();
}

void ListenerException::Bind(engine::reflect::ClassBuilder<ListenerException>& c) {
  c.Doc("Raised when a listener is added to an event whose listeners have another signature.");
  c.Constructor<std::string>().Params({"msg"});
  c.Property("Message", &ListenerException::Message);
}

}  // namespace luahost
