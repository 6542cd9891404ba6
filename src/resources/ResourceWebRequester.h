#pragma once
// A web request handed out by the asset bundle manager: a bundle download or plain data
// from the package, the persistent folder (file:// or plain paths) or a server. It waits
// in the manager's queue until started (at most five run at once), then follows the
// engine's web request. Pooled: Dispose hands it back.
//
// Every request runs under the engine's web limits (connect time-out, stall rule, a cap
// on the response: engine/web/WebLimits.h); a caller that knows how large the answer
// can be narrows the cap with `maxBytes` before the request starts.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/AssetBundle.h"
#include "engine/reflect/Script.h"
#include "engine/web/WebRequest.h"
#include "resources/OperationPool.h"
#include "resources/ResourceAsyncOperation.h"
#include "resources/ScriptHandles.h"

namespace AssetBundles {

class ResourceWebRequester final : public ResourceAsyncOperation, public OperationPool<ResourceWebRequester> {
  SCRIPT_CLASS(ResourceWebRequester)

 public:
  ResourceWebRequester(Key, int32_t sequenceNumber);

  void Init(std::string name, std::string url, bool noCache, bool ab, int32_t timeout);
  void Start();
  void Update() override;
  bool IsDone() const override;
  float Progress() const override;

  // The downloaded data; nothing without an engine request.
  std::optional<std::string_view> text() const;
  std::optional<std::span<const uint8_t>> bytes() const;
  // The downloaded bundle (`ab` requests): null when the download failed or the data is
  // not a bundle (logged once).
  std::shared_ptr<engine::AssetBundle> assetBundle();
  bool isAssetBundleValid() const;
  // The engine request's error text, or why no engine request could be made; nothing
  // when there is none.
  std::optional<std::string> error() const;
  void Dispose() override;

  // Called once, on the main thread, when the request becomes complete: inside the
  // manager's frame step (which is walking its lists then, so the callback only takes
  // note) or at once when the request cannot start. Dropped by Dispose. For a caller
  // that waits on several requests at once and wants to be told which completed.
  using Completed = std::function<void(ResourceWebRequester&)>;
  void SetCompleted(Completed callback);

  std::unique_ptr<engine::WebRequest> uwr;
  bool isOver = false;
  int32_t timeout = 0;
  const int32_t Sequence;
  bool noCache = false;
  std::string assetBundleName;
  bool ab = false;
  std::string url;
  // The most bytes the response may hold, set by the caller before the request starts;
  // 0: the settings' cap for any response.
  uint64_t maxBytes = 0;

 private:
  friend std::shared_ptr<engine::Object> SharedFromManager(engine::Object* object);

  void MarkComplete();

  std::string startError_;
  Completed completed_;
  std::shared_ptr<const std::string> data_;  // taken from uwr once a bundle is made of it
  std::shared_ptr<engine::AssetBundle> bundle_;
  bool bundleMade_ = false;
};

}  // namespace AssetBundles
