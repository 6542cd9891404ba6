#include "launch/AssetBundleUpdater.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>
#include <unordered_set>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "core/CustomDataStructHelper.h"
#include "core/GameUtility.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/crypto/Hash128.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"
#include "engine/storage/AtomicFile.h"
#include "engine/web/WebLimits.h"
#include "launch/BuildUtils.h"
#include "launch/ChannelManager.h"
#include "launch/Config.h"
#include "launch/DevReload.h"
#include "launch/ServerText.h"
#include "launch/UINoticeTip.h"
#include "launch/URLSetting.h"
#include "luahost/LuaManager.h"
#include "resources/AssetBundleConfig.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetBundleUtility.h"
#include "resources/Manifest.h"
#include "services/Logger.h"
#include "services/ReporterTool.h"

using AssetBundles::AssetBundleManager;
using AssetBundles::AssetBundleUtility;
using AssetBundles::ResourceWebRequester;
using core::CustomDataStructHelper;
using core::GameUtility;
using luahost::LuaManager;
using services::Logger;
using services::ReporterTool;

namespace launch {

namespace {

constexpr std::string_view kNetworkError = "Network Error";
constexpr std::string_view kCheckFailed = "Failed to detect the update, please confirm that the network is connected!";
constexpr std::string_view kRestartText =
    "Failed to detect the update, please confirm that the network is connected and restart game";

std::string TextOf(const ResourceWebRequester& r) {
  auto t = r.text();
  return t ? std::string(*t) : std::string();
}

std::string Persistent(std::string_view file) { return AssetBundleUtility::GetPersistentDataPath(file); }

// The server's short texts (the URL list, the version, the size list, the notice) may
// hold a few kilobytes: a server that streams for good cannot fill memory with them.
ResourceWebRequester* TextRequest(ResourceWebRequester* r) {
  if (r) r->maxBytes = engine::WebLimits::Current().textCapBytes;
  return r;
}

// A bundle may be as large as the size list says, plus a margin; one the list has no
// size for, as large as any response. A list that understates a bundle so makes its
// download fail rather than run on past what the player agreed to.
uint64_t BundleCap(const std::unordered_map<std::string, int32_t>& sizes, const std::string& name) {
  auto it = sizes.find(name);
  return engine::WebLimits::Current().BundleCap(it == sizes.end() ? 0 : it->second);
}

// The size list's names to sizes, in one open-addressed array over views into its text:
// no allocation per line, so a list of a hundred thousand bundles is read and looked up
// in milliseconds. The first line of a name counts.
class SizeTable {
 public:
  explicit SizeTable(size_t lines) : slots_(std::bit_ceil(std::max<size_t>(16, lines * 2))) {}

  void Add(std::string_view name, int32_t size) {
    const size_t hash = HashOf(name);
    Slot& s = slots_[Probe(name, hash)];
    if (s.hash == 0) s = Slot{hash, name, size};
  }
  const int32_t* Find(std::string_view name) const {
    const Slot& s = slots_[Probe(name, HashOf(name))];
    return s.hash == 0 ? nullptr : &s.size;
  }

 private:
  struct Slot {
    size_t hash = 0;  // 0: empty
    std::string_view name;
    int32_t size = 0;
  };
  static size_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name) | 1; }
  // The slot holding `name`, or the empty one where it would go (the array is never
  // more than half full).
  size_t Probe(std::string_view name, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.hash == 0 || (s.hash == hash && s.name == name)) return i;
    }
  }
  std::vector<Slot> slots_;
};

}  // namespace

AssetBundleUpdater::AssetBundleUpdater() { HOTFIX_CTOR(); }

std::string AssetBundleUpdater::KBSizeToString(int32_t kbSize) {
  HOTFIX_STATIC(KBSizeToString, kbSize);
  if (kbSize < 1024) return fmt::format("{}K", kbSize);
  // Tenths of a megabyte in whole numbers, a half tenth rounded up (away from zero, as
  // the sizes here are positive): 1280 KB is 1.25 MB and shows as 1.3M. Formatting the
  // quotient as a float would round that exact half to the even 1.2M.
  const int64_t tenths = (int64_t(kbSize) * 10 + 512) / 1024;
  return fmt::format("{}.{}M", tenths / 10, tenths % 10);
}

