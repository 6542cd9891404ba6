/*
 * Drives one engine web request through the life of a pooled object. Init clears the object and
 * stores the parameters, Start turns the location into an engine request, Update checks it each
 * frame, and MarkComplete sets isOver and runs the callback. Results are read from uwr, or from
 * data_ once assetBundle has taken the bytes out to build a bundle. maxBytes must be set between
 * Init and Start, because Init zeroes it and Start passes it on.
 */
#include "resources/ResourceWebRequester.h"

#include <fmt/format.h>

#include "engine/hotfix/Hotfix.h"
#include "resources/OperationBinding.h"
#include "services/Logger.h"

using services::Logger;

namespace AssetBundles {

namespace {

// Local locations come as absolute plain paths or as "file://" followed by one; the
// engine's web requests take file URLs with the path percent-encoded. A relative
// location (the updater's "AssetBundles/" when no resource server is known) names no
// file of ours: it goes to the engine as it is, which fails it at once, rather than
// reading whatever lies under that name in the current folder.
std::string RequestUrl(const std::string& url) {
  constexpr std::string_view kFile = "file://";
  if (url.starts_with(kFile)) {
    std::string_view path = std::string_view(url).substr(kFile.size());
    return path.starts_with('/') ? engine::WebRequest::FileUrl(std::string(path)) : url;
  }
  if (url.starts_with('/')) return engine::WebRequest::FileUrl(url);
  return url;
}

// The downloaded data: taken out of the engine request once a bundle was made of it.
const std::string* DataOf(const std::unique_ptr<engine::WebRequest>& uwr, const std::shared_ptr<const std::string>& data) {
  if (!uwr) return nullptr;
  return data ? data.get() : &uwr->Text();
}

}  // namespace

ResourceWebRequester::ResourceWebRequester([[maybe_unused]] Key key, int32_t sequenceNumber) : Sequence(sequenceNumber) {
  HOTFIX_CTOR(key, sequenceNumber);
}

bool ResourceWebRequester::IsDone() const {
  HOTFIX(IsDone);
  return isOver;
}

bool ResourceWebRequester::isAssetBundleValid() const {
  HOTFIX(isAssetBundleValid);
  // Stays true after a failed download; false while queued and after a refused start, because
  // Start drops the engine request then.
  return uwr != nullptr;
}

// completed_ is left alone here: a callback that has not run yet survives a second Init, so a
// request set up again still reports to its waiter.
void ResourceWebRequester::Init(std::string name, std::string requestUrl, bool noCacheResult, bool assetBundleKind,
                                int32_t timeLimit) {
  HOTFIX(Init, name, requestUrl, noCacheResult, assetBundleKind, timeLimit);
  assetBundleName = std::move(name);
  ab = assetBundleKind;
  url = std::move(requestUrl);
  noCache = noCacheResult;
  timeout = timeLimit;
  // Everything of an earlier use goes, also when the manager sends a request again.
  uwr.reset();
  data_.reset();
  bundle_.reset();
  bundleMade_ = false;
  startError_.clear();
  isOver = false;
  maxBytes = 0;
}

void ResourceWebRequester::SetCompleted(Completed callback) {
  HOTFIX(SetCompleted, callback);
  completed_ = std::move(callback);
}

void ResourceWebRequester::MarkComplete() {
  HOTFIX(MarkComplete);
  // Set before the callback runs, so that inside it IsDone is true and Progress is 1. Nothing
  // after the callback touches a member, since the object may be back in the pool by then.
  isOver = true;
  // Taken out first: the callback may dispose this request.
  if (Completed callback = std::exchange(completed_, nullptr)) callback(*this);
}

// A start that fails still completes the request, so a waiter is released instead of waiting
// forever. In that case the callback runs inside this call, before Start returns.
void ResourceWebRequester::Start() {
  HOTFIX(Start);
  if (!url.empty()) {
    uwr = ab ? engine::WebRequest::GetAssetBundle(RequestUrl(url)) : engine::WebRequest::Get(RequestUrl(url));
    uwr->SetTimeout(timeout);
    uwr->SetMaxBytes(maxBytes);
    if (uwr->Send()) return;
    // The text is copied first, because the request that holds it is destroyed on the next line.
    startError_ = uwr->Error();
    uwr.reset();
  } else {
    startError_ = "no location to request";
  }
  Logger::LogError("New www failed!!!");
  MarkComplete();
}

void ResourceWebRequester::Update() {
  HOTFIX(Update);
  // A queued request has no uwr yet, and a finished one must not log its error or complete a
  // second time.
  if (isOver || !uwr) return;
  const bool complete = uwr->IsDone() || uwr->HasError();
  if (uwr->HasError()) Logger::LogError("{0}:{1}", url, uwr->Error());
  // Last step on purpose: the callback may dispose this object, which clears the url and uwr used
  // above.
  if (complete) MarkComplete();
}

float ResourceWebRequester::Progress() const {
  HOTFIX(Progress);
  // Tested before uwr: a request that could not start has no uwr but is over, so it reports 1,
  // while a queued one reports 0.
  if (isOver) return 1.0f;
  if (!uwr) return 0.0f;
  return uwr->DownloadProgress();
}


// The view points into the stored string. It ends with Init or Dispose, and the first successful
// assetBundle call also takes the data out of the request, so read the view again after any of
// them.
std::optional<std::string_view> ResourceWebRequester::text() const {
  HOTFIX(text);
  const std::string* d = DataOf(uwr, data_);
  if (!d) return std::nullopt;
  return std::string_view(*d);
}

std::optional<std::span<const uint8_t>> ResourceWebRequester::bytes() const {
  HOTFIX(bytes);
  const std::string* d = DataOf(uwr, data_);
  if (!d) return std::nullopt;
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d->data()), d->size());
}

