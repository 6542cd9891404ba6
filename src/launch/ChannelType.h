#pragma once
// The distribution channels the client knows, by the names the package stores in
// "channel_name.bytes".

#include <optional>
#include <string_view>

namespace GameChannel {

enum class ChannelType { Test = 0 };

// The member whose name is exactly `name` (case-sensitive), or nothing.
inline std::optional<ChannelType> ChannelTypeFromName(std::string_view name) {
  if (name == "Test") return ChannelType::Test;
  return std::nullopt;
}

}  // namespace GameChannel
