#pragma once
// The resource server's base address, from which the asset bundle manager downloads
// bundles and files (AssetBundleManager::DownloadUrl), kept here where it is read. The
// updater sets it from the server's answer; the scripts see it as
// URLSetting.SERVER_RESOURCE_URL, which is this same variable (the launcher's class holds
// a reference to it). Main thread.

#include <string>

namespace AssetBundles {

struct ResourceSettings {
  static inline std::string ServerResourceUrl;
};

}  // namespace AssetBundles
