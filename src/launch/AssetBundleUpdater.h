#pragma once
// The resource updater on the launch view. Started once by the launch sequence, it works
// out the client's application and resource versions, reads the download server's URL
// list and the resource server's version, and, when the server has newer resources that
// this application version may take, downloads the changed bundles (at most
// MAX_DOWNLOAD_NUM at once) into the persistent folder, replaces the cached manifest,
// re-initialises the asset bundle manager and restarts the Lua host. In every case it
// ends by starting the Lua game. Progress shows on the view's status text and bar; the
// player is asked through the notice dialog.
//
// Downloads are checked before they are kept: a bundle whose content hash differs from
// the server manifest's, or whose name would leave the persistent folder, counts as a
// failed download; bundles land through the atomic writer (engine/storage/AtomicFile.h).
// The stored preference "update_fail_key" is 1 (and saved) from before the first bundle
// is written until the update has finished, so a process killed mid-download is treated
// at the next launch like a failed update. The persistent file "update_incomplete.bytes" marks the
// same span in the persistent folder itself, for a launch whose preferences file was lost
// or damaged in between.
//
// The download phase is one loop in one sequence (DownloadPhase): it keeps at most
// MAX_DOWNLOAD_NUM downloads in flight, taken from the end of the list, and waits until
// one of them tells of its completion (the requests' completion callback) or a worker
// ends; the bar follows the downloads every frame meanwhile. Checking and writing a
// downloaded bundle runs on a worker thread while the next downloads go on (checks and
// writes do not count as in flight); a bundle counts as finished, or failed, when its
// worker is done, so a bad hash stops new downloads from the frame it is known in. A
// failure lets the others finish and starts nothing new. The phase ends only when no
// download and no write is left; every written bundle is on the disk by then (the
// atomic writer flushes it), so the update finish never marks as done what a power cut
// could still lose.
//
// Bundles that the asset bundle manager removed from the persistent folder as damaged,
// with no right copy in the package (its repair list), are downloaded again at the
// check: with the changed bundles of a newer server, or on their own from a server of
// the same resource version.
//
// In a development run (Config::DevReload, from the setting "dev_reload.enabled") the
// updater asks nothing before downloading (it prints the size instead), and a failed
// download phase does not quit: it is printed and the game goes on with what it has,
// while the development reload (DevReload) checks again. That reload runs this same
// updater once more, on an object of its own, with StartDevReload.

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"
#include "engine/ui/Widgets.h"

namespace AssetBundles {
class Manifest;
class ResourceWebRequester;
}  // namespace AssetBundles

namespace launch {

class AssetBundleUpdater : public engine::Component {
  SCRIPT_CLASS(AssetBundleUpdater)

 public:
  static constexpr std::string_view UPDATE_FAIL_KEY = "update_fail_key";
  static constexpr int32_t MAX_DOWNLOAD_NUM = 5;
  static constexpr std::string_view kStatusPath = "ContentRoot/m_LoadingDesc";
  static constexpr std::string_view kSliderPath = "ContentRoot/SliderBar";

  AssetBundleUpdater();
  std::string_view TypeName() const override { return "AssetBundleUpdater"; }

  // Starts the check sequence on this component. Called once, by the launch sequence.
  void StartCheckUpdate();
  // The development reload: the same check again, after the game has started. When the
  // server is newer it downloads the changed bundles, re-initialises the resources,
  // restarts the Lua host and starts the game again; it never shows a dialog, and a
  // failure ends only this reload (printed; the next check tries again). The object that
  // carries this component is destroyed when it is done. Once per component.
  void StartDevReload();
  // Below 1024: "<n>K"; else kilobytes / 1024 with one decimal and "M" (1536 gives 1.5M).
  static std::string KBSizeToString(int32_t kbSize);
  // The total size in kilobytes of the bundles `names` by the size list's text (the
  // server's "assetbundls_size.bytes"): bad lines and names without a line are logged
  // and count 0; a total past the 32-bit range is held at its end. Linear in the list
  // and the names. Used by the size step (and by its benchmark).
  static int32_t SumDownloadSizes(std::string_view sizeList, const std::vector<std::string>& names);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // A downloaded bundle being checked and written on a worker.
  struct PendingWrite {
    AssetBundles::ResourceWebRequester* request;
    std::future<engine::Status> result;
  };

