/*
 * Carries a broadcast failure's text in the std::runtime_error base and offers it to scripts as
 * the Message property, which copies what(), so C++ handlers and scripts read the same words.
 */
#include "luahost/BroadcastException.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace luahost {

BroadcastException::BroadcastException(const std::string& msg) : std::runtime_error(msg) { HOTFIX_CTOR(msg); }

std::string BroadcastException::Message() const {
  HOTFIX(Message);
  return what();
}

void BroadcastException::Bind(engine::reflect::ClassBuilder<BroadcastException>& c) {
  c.Doc("Raised when a broadcast's arguments do not match the signature of the event's listeners.");
  c.Constructor<std::string>().Params({"msg"});
  c.Property("Message", &BroadcastException::Message);
}

}  // namespace luahost
