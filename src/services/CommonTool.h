#pragma once
// Flat JSON text of a text map, for the platform calls that take one.

#include <optional>
#include <string>

#include "engine/reflect/Script.h"
#include "services/TextMap.h"

namespace services {

class CommonTool {
  SCRIPT_CLASS(CommonTool)

 public:
  // {"k1":"v1","k2":"v2"} in the map's order, with no spaces; "{}" for an absent or empty
  // map. Quotes, backslashes and control characters are escaped so that the text is
  // always valid JSON; everything else goes in unchanged.
  static std::string DictionaryToJson(const std::optional<TextMap>& dic);
};

}  // namespace services
