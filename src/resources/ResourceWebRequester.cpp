#include "resources/ResourceWebRequester.h"

#include <fmt/format.h>

#include "services/Logger.h"

namespace AssetBundles {

namespace {

// Local locations come as plain paths or as "file://" followed by a plain path; the
// engine's web requests take file URLs with the path percent-encoded.
std::string RequestUrl(const std::string& url) {
  constexpr std::string_view kFile = "file://";
  if (url.starts_with(kFile)) return engine::WebRequest::FileUrl(url.substr(kFile.size()));
  if (url.find("://") == std::string::npos) return engine::WebRequest::FileUrl(url);
  return url;
}

}  // namespace

void ResourceWebRequester::Init(std::string name, std::string requestUrl, bool noCacheResult, bool assetBundleKind,
                                int32_t timeLimit) {
  assetBundleName = std::move(name);
  ab = assetBundleKind;
  url = std::move(requestUrl);
  noCache = noCacheResult;
  timeout = timeLimit;
  uwr.reset();
  isOver = false;
}

void ResourceWebRequester::Start() {
  if (!url.empty()) {
    uwr = ab ? engine::WebRequest::GetAssetBundle(RequestUrl(url)) : engine::WebRequest::Get(RequestUrl(url));
    uwr->SetTimeout(timeout);
    if (uwr->Send()) return;
    startError_ = uwr->Error();
    uwr.reset();
  } else {
    startError_ = "no location to request";
  }
  Logger::LogError("New www failed!!!");
  isOver = true;
}

void ResourceWebRequester::Update() {
  if (isOver || !uwr) return;
  isOver = uwr->IsDone() || uwr->HasError();
  if (uwr->HasError()) Logger::LogError("{0}:{1}", url, uwr->Error());
}

float ResourceWebRequester::Progress() const {
  if (isOver) return 1.0f;
  if (!uwr) return 0.0f;
  return uwr->DownloadProgress();
}

const std::string* ResourceWebRequester::Data() const {
  if (!uwr) return nullptr;
  return data_ ? data_.get() : &uwr->Text();
}

std::optional<std::string_view> ResourceWebRequester::text() const {
  const std::string* d = Data();
  if (!d) return std::nullopt;
  return std::string_view(*d);
}

std::optional<std::span<const uint8_t>> ResourceWebRequester::bytes() const {
  const std::string* d = Data();
  if (!d) return std::nullopt;
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d->data()), d->size());
}

std::shared_ptr<engine::AssetBundle> ResourceWebRequester::assetBundle() {
  if (!ab || !uwr || !uwr->IsDone() || uwr->HasError()) return nullptr;
  if (!bundleMade_) {
    bundleMade_ = true;
    if (!data_) data_ = std::make_shared<const std::string>(uwr->TakeData());
    bundle_ = engine::AssetBundle::LoadFromMemory(data_, assetBundleName);
  }
  return bundle_;
}

std::optional<std::string> ResourceWebRequester::error() const {
  if (uwr) {
    if (uwr->Error().empty()) return std::nullopt;
    return uwr->Error();
  }
  if (startError_.empty()) return std::nullopt;
  return startError_;
}

void ResourceWebRequester::Dispose() {
  uwr.reset();
  data_.reset();
  bundle_.reset();
  bundleMade_ = false;
  startError_.clear();
  isOver = false;
  timeout = 0;
  noCache = false;
  assetBundleName.clear();
  ab = false;
  url.clear();
  Recycle(this);
}

}  // namespace AssetBundles
