/*
 * Parses the mapping text into three hash tables and answers lookups from them. Initialize is the
 * only writer; it adds each accepted line to all three tables and each rejected line to none, so
 * they agree with one another. Until it has run, lookups find nothing. The constructor only works
 * out the names under which the mapping file itself can be loaded; fetching its text is left to
 * the caller.
 */
#include "resources/AssetsPathMapping.h"

#include <fmt/format.h>

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "resources/AssetBundleConfig.h"
#include "resources/AssetBundleUtility.h"
#include "services/Logger.h"

using services::Logger;

namespace AssetBundles {

// Gives GetAllAssetNames something that outlives the call to refer to when the bundle is unknown.
const std::vector<std::string> AssetsPathMapping::emptyList;

// AssetBundleName is computed from AssetName, and members are initialized in declaration order, so
// AssetName must stay declared first in the class.
AssetsPathMapping::AssetsPathMapping()
    : AssetName(AssetBundleUtility::PackagePathToAssetsPath(AssetBundleConfig::AssetsPathMapFileName)),
      AssetBundleName(AssetBundleUtility::AssetBundlePathToAssetBundleName(AssetName)) {
  HOTFIX_CTOR();
}

// The tables are not cleared first: a second call adds to them, and paths known from the first
// call are refused as repeats.
void AssetsPathMapping::Initialize(std::string_view content) {
  HOTFIX(Initialize, content);
  if (content.empty()) {
    Logger::LogError("ResourceNameMap empty!!");
    return;
  }
  std::string text;
  text.reserve(content.size());
  for (size_t i = 0; i < content.size(); ++i) {
    // Only the '\r' of a "\r\n" pair is dropped; left in, it would end up in the last field and no
    // lookup would match. A lone '\r' is kept.
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
    text.push_back(content[i]);
  }
  size_t start = 0;
  // "<=" lets the last line through with or without a final newline. After a final newline, start
  // equals the size, yields one empty line that is skipped, and then moves past the end.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    size_t comma = line.find(PATTREN);
    if (comma == std::string_view::npos) {
      Logger::LogError("splitArr length < 2 : {0}", line);
      continue;
    }
    size_t next = line.find(PATTREN, comma + 1);
    std::string bundle(line.substr(0, comma));
    // Only the first two fields count. For "a,b/c,d" comma is 1 and next is 5, so the path is the
    // 3 characters from index 2, "b/c".
    std::string path(line.substr(comma + 1, next == std::string_view::npos ? std::string_view::npos : next - comma - 1));
    if (!AssetBundleUtility::IsSafeAssetPath(bundle) || !AssetBundleUtility::IsSafeAssetPath(path)) {
      Logger::LogError("Refused mapping line with a name that would leave its folder : {0}", line);
      continue;
    }
    // After "x,p", a line "y,p" is dropped whole, so p stays with x and is not listed under y.
    if (pathLookup.count(path)) {
      Logger::LogError("Repeated asset path in mapping, first line kept : {0}", line);
      continue;
    }
    pathLookup.emplace(path, ResourcesMapItem{bundle, path});
    // A repeated path was refused above, so the bundle's list cannot hold it yet: no
    // search of the list (which made a bundle of many assets quadratic to read).
    assetsLookup[bundle].push_back(path);
    assetbundleLookup.emplace(path, bundle);
  }
}

// The match is exact, including case. assetPath must not view either output string, because both
// are cleared before it is read.
bool AssetsPathMapping::MapAssetPath(std::string_view assetPath, std::string& assetbundleName, std::string& assetName) const {
  HOTFIX(MapAssetPath, assetPath, assetbundleName, assetName);
  assetbundleName.clear();
  assetName.clear();
  auto it = pathLookup.find(std::string(assetPath));
  if (it == pathLookup.end()) return false;
  assetbundleName = it->second.assetbundleName;
  assetName = it->second.assetName;
  return true;
}

// The reference points into the table, so a later Initialize that adds assets to this bundle
// changes the list under the caller.
const std::vector<std::string>& AssetsPathMapping::GetAllAssetNames(std::string_view assetbundleName) const {
  HOTFIX(GetAllAssetNames, assetbundleName);
  auto it = assetsLookup.find(std::string(assetbundleName));
  return it == assetsLookup.end() ? emptyList : it->second;
}

std::optional<std::string> AssetsPathMapping::GetAssetBundleName(std::string_view assetName) const {
  HOTFIX(GetAssetBundleName, assetName);
  auto it = assetbundleLookup.find(std::string(assetName));
  if (it == assetbundleLookup.end()) return std::nullopt;
  return it->second;
}

void AssetsPathMapping::Bind(engine::reflect::ClassBuilder<AssetsPathMapping>& c) {
  c.Namespace("AssetBundles").Doc("Which bundle holds which asset, read from the text of \"AssetsMap.bytes\".");
  c.Constructor<>();
  c.Method("Initialize", &AssetsPathMapping::Initialize).Params({"content"}).Doc("parses the mapping text; bad lines are logged and skipped");
  c.Method("MapAssetPath", &AssetsPathMapping::MapAssetPath)
      .Params({"assetPath", "assetbundleName", "assetName"})
      .Doc("true, the bundle and the package path when the mapping knows assetPath");
  c.Method("GetAllAssetNames", &AssetsPathMapping::GetAllAssetNames).Params({"assetbundleName"}).Doc("in file order; empty for an unknown bundle");
  c.Method("GetAssetBundleName", &AssetsPathMapping::GetAssetBundleName).Params({"assetName"});
  c.Field("AssetName", &AssetsPathMapping::AssetName).Doc("\"Assets/AssetsPackage/AssetsMap.bytes\"");
  c.Field("AssetBundleName", &AssetsPathMapping::AssetBundleName).Doc("\"assetsmap_bytes.assetbundle\"");
  c.Constant("PATTREN", std::string(PATTREN));
}

}  // namespace AssetBundles