void AssetBundleUpdater::Awake() {
  HOTFIX(Awake);
  engine::Transform& t = GetTransform();
  if (engine::Transform* s = t.Find(kStatusPath)) statusText = s->GetGameObject().GetComponent<engine::Text>();
  if (engine::Transform* s = t.Find(kSliderPath)) slider = s->GetGameObject().GetComponent<engine::Slider>();
  if (slider) slider->GetGameObject().SetActive(false);
}

void AssetBundleUpdater::Start() {
  HOTFIX(Start);
  resVersionPath = Persistent(BuildUtils::ResVersionFileName);
  noticeVersionPath = Persistent(BuildUtils::NoticeVersionFileName);
  SetStatus("Checking...");
}

void AssetBundleUpdater::StartCheckUpdate() {
  HOTFIX(StartCheckUpdate);
  if (started_) return;  // the updater runs once per process
  started_ = true;
  devRun_ = Config::DevReload;
  StartCoroutine(CheckSequence());
}

void AssetBundleUpdater::StartDevReload() {
  HOTFIX(StartDevReload);
  if (started_) return;
  started_ = true;
  devRun_ = true;
  reloading_ = true;
  StartCoroutine(CheckSequence());
}

void AssetBundleUpdater::EndReload(const std::string& declinedVersion) {
  HOTFIX(EndReload, declinedVersion);
  DevReload::Instance()->ReloadEnded(declinedVersion);
  engine::Object::Destroy(&GetGameObject());
}

void AssetBundleUpdater::SetStatus(const std::string& text) {
  HOTFIX(SetStatus, text);
  if (statusText) statusText->SetText(text);
}

void AssetBundleUpdater::SetProgress(float value) {
  HOTFIX(SetProgress, value);
  if (slider) slider->SetValue(value);
}

engine::Sequence AssetBundleUpdater::ShowDialog(std::string title, std::string content, std::string button) {
  UINoticeTip::Instance()->ShowOneButtonTip(title, content, button, nullptr);
  co_await UINoticeTip::Instance()->WaitForResponse();
}

// ---- the check sequence ----

engine::Sequence AssetBundleUpdater::CheckSequence() {
  co_await ReadLocalVersions();
  serverResVersion = clientResVersion;
  bool listed = false;
  co_await ReadUrlList(listed);
  if (reloading_ && !listed) {
    // The development server is away (DevReload said so): the addresses found before
    // stay, and the next check tries again.
    EndReload("");
    co_return;
  }
  co_await ReadServerVersion();

  const bool mayUpdate = clientAppVersion == needAppVersionToUpdate ||
                         BuildUtils::CheckIsNewVersion(needAppVersionToUpdate, clientAppVersion);
  // Bundles removed from the persistent folder as damaged are taken again from a server
  // that has this same resource version (a newer one updates them anyway).
  repairs_ = AssetBundleManager::Instance()->BundlesToRepair();
  const bool repairHere = !repairs_.empty() && serverVersionRead_ &&
                          !BuildUtils::CheckIsNewVersion(serverResVersion, clientResVersion);
  needUpdateGame = mayUpdate && (BuildUtils::CheckIsNewVersion(clientResVersion, serverResVersion) || repairHere);
  if (needUpdateGame) co_await ResourceUpdate();
  if (reloading_ && (!needUpdateGame || updateFailed_)) {
    if (!mayUpdate) {
      Logger::Log("[dev reload] resources {0} are for application {1} and newer, not for {2}; not taken", serverResVersion,
                  needAppVersionToUpdate, clientAppVersion);
    }
    EndReload(mayUpdate ? std::string() : serverResVersion);
    co_return;
  }
  co_await StartGame();
}

engine::Sequence AssetBundleUpdater::ReadLocalVersions() {
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  GameChannel::ChannelManager& channel = GameChannel::ChannelManager::instance();

  clientAppVersion = channel.appVersion;
  if (ResourceWebRequester* r = manager.RequestAssetFileAsync(std::string(BuildUtils::ResVersionFileName), true)) {
    co_await *r;
    streamingResVersion = TrimmedText(TextOf(*r));
    r->Dispose();
  }
  std::string persisted = TrimmedText(GameUtility::SafeReadAllText(resVersionPath).value_or(""));
  clientResVersion = !persisted.empty() && BuildUtils::CheckIsNewVersion(streamingResVersion, persisted) ? persisted
                                                                                                         : streamingResVersion;
  GameUtility::SafeWriteAllText(resVersionPath, clientResVersion);
  std::string notice = TrimmedText(GameUtility::SafeReadAllText(noticeVersionPath).value_or(""));
  channel.noticeVersion = notice.empty() ? "1.0.0" : notice;
}

