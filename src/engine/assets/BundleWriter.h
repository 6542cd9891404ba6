#pragma once
// Writes the bundle container: a zip archive with one entry per asset. The same entries
// always give the same bytes: entries go in byte order of their names, with a fixed time
// stamp (1980-01-01 00:00) and fixed attributes. An entry is deflated when that saves at
// least a tenth of it, otherwise stored as it is (images, encrypted scripts, packed data).

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

class BundleWriter {
 public:
  // False when the name is not a plain relative name or is taken, ignoring letter case
  // (the reader looks names up without regard to case).
  bool Add(std::string name, std::string bytes);
  bool Has(std::string_view name) const;
  size_t Count() const { return entries_.size(); }

  // The archive's bytes; a failure when it has no entry or the archive library fails.
  Result<std::string> Finish() const;

 private:
  std::map<std::string, std::string> entries_;  // by name
  std::map<std::string, std::string> folded_;   // lower-case name to name
};

}  // namespace engine
