#pragma once
// Text maps for the platform's Java bridge.

#include <any>
#include <optional>
#include <string>

#include "engine/platform/JavaBridge.h"
#include "engine/reflect/Script.h"
#include "services/TextMap.h"

namespace services {

class AndroidTool {
  SCRIPT_CLASS(AndroidTool)

 public:
  // A map of names to values of any kind; only text values cross the bridge.
  using ObjectMap = nlohmann::ordered_map<std::string, std::any>;

  // A java.util.HashMap of the map's text entries (other values are skipped, as are empty
  // ones); "yes" and "no" in any letter case become "true" and "false". An absent map
  // gives an empty hash map. Main thread only: elsewhere it logs and throws
  // AndroidJavaThreadCheckException.
  static engine::AndroidJavaObject CreateJavaHashMap(const std::optional<ObjectMap>& metaMap);
  static engine::AndroidJavaObject CreateJavaHashMap(const std::optional<TextMap>& parameters);
};

}  // namespace services
