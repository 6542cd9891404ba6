#pragma once
// The message bus's failure to add a listener to an event whose listeners have another
// signature.
// Thrown to the caller; scripts see it as a Lua error carrying the message.

#include <stdexcept>
#include <string>

#include "engine/reflect/Script.h"

namespace luahost {

class ListenerException : public std::runtime_error {
  SCRIPT_CLASS(ListenerException)

 public:
  explicit ListenerException(const std::string& msg);
  std::string Message() const;
};

}  // namespace luahost
