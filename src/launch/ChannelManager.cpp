#include "launch/ChannelManager.h"

#include "launch/AndroidSDKListener.h"
#include "launch/ChannelType.h"
#include "launch/TestChannel.h"
#include "services/Logger.h"

namespace GameChannel {

void ChannelManager::Init(const std::string& channelName) {
  channelName_ = channelName;
  channel = CreateChannel(channelName);
  AndroidSDKListener::Instance()->Startup();
}

std::shared_ptr<BaseChannel> ChannelManager::CreateChannel(const std::string& channelName) {
  switch (ChannelTypeFromName(channelName).value_or(ChannelType(-1))) {
    case ChannelType::Test:
      return std::make_shared<TestChannel>();
  }
  Logger::LogError("ChannelManager: the channel name \"{0}\" names no known channel", channelName);
  return nullptr;
}

bool ChannelManager::IsInternalVersion() { return channel ? channel->IsInternalChannel() : true; }

std::string ChannelManager::GetProductName() { return channel ? channel->GetProductName() : "corsaplex"; }

bool ChannelManager::IsGooglePlay() { return channel ? channel->IsGooglePlay() : false; }

void ChannelManager::InitSDK(std::function<void()> callback) {
  onInitCompleted = std::move(callback);
  if (!channel) {
    Logger::LogError("ChannelManager.InitSDK: no channel; call Init first");
    return;
  }
  channel->Init();
  channel->DataTrackInit();
}

void ChannelManager::StartDownloadGame(const std::string& url, std::function<void()> succeed, std::function<void()> fail,
                                       std::function<void(int)> progress, const std::string& saveName) {
  onActionSucceed = std::move(succeed);
  onActionFailed = std::move(fail);
  onActionProgressValueChange = std::move(progress);
  if (!channel) {
    Logger::LogError("ChannelManager.StartDownloadGame: no channel; call Init first");
    return;
  }
  channel->DownloadGame({url, saveName});
}

void ChannelManager::InstallGame(std::function<void()> succeed, std::function<void()> fail) {
  onActionSucceed = std::move(succeed);
  onActionFailed = std::move(fail);
  if (!channel) {
    Logger::LogError("ChannelManager.InstallGame: no channel; call Init first");
    return;
  }
  channel->InstallApk();
}

void ChannelManager::OnInitSDKCompleted(const std::string&) {
  Logger::platChannel = channelName_;
  if (onInitCompleted) {
    // Cleared before the call, so a callback that starts another initialisation keeps it.
    auto callback = std::move(onInitCompleted);
    onInitCompleted = nullptr;
    callback();
  }
}

void ChannelManager::OnDownloadGameProgressValueChange(int progress) { OnActionProgressValueChange(progress); }

void ChannelManager::OnActionProgressValueChange(int progress) {
  if (onActionProgressValueChange) onActionProgressValueChange(progress);
}

void ChannelManager::OnDownloadGameFinished(bool succeed) { OnActionFinshed(succeed); }

void ChannelManager::OnInstallGameFinished(bool succeed) { OnActionFinshed(succeed); }

void ChannelManager::OnActionFinshed(bool succeed) {
  // Taken out first: the callback may start the next action (install after download).
  auto done = succeed ? std::move(onActionSucceed) : std::move(onActionFailed);
  onActionSucceed = nullptr;
  onActionFailed = nullptr;
  onActionProgressValueChange = nullptr;
  if (done) done();
}

void ChannelManager::OnLogin(const std::string&) {}

void ChannelManager::OnLoginOut(const std::string&) {}

}  // namespace GameChannel
