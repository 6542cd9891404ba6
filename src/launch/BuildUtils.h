#pragma once
// Names of the launcher's version and state files, shared by the launcher and the
// updater, and the comparison of "major.minor.patch" version texts.

#include <string_view>

#include "engine/reflect/Script.h"

namespace launch {

class BuildUtils {
  SCRIPT_CLASS(BuildUtils)

 public:
  static constexpr std::string_view ManifestBundleName = "AssetBundles";
  static constexpr std::string_view ChannelNameFileName = "channel_name.bytes";
  static constexpr std::string_view AppVersionFileName = "app_version.bytes";
  static constexpr std::string_view ResVersionFileName = "res_version.bytes";
  static constexpr std::string_view NoticeVersionFileName = "notice_version.bytes";
  static constexpr std::string_view AssetBundlesSizeFileName = "assetbundls_size.bytes";
  static constexpr std::string_view UpdateNoticeFileName = "update_notice.bytes";
  // In the persistent folder from before the first bundle of an update is written until
  // the update has finished: the next launch wipes the folder while it is there.
  static constexpr std::string_view UpdateIncompleteFileName = "update_incomplete.bytes";

  // True when `targetVersion` is newer than `sourceVersion`, comparing the first three
  // dot-separated numbers (further pieces are ignored). Versions with fewer than three
  // pieces are not newer; a piece that is not a number is logged and is not newer
  // either, so no cached data is deleted because of it.
  static bool CheckIsNewVersion(std::string_view sourceVersion, std::string_view targetVersion);
};

}  // namespace launch