engine::Sequence AssetBundleUpdater::ReadUrlList(bool& listed) {
  // Within 3 seconds.
  listed = false;
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  if (ResourceWebRequester* r = TextRequest(manager.DownloadWebResourceAsync(
          URLSetting::START_UP_URL() + "/" + std::string(AssetBundles::AssetBundleConfig::AssetBundleServerUrlFileName), 3))) {
    co_await *r;
    if (!r->error()) {
      nlohmann::json doc = nlohmann::json::parse(TextOf(*r), nullptr, /*allow_exceptions=*/false);
      auto member = [&](const char* key) { return doc.is_object() && doc.contains(key) && doc[key].is_string(); };
      if (member("NeedVersion") && member("Url") && member("NetCheckSwitch")) {
        const std::string resourceUrl = doc["Url"].get<std::string>();
        if (!engine::WebRequest::IsHttpUrl(resourceUrl)) {
          // The same requests read the package and persistent folders by file URL: a
          // server's address must never turn them onto other local files.
          Logger::LogError("Refused resource server address (only http and https are taken) : {0}", resourceUrl);
        } else {
          needAppVersionToUpdate = doc["NeedVersion"].get<std::string>();
          URLSetting::SERVER_RESOURCE_URL = resourceUrl + "AssetBundles/";
          Config::NetCheckSwitch = doc["NetCheckSwitch"].get<std::string>();
          listed = true;
        }
      }
    }
    r->Dispose();
  }
  if (!listed && !reloading_) {
    needAppVersionToUpdate = "1.0.000";
    URLSetting::SERVER_RESOURCE_URL = "AssetBundles/";
  }
}

engine::Sequence AssetBundleUpdater::ReadServerVersion() {
  if (ResourceWebRequester* r =
          TextRequest(AssetBundleManager::Instance()->DownloadAssetFileAsync(std::string(BuildUtils::ResVersionFileName)))) {
    co_await *r;
    if (!r->error()) {
      serverResVersion = ServerText(TextOf(*r));
      serverVersionRead_ = true;
    }
    r->Dispose();
  }
}

// ---- the resource update ----

engine::Sequence AssetBundleUpdater::DownloadHostManifest() {
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  const std::string name(AssetBundleManager::ManifestBundleName);
  while (true) {
    ResourceWebRequester* r = manager.DownloadAssetBundleAsync(name);
    if (!r) {
      // No resource server address: nothing can be updated.
      if (reloading_) updateFailed_ = true;
      co_return;
    }
    co_await *r;
    std::optional<std::string> error = r->error();
    std::shared_ptr<engine::AssetBundle> bundle;
    if (!error) {
      auto bytes = r->bytes();
      auto data = std::make_shared<const std::string>(bytes ? std::string(bytes->begin(), bytes->end()) : std::string());
      bundle = engine::AssetBundle::LoadFromMemory(data, name);
      hostManifest->LoadFromAssetBundle(bundle);
      // A manifest that does not load would be written over the installed one and mark
      // the update as done with nothing of it downloaded: it counts as a failed download.
      if (hostManifest->assetBundleManifest()) {
        hostManifest->SaveBytes(std::vector<uint8_t>(data->begin(), data->end()));
      } else {
        error = "the downloaded manifest does not load";
      }
      if (bundle) bundle->Unload(false);
    }
    if (!error) {
      r->Dispose();
      co_return;
    }
    // The player is told first; the failure is logged once the dialog was answered, and
    // the request then goes (a development reload has no dialog and gives up).
    if (!reloading_) co_await ShowDialog(std::string(kNetworkError), std::string(kCheckFailed), "Retry");
    Logger::LogError("Download host manifest :  {0}\n from url : {1}\n err : {2}", r->assetBundleName, r->url, *error);
    r->Dispose();
    if (reloading_) {
      updateFailed_ = true;
      co_return;
    }
  }
}

