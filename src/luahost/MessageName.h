#pragma once
// The names of the bus's events that the host itself knows.

#include <string_view>

#include "engine/reflect/Script.h"

namespace luahost {

class MessageName {
  SCRIPT_CLASS(MessageName)

 public:
  static constexpr std::string_view MN_TEST_MSG = "TestMsg";
};

}  // namespace luahost
