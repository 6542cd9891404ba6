#pragma once
// The names a pack may give its bundles and assets. A bundle name is a file name in the
// bundle folders and a URL path on the resource server; a package path is a line of the
// mapping and the name an asset is asked for by. The web layer percent-encodes what a URL
// cannot carry as it is ('#', spaces, letters outside ASCII), so those stay allowed; what
// no encoding makes safe is refused: a name that is not UTF-8 (the manifest and the
// mapping are UTF-8 text), control characters (C0, DEL and C1), '\' and ':' (other
// systems' separators, drive letters, URL schemes), and segments that are empty or made
// only of dots and spaces ("..", "...", " . ": the parent folder, or names that file
// systems and URL normalisers fold into another).

#include <string>
#include <string_view>

namespace packer {

// Why `name` ('/'-separated) cannot be a bundle name or a package path; "" when it can.
std::string UnsafeNameReason(std::string_view name);

}  // namespace packer