engine::Sequence AssetBundleUpdater::DownloadSizes() {
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  while (true) {
    ResourceWebRequester* r = TextRequest(manager.DownloadAssetFileAsync(std::string(BuildUtils::AssetBundlesSizeFileName)));
    if (!r) {
      if (reloading_) updateFailed_ = true;
      co_return;
    }
    co_await *r;
    if (std::optional<std::string> error = r->error()) {
      // As for the manifest: the dialog first, then the log line, then the request goes.
      if (!reloading_) co_await ShowDialog(std::string(kNetworkError), std::string(kCheckFailed), "Retry");
      Logger::LogError("Download assetBundles_size :  {0}\n from url : {1}\n err : {2}", r->assetBundleName, r->url, *error);
      r->Dispose();
      if (reloading_) {
        updateFailed_ = true;
        co_return;
      }
      continue;
    }
    std::string text = TextOf(*r);
    r->Dispose();
    ParseSizeList(text);
    co_return;
  }
}

void AssetBundleUpdater::ParseSizeList(std::string_view content) {
  HOTFIX(ParseSizeList, content);
  // Each bundle's listed size caps its download (DownloadStep).
  listedSizes_.clear();
  downloadSize = SumListedSizes(content, needDownloadList, &listedSizes_);
}

int32_t AssetBundleUpdater::SumDownloadSizes(std::string_view sizeList, const std::vector<std::string>& names) {
  HOTFIX_STATIC(SumDownloadSizes, sizeList, names);
  return SumListedSizes(sizeList, names, nullptr);
}

int32_t AssetBundleUpdater::SumListedSizes(std::string_view sizeList, const std::vector<std::string>& names,
                                           std::unordered_map<std::string, int32_t>* listed) {
  // One pass over the lines into a table, one lookup per name: a list of a hundred
  // thousand bundles takes milliseconds, not minutes (a search of the list per name did).
  const std::string text = ServerText(sizeList);
  SizeTable sizes(size_t(std::count(text.begin(), text.end(), '\n')) + 1);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.empty()) {
      Logger::LogError("line empty!");
      continue;
    }
    size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
      Logger::LogError("line split err : {0}", line);
      continue;
    }
    std::string_view sizeText = line.substr(comma + 1);
    int32_t size = 0;
    auto [p, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (ec != std::errc{} || p != sizeText.data() + sizeText.size()) {
      Logger::LogError("size TryParse err : {0}", line);
      size = 0;
    }
    sizes.Add(line.substr(0, comma), size);
  }
  // Summed wide and held at the 32-bit limit: a long list of large bundles must not wrap
  // round to a small or negative size in the prompt.
  int64_t total = 0;
  for (const std::string& name : names) {
    const int32_t* size = sizes.Find(name);
    if (!size) {
      Logger::LogError("no assetBundle size info : {0}", name);
      continue;
    }
    total += *size;
    if (listed) listed->emplace(name, *size);
  }
  return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

engine::Sequence AssetBundleUpdater::ResourceUpdate() {
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  localManifest = manager.curManifest();
  hostManifest = std::make_shared<AssetBundles::Manifest>();
  co_await DownloadHostManifest();
  if (updateFailed_) co_return;

  needDownloadList = localManifest ? localManifest->CompareTo(*hostManifest) : std::vector<std::string>();
  std::erase_if(needDownloadList, [](const std::string& n) { return n.empty(); });
  AddRepairs();
  if (needDownloadList.empty()) {
    co_await UpdateFinish();
    co_return;
  }

  co_await DownloadSizes();
  if (updateFailed_) co_return;
  if (devRun_) {
    // Nobody waits at a prompt in a development run.
    Logger::Log("[dev reload] resources {0}: downloading {1} changed bundle{2}, {3}", serverResVersion, needDownloadList.size(),
                needDownloadList.size() == 1 ? "" : "s", KBSizeToString(downloadSize));
  } else {
    co_await ShowDialog("Update Notice",
                        fmt::format("This update need consume {} data.", KBSizeToString(downloadSize)), "SURE");
  }

  SetStatus("Updating...");
  SetProgress(0);
  if (slider) slider->GetGameObject().SetActive(true);
  totalDownloadCount = int32_t(needDownloadList.size());
  finishedDownloadCount = 0;
  co_await DownloadPhase();
  if (updateFailed_) co_return;

  SetProgress(1);
  co_await UpdateFinish();

  if (!URLSetting::NOTICE_URL.empty()) {
    if (ResourceWebRequester* r = TextRequest(manager.DownloadWebResourceAsync(URLSetting::NOTICE_URL, 0))) {
      co_await *r;
      if (!r->error()) GameUtility::SafeWriteAllText(Persistent(BuildUtils::UpdateNoticeFileName), TextOf(*r));
      r->Dispose();
    }
  }
}

