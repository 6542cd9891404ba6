#pragma once
// One line of the asset path mapping: the bundle that holds an asset and the asset's
// package path.

#include <string>

#include "engine/reflect/Script.h"

namespace AssetBundles {

struct ResourcesMapItem {
  SCRIPT_VALUE(ResourcesMapItem)

  std::string assetbundleName;
  std::string assetName;
};

}  // namespace AssetBundles
