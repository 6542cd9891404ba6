#pragma once
// The message bus's failure to broadcast arguments that do not match the signature of an
// event's listeners (or that a listener failed on, for scripted broadcasts).
// Thrown to the caller; scripts see it as a Lua error carrying the message.

#include <stdexcept>
#include <string>

#include "engine/reflect/Script.h"

namespace luahost {

class BroadcastException : public std::runtime_error {
  SCRIPT_CLASS(BroadcastException)

 public:
  explicit BroadcastException(const std::string& msg);
  std::string Message() const;
};

}  // namespace luahost