void AssetBundleUpdater::AddRepairs() {
  HOTFIX(AddRepairs);
  if (repairs_.empty()) return;
  std::unordered_set<std::string_view> listed(needDownloadList.begin(), needDownloadList.end());
  std::vector<std::string> added;
  for (const std::string& name : repairs_) {
    // A bundle the server no longer has is no longer part of the resources.
    if (listed.count(name) || hostManifest->GetAssetBundleHash(name).IsZero()) continue;
    listed.insert(name);
    added.push_back(name);
  }
  if (added.empty()) return;
  Logger::Log("Downloading again {0} bundle{1} removed from the persistent folder as damaged: {2}", added.size(),
              added.size() == 1 ? "" : "s", fmt::format("{}", fmt::join(added, ", ")));
  needDownloadList.insert(needDownloadList.end(), added.begin(), added.end());
}

// ---- the download phase ----

engine::Sequence AssetBundleUpdater::DownloadPhase() {
  while (true) {
    downloadingRequest.clear();
    hasError = false;
    isDownloading = true;
    StartDownloads();
    while (isDownloading) {
      // Checked once a frame: the bar follows the downloads in flight, and the phase goes
      // on as soon as a download has told of its completion or a check and write ended.
      co_await engine::WaitUntil{[this] {
        ShowDownloadProgress();
        return !completedRequests_.empty() || writesEnded_->load(std::memory_order_acquire) > writesTaken_;
      }};
      DownloadStep();
    }
    ShowDownloadProgress();
    if (needDownloadList.empty()) co_return;

    MarkUpdateIncomplete(true);
    GameUtility::SafeWriteAllText(resVersionPath, streamingResVersion);
    if (devRun_) {
      // A development run goes on with what it has; a launch before the next good update
      // discards the partial download, as after any failed update.
      Logger::Log("[dev reload] the update to resources {0} failed; trying again at the next check", serverResVersion);
      updateFailed_ = true;
      co_return;
    }
    co_await ShowDialog(std::string(kNetworkError), std::string(kRestartText), "Restart");
    engine::Application::Quit();
    co_await engine::NextFrame{};
  }
}

void AssetBundleUpdater::MarkUpdateIncomplete(bool save) {
  HOTFIX(MarkUpdateIncomplete, save);
  engine::Prefs& prefs = engine::Engine::Current().GetPrefs();
  prefs.SetInt(UPDATE_FAIL_KEY, 1);
  if (save) {
    prefs.Save();
    // The second mark: the preferences file can be lost or damaged on its own (it then
    // reads as empty), and a launch that missed the key would run half an update. Both
    // are on the disk before a bundle is written (the atomic writer flushes them).
    GameUtility::SafeWriteAllText(Persistent(BuildUtils::UpdateIncompleteFileName), serverResVersion + "\n");
    failKeySaved_ = true;
  }
}

namespace {

// On a worker: the bytes are the bundle the manifest describes, and they land under the
// bundle's name through the atomic writer, on the disk before the worker ends.
engine::Status CheckAndWrite(std::span<const uint8_t> bytes, engine::Hash128 expected, std::string path) {
  std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const engine::Hash128 got = engine::Hash128::Of(data);
  if (!(got == expected)) {
    return engine::Status::Fail(fmt::format("content hash {0} is not the manifest's {1}", got.ToString(), expected.ToString()));
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) return engine::Status::Fail(fmt::format("cannot create the folder of {0}: {1}", path, ec.message()));
  if (engine::Status s = engine::WriteFileAtomically(path, data); !s) {
    return engine::Status::Fail(fmt::format("cannot write {0}: {1}", path, s.Error()));
  }
  return {};
}

}  // namespace