  engine::Sequence CheckSequence();
  engine::Sequence ReadLocalVersions();
  // The download server's URL list; `listed` tells whether it was read.
  engine::Sequence ReadUrlList(bool& listed);
  engine::Sequence ReadServerVersion();
  // The end of a development reload that did not start the game again; `declinedVersion`
  // is the server's version when this application may not take it.
  void EndReload(const std::string& declinedVersion);
  engine::Sequence ResourceUpdate();
  engine::Sequence DownloadHostManifest();
  engine::Sequence DownloadSizes();
  engine::Sequence DownloadPhase();
  engine::Sequence UpdateFinish();
  engine::Sequence StartGame();
  // Shows the one-button dialog and waits until it is answered.
  engine::Sequence ShowDialog(std::string title, std::string content, std::string button);

  // Starts downloads from the end of the list while fewer than MAX_DOWNLOAD_NUM are in
  // flight; ends the phase when nothing is left to wait for.
  void StartDownloads();
  // The download phase's step after a download told of its completion or a worker ended:
  // keeps or fails what completed, then starts more unless one failed.
  void DownloadStep();
  // The bar: finished bundles, bundles being written, and the share of each in flight.
  void ShowDownloadProgress();
  // Hands a finished download to a worker that checks its hash and writes it; false
  // (logged) when it failed already.
  bool KeepDownload(AssetBundles::ResourceWebRequester& request);
  // Takes the results of the workers that are done.
  void CollectWrites();
  void FailDownload(AssetBundles::ResourceWebRequester& request);
  // "update_fail_key" is 1; with `save`, it is saved and the persistent mark
  // "update_incomplete.bytes" is written too (either makes the next launch wipe).
  void MarkUpdateIncomplete(bool save);
  void ParseSizeList(std::string_view text);
  // SumDownloadSizes, also filling `listed` (when given) with each named bundle's size.
  static int32_t SumListedSizes(std::string_view sizeList, const std::vector<std::string>& names,
                                std::unordered_map<std::string, int32_t>* listed);
  // Adds the repair list's bundles that the server's manifest names to needDownloadList.
  void AddRepairs();
  void SetStatus(const std::string& text);
  void SetProgress(float value);

  std::string resVersionPath;
  std::string noticeVersionPath;
  std::string clientAppVersion;
  std::string clientResVersion;
  std::string streamingResVersion;
  std::string serverResVersion;
  bool needUpdateGame = false;
  std::string needAppVersionToUpdate;
  bool isDownloading = false;
  bool hasError = false;
  std::shared_ptr<AssetBundles::Manifest> localManifest;
  std::shared_ptr<AssetBundles::Manifest> hostManifest;
  std::vector<std::string> needDownloadList;
  std::unordered_map<std::string, int32_t> listedSizes_;  // the size list's sizes of needDownloadList
  std::vector<AssetBundles::ResourceWebRequester*> downloadingRequest;
  int32_t downloadSize = 0;
  int32_t totalDownloadCount = 0;
  int32_t finishedDownloadCount = 0;
  engine::Ref<engine::Text> statusText;
  engine::Ref<engine::Slider> slider;

  bool started_ = false;
  bool devRun_ = false;      // a development run: no size prompt, a failed update does not quit
  bool reloading_ = false;   // a development reload: no dialog at all
  bool updateFailed_ = false;  // this update stopped short (development runs only)
  bool failKeySaved_ = false;  // "update_fail_key" is 1 on disk for this download phase
  bool serverVersionRead_ = false;   // the resource server answered with its version
  std::vector<std::string> repairs_;  // the asset bundle manager's repair list at the check
  std::vector<PendingWrite> writing_;
  // The downloads that told of their completion since the phase last looked.
  std::vector<AssetBundles::ResourceWebRequester*> completedRequests_;
  // Workers that ended (counted by them) and results taken (by the phase).
  std::shared_ptr<std::atomic<uint32_t>> writesEnded_ = std::make_shared<std::atomic<uint32_t>>(0);
  uint32_t writesTaken_ = 0;
};

}  // namespace launch
