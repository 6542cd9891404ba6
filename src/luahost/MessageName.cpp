/*
 * Shows the host's event name constant to scripts, so that both sides use one spelling.
 */
#include "luahost/MessageName.h"

#include "engine/reflect/ClassBuilder.h"

namespace luahost {

void MessageName::Bind(engine::reflect::ClassBuilder<MessageName>& c) {
  c.Doc("Names of the message bus's events.");
  c.Constant("MN_TEST_MSG", MN_TEST_MSG);
}

}  // namespace luahost