bool AssetBundleUpdater::KeepDownload(ResourceWebRequester& request) {
  HOTFIX(KeepDownload, request);
  const std::string& name = request.assetBundleName;
  if (std::optional<std::string> error = request.error()) {
    Logger::LogError("Error when downloading file : {0}\n from url : {1}\n err : {2}", name, request.url, *error);
    return false;
  }
  const std::string path = Persistent(name);
  if (path.empty()) return false;  // a name that would leave the folder (logged)
  // From the first bundle written on, the persistent folder no longer matches its
  // manifest until the update finishes: a launch in between must discard it.
  if (!failKeySaved_) MarkUpdateIncomplete(true);
  // Nothing downloaded is kept, let alone run, unless it is the bundle the server's
  // manifest describes; the worker checks that before it writes. The request keeps the
  // bytes alive and unchanged until the worker is done.
  const std::span<const uint8_t> bytes = request.bytes().value_or(std::span<const uint8_t>());
  const engine::Hash128 expected = hostManifest ? hostManifest->GetAssetBundleHash(name) : engine::Hash128{};
  // The count is shared with the worker, which tells through it that it has ended.
  writing_.push_back({&request, std::async(std::launch::async, [bytes, expected, path, ended = writesEnded_] {
                        engine::Status written = CheckAndWrite(bytes, expected, path);
                        ended->fetch_add(1, std::memory_order_release);
                        return written;
                      })});
  return true;
}

void AssetBundleUpdater::FailDownload(ResourceWebRequester& request) {
  HOTFIX(FailDownload, request);
  hasError = true;
  needDownloadList.push_back(request.assetBundleName);
  request.Dispose();
}