std::shared_ptr<engine::AssetBundle> ResourceWebRequester::assetBundle() {
  HOTFIX(assetBundle);
  if (!ab || !uwr || !uwr->IsDone() || uwr->HasError()) return nullptr;
  if (!bundleMade_) {
    // Set before loading, so data that is not a bundle is tried once; later calls return the same
    // null without another load.
    bundleMade_ = true;
    // Keeping the bytes in data_ leaves text and bytes usable after the bundle is made.
    // PersistentDamage relies on this: it calls assetBundle first and hashes the bytes afterwards.
    if (!data_) data_ = std::make_shared<const std::string>(uwr->TakeData());
    bundle_ = engine::AssetBundle::LoadFromMemory(data_, assetBundleName);
  }
  return bundle_;
}

std::optional<std::string> ResourceWebRequester::error() const {
  HOTFIX(error);
  // While an engine request exists only its own text counts; startError_ speaks for a start that
  // left none, such as "no location to request" for an empty url. Empty text becomes nothing, so
  // callers can test the optional alone.
  if (uwr) {
    if (uwr->Error().empty()) return std::nullopt;
    return uwr->Error();
  }
  if (startError_.empty()) return std::nullopt;
  return startError_;
}

void ResourceWebRequester::Dispose() {
  HOTFIX(Dispose);
  uwr.reset();
  data_.reset();
  bundle_.reset();
  bundleMade_ = false;
  startError_.clear();
  completed_ = nullptr;
  isOver = false;
  timeout = 0;
  noCache = false;
  assetBundleName.clear();
  ab = false;
  url.clear();
  maxBytes = 0;
  // Must stay last: the object joins the idle queue here, and Get hands it out again resetting
  // only inPool_, so whatever was not cleared above would still be there for the next user until
  // Init.
  Recycle(this);
}

void ResourceWebRequester::Bind(engine::reflect::ClassBuilder<ResourceWebRequester>& c) {
  c.Doc("A web request of the asset bundle manager: a bundle or plain data from the package, the persistent folder "
        "or a server. Queued until the manager starts it (at most five at once).");
  // Adds the base class and the shared members, including a Dispose that throws when the object is
  // already in the pool.
  BindOperation<ResourceWebRequester, ResourceAsyncOperation>(c);
  c.Method("Init", &ResourceWebRequester::Init).Params({"name", "url", "noCache", "ab", "timeout"});
  c.Method("Start", &ResourceWebRequester::Start);
  c.Property("text", &ResourceWebRequester::text).Doc("the downloaded data as text; nil before the request starts");
  c.Property("bytes", &ResourceWebRequester::bytes).Doc("the downloaded data as bytes (a copy); nil before the request starts");
  c.Property("assetBundle", &ResourceWebRequester::assetBundle).Doc("the downloaded bundle; nil when it failed or is not a bundle");
  c.Property("isAssetBundleValid", &ResourceWebRequester::isAssetBundleValid).Doc("whether an engine request exists");
  c.Property("error", &ResourceWebRequester::error).Doc("nil, or why the request failed");
  c.ReadOnlyField("isOver", &ResourceWebRequester::isOver);
  c.ReadOnlyField("timeout", &ResourceWebRequester::timeout).Doc("seconds; 0: none");
  c.ReadOnlyField("noCache", &ResourceWebRequester::noCache).Doc("true when the caller, not the manager, consumes the result");
  c.ReadOnlyField("assetBundleName", &ResourceWebRequester::assetBundleName).Doc("the key it was requested under");
  c.ReadOnlyField("ab", &ResourceWebRequester::ab).Doc("a bundle download");
  c.ReadOnlyField("url", &ResourceWebRequester::url);
  // The one writable field. The others follow from Init and Start, and a script changing ab, for
  // example, would alter what assetBundle returns for a running request.
  c.Field("maxBytes", &ResourceWebRequester::maxBytes)
      .Doc("the most bytes the response may hold, set before the request starts; 0: the settings' web.response_cap_mb");
}

}  // namespace AssetBundles
