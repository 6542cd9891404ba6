#pragma once
// Name rules shared by the bundle container, the packer and the bundle manager.

#include <string>
#include <string_view>

namespace engine {

// A name that stays inside the folder it is joined to, as a file path and as a URL path:
// not empty, '/'-separated segments that are neither empty, "." nor "..", no leading
// '/', no '\', no ':' (drive letters, URL schemes), no control characters.
bool IsPlainRelativeName(std::string_view name);

// ASCII lower case; other bytes unchanged.
std::string ToLowerAscii(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool EndsWith(std::string_view s, std::string_view suffix);

}  // namespace engine
