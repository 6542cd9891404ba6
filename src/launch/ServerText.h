#pragma once
// The forms in which the launcher reads its small text files (versions, size lists):
// the package's and the persistent folder's trimmed at both ends, the server's also
// without any "\r".

#include <string>
#include <string_view>

namespace launch {

std::string TrimmedText(std::string_view s);
std::string ServerText(std::string_view s);

}  // namespace launch