void AssetBundleUpdater::CollectWrites() {
  HOTFIX(CollectWrites);
  for (size_t i = writing_.size(); i-- > 0;) {
    if (writing_[i].result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
    PendingWrite done = std::move(writing_[i]);
    writing_.erase(writing_.begin() + std::ptrdiff_t(i));
    ++writesTaken_;
    engine::Status written = done.result.get();
    if (written) {
      ++finishedDownloadCount;
      done.request->Dispose();
      continue;
    }
    Logger::LogError("Error when downloading file : {0}\n from url : {1}\n err : {2}", done.request->assetBundleName,
                     done.request->url, written.Error());
    FailDownload(*done.request);
  }
}

void AssetBundleUpdater::OnDestroy() {
  HOTFIX(OnDestroy);
  // Downloads still in flight stay with the asset bundle manager's queue, which stops
  // them when it goes; they no longer tell this component of their completion.
  for (ResourceWebRequester* r : downloadingRequest) r->SetCompleted(nullptr);
  // The workers read the requests' bytes: they end before the requests go back to
  // their pool.
  for (PendingWrite& w : writing_) {
    w.result.wait();
    w.request->Dispose();
  }
  writing_.clear();
}

void AssetBundleUpdater::StartDownloads() {
  HOTFIX(StartDownloads);
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  while (int32_t(downloadingRequest.size()) < MAX_DOWNLOAD_NUM && !needDownloadList.empty()) {
    std::string name = needDownloadList.back();
    needDownloadList.pop_back();
    if (!AssetBundleUtility::IsSafeAssetPath(name)) {
      Logger::LogError("Error when downloading file : {0}\n err : the name would leave the persistent folder", name);
      hasError = true;
      needDownloadList.push_back(std::move(name));
      MarkUpdateIncomplete(false);
      break;
    }
    ResourceWebRequester* request = manager.DownloadAssetBundleAsync(name);
    if (!request) {
      hasError = true;
      needDownloadList.push_back(std::move(name));
      break;
    }
    request->maxBytes = BundleCap(listedSizes_, name);
    request->SetCompleted([this](ResourceWebRequester& done) { completedRequests_.push_back(&done); });
    downloadingRequest.push_back(request);
  }
  if (downloadingRequest.empty() && writing_.empty()) isDownloading = false;
}

void AssetBundleUpdater::DownloadStep() {
  HOTFIX(DownloadStep);
  // The downloads that told of their completion, in the order of the list, last first.
  for (size_t i = downloadingRequest.size(); i-- > 0 && !completedRequests_.empty();) {
    ResourceWebRequester* request = downloadingRequest[i];
    auto told = std::find(completedRequests_.begin(), completedRequests_.end(), request);
    if (told == completedRequests_.end()) continue;
    completedRequests_.erase(told);
    downloadingRequest.erase(downloadingRequest.begin() + std::ptrdiff_t(i));
    if (!KeepDownload(*request)) FailDownload(*request);
  }
  completedRequests_.clear();
  CollectWrites();

  if (hasError) {
    MarkUpdateIncomplete(false);
    if (downloadingRequest.empty() && writing_.empty()) isDownloading = false;
  } else {
    StartDownloads();
  }
}

void AssetBundleUpdater::ShowDownloadProgress() {
  HOTFIX(ShowDownloadProgress);
  if (totalDownloadCount <= 0) return;
  // A bundle being written has been downloaded whole.
  float progress = float(finishedDownloadCount + int32_t(writing_.size())) / float(totalDownloadCount);
  for (ResourceWebRequester* r : downloadingRequest) progress += r->Progress() / float(totalDownloadCount);
  SetProgress(progress);
}

// ---- the update finish and the game start ----

engine::Sequence AssetBundleUpdater::UpdateFinish() {
  SetStatus("Preparing resources...");
  engine::Prefs& prefs = engine::Engine::Current().GetPrefs();
  prefs.SetInt(URLSetting::TEST_MODE_KEY, 0);
  GameUtility::SafeWriteAllText(resVersionPath, serverResVersion);
  clientResVersion = serverResVersion;
  if (hostManifest) hostManifest->SaveToDiskCache();
  // Every bundle of the repair list the server still has was downloaded with the others.
  AssetBundleManager::Instance()->ForgetBundlesToRepair();
  // The version file and the manifest are on the disk (the atomic writer flushed them)
  // before the marks of an unfinished update go.
  prefs.SetInt(UPDATE_FAIL_KEY, 0);
  prefs.Save();
  GameUtility::SafeDeleteFile(Persistent(BuildUtils::UpdateIncompleteFileName));
  failKeySaved_ = false;

  AssetBundleManager& manager = *AssetBundleManager::Instance();
  co_await manager.Cleanup();
  co_await manager.Initialize();

  LuaManager& lua = *LuaManager::Instance();
  manager.SetAssetBundleResident(lua.AssetBundleName(), true);
  AssetBundles::BaseAssetBundleAsyncLoader* loader = manager.LoadAssetBundleAsync(lua.AssetBundleName());
  co_await *loader;
  loader->Dispose();
  lua.Restart();
  lua.StartHotfix(false);
}

engine::Sequence AssetBundleUpdater::StartGame() {
  SetStatus("Loading...");
  Logger::clientVersion = clientAppVersion;
  GameChannel::ChannelManager::instance().resVersion = clientResVersion;
  if (reloading_) Logger::Log("[dev reload] resources {0} in place: starting the game again", clientResVersion);
  LuaManager::Instance()->StartGame();
  // From now on a development run checks the resource server for newer scripts.
  if (reloading_) {
    DevReload::Instance()->ReloadEnded("");
  } else if (devRun_) {
    DevReload::Instance()->Startup();
  }
  CustomDataStructHelper::Instance()->Startup();
  if (UINoticeTip* tip = UINoticeTip::Instance()) tip->DestroySelf();
  engine::Object::Destroy(&GetGameObject(), 0.5f);
  ReporterTool::ReportNewbieGuide("1012");
  co_return;
}

void AssetBundleUpdater::Bind(engine::reflect::ClassBuilder<AssetBundleUpdater>& c) {
  c.Base<engine::Component>().Doc(
      "The resource updater on the launch view: version check, download of changed bundles, restart of the Lua host, "
      "start of the game.");
  c.Constant("UPDATE_FAIL_KEY", UPDATE_FAIL_KEY);
  c.Constant("MAX_DOWNLOAD_NUM", MAX_DOWNLOAD_NUM);
  c.Method("StartCheckUpdate", &AssetBundleUpdater::StartCheckUpdate).Doc("starts the check sequence; once per process");
  c.Static("KBSizeToString", &AssetBundleUpdater::KBSizeToString)
      .Params({"kbSize"})
      .Doc("\"512K\" below 1024, else megabytes with one decimal (\"1.5M\")");
}

}  // namespace launch
