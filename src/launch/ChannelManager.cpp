/*
 * Holds the current channel and the callbacks of whatever it was last asked to do. Requests store
 * their callbacks first and then call the channel; the answers come back through the On...
 * methods, which run the stored callbacks. Download and install share one success and failure
 * pair, cleared when either finishes. Init must come before the requests, since it creates the
 * channel; without one they only store their callbacks and log an error, while the identity
 * queries return fixed fallbacks.
 */
#include "launch/ChannelManager.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "launch/AndroidSDKListener.h"
#include "launch/ChannelType.h"
#include "launch/TestChannel.h"
#include "services/Logger.h"
#include "services/ScriptCallbacks.h"

using services::InvokeLogged;
using services::Logger;

namespace GameChannel {

ChannelManager::ChannelManager() { HOTFIX_CTOR(); }

const std::string& ChannelManager::channelName() const {
  HOTFIX(channelName);
  return channelName_;
}

void ChannelManager::Init(const std::string& channelName) {
  HOTFIX(Init, channelName);
  // Kept even when no channel can be made from it: channelName() and the logger then still get the
  // name that was asked for.
  channelName_ = channelName;
  channel = CreateChannel(channelName);
  AndroidSDKListener::Instance()->Startup();
}

std::shared_ptr<BaseChannel> ChannelManager::CreateChannel(const std::string& channelName) {
  HOTFIX(CreateChannel, channelName);
  // An unknown name becomes -1, which matches no case, so control leaves the switch and reaches
  // the error below. A new channel type needs both a case here and its name in
  // ChannelTypeFromName.
  switch (ChannelTypeFromName(channelName).value_or(ChannelType(-1))) {
    case ChannelType::Test:
      return std::make_shared<TestChannel>();
  }
  Logger::LogError("ChannelManager: the channel name \"{0}\" names no known channel", channelName);
  return nullptr;
}

bool ChannelManager::IsInternalVersion() {
  HOTFIX(IsInternalVersion);
  // With no channel the client counts as internal, the opposite of what BaseChannel answers by
  // default.
  return channel ? channel->IsInternalChannel() : true;
}

std::string ChannelManager::GetProductName() {
  HOTFIX(GetProductName);
  return channel ? channel->GetProductName() : "corsaplex";
}

bool ChannelManager::IsGooglePlay() {
  HOTFIX(IsGooglePlay);
  return channel ? channel->IsGooglePlay() : false;
}

void ChannelManager::InitSDK(std::function<void()> callback) {
  HOTFIX(InitSDK, callback);
  // Stored before the channel is started, so that an answer arriving while Init is still running
  // would already find it.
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
  HOTFIX(StartDownloadGame, url, succeed, fail, progress, saveName);
  // All three callbacks are in place before the channel starts, so an early answer can't reach
  // those of the previous action.
  onActionSucceed = std::move(succeed);
  onActionFailed = std::move(fail);
  onActionProgressValueChange = std::move(progress);
  if (!channel) {
    Logger::LogError("ChannelManager.StartDownloadGame: no channel; call Init first");
    return;
  }
  // The order matters: DownloadGame expects the URL first and the file name second.
  channel->DownloadGame({url, saveName});
}

void ChannelManager::InstallGame(std::function<void()> succeed, std::function<void()> fail) {
  HOTFIX(InstallGame, succeed, fail);
  // Installing takes no progress callback and leaves a stored one alone; OnActionFinshed clears it
  // with the others.
  onActionSucceed = std::move(succeed);
  onActionFailed = std::move(fail);
  if (!channel) {
    Logger::LogError("ChannelManager.InstallGame: no channel; call Init first");
    return;
  }
  channel->InstallApk();
}

void ChannelManager::OnInitSDKCompleted([[maybe_unused]] const std::string& msg) {  // not interpreted
  HOTFIX(OnInitSDKCompleted, msg);
  // The logger gets the channel name with each completed initialisation, whether or not a callback
  // is waiting.
  Logger::platChannel = channelName_;
  if (onInitCompleted) {
    // Cleared before the call, so a callback that starts another initialisation keeps it.
    auto callback = std::move(onInitCompleted);
    // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly. A
    // second completion message then finds nothing to call.
    onInitCompleted = nullptr;
    InvokeLogged("ChannelManager: the initialisation callback failed", callback);
  }
}

void ChannelManager::OnDownloadGameProgressValueChange(int progress) {
  HOTFIX(OnDownloadGameProgressValueChange, progress);
  OnActionProgressValueChange(progress);
}

void ChannelManager::OnActionProgressValueChange(int progress) {
  HOTFIX(OnActionProgressValueChange, progress);
  // Unlike the finishing callbacks, this one stays stored after the call because progress is
  // reported repeatedly. A report that comes after the action has finished finds it cleared and is
  // ignored.
  if (onActionProgressValueChange) {
    InvokeLogged("ChannelManager: the progress callback failed", onActionProgressValueChange, progress);
  }
}

void ChannelManager::OnDownloadGameFinished(bool succeed) {
  HOTFIX(OnDownloadGameFinished, succeed);
  OnActionFinshed(succeed);
}

void ChannelManager::OnInstallGameFinished(bool succeed) {
  HOTFIX(OnInstallGameFinished, succeed);
  OnActionFinshed(succeed);
}

// Ends a download or an install by running the callback that matches the result and dropping the
// other. If a download's success callback calls InstallGame, the callbacks stored there survive,
// because the clearing below is over before `done` runs.
void ChannelManager::OnActionFinshed(bool succeed) {
  HOTFIX(OnActionFinshed, succeed);
  // Taken out first: the callback may start the next action (install after download).
  auto done = succeed ? std::move(onActionSucceed) : std::move(onActionFailed);
  // Both are cleared, whichever was taken, so a repeated finish report runs nothing and the unused
  // callback releases what it captured.
  onActionSucceed = nullptr;
  onActionFailed = nullptr;
  onActionProgressValueChange = nullptr;
  if (done) {
    InvokeLogged(succeed ? "ChannelManager: the success callback failed" : "ChannelManager: the failure callback failed",
                 done);
  }
}

void ChannelManager::OnLogin([[maybe_unused]] const std::string& msg) { HOTFIX(OnLogin, msg); }

void ChannelManager::OnLoginOut([[maybe_unused]] const std::string& msg) { HOTFIX(OnLoginOut, msg); }

// Has no work of its own: the channel and any stored callbacks stay as they are.
void ChannelManager::Dispose() { HOTFIX(Dispose); }

void ChannelManager::Bind(engine::reflect::ClassBuilder<ChannelManager>& c) {
  c.Namespace("GameChannel").Doc("The distribution channel of the running client and its version strings.");
  // The scripts share the instance, so that Release leaves a script's reference usable.
  c.StaticProperty("instance", [] {
    ChannelManager::instance();
    return std::shared_ptr<ChannelManager>(m_instance);
  });
  c.Static("Release", [] { Release(); }).Doc("forgets the instance (without Dispose); the next read makes a new one");
  c.ReadOnlyField("channel", &ChannelManager::channel).Doc("the current channel; nil until Init");
  c.Property("channelName", &ChannelManager::channelName);
  c.Field("appVersion", &ChannelManager::appVersion);
  c.Field("resVersion", &ChannelManager::resVersion);
  c.Field("noticeVersion", &ChannelManager::noticeVersion);
  c.Field("svnVersion", &ChannelManager::svnVersion);
  c.Field("onInitCompleted", &ChannelManager::onInitCompleted);
  c.Field("onActionSucceed", &ChannelManager::onActionSucceed);
  c.Field("onActionFailed", &ChannelManager::onActionFailed);
  c.Field("onActionProgressValueChange", &ChannelManager::onActionProgressValueChange);
  // The cast picks the overload that takes a name; the singleton's own Init is visible under the
  // same name, so the plain address would be ambiguous.
  c.Method("Init", static_cast<void (ChannelManager::*)(const std::string&)>(&ChannelManager::Init)).Params({"channelName"});
  c.Method("CreateChannel", &ChannelManager::CreateChannel).Params({"channelName"});
  c.Method("IsInternalVersion", &ChannelManager::IsInternalVersion);
  c.Method("GetProductName", &ChannelManager::GetProductName);
  c.Method("IsGooglePlay", &ChannelManager::IsGooglePlay);
  c.Method("InitSDK", &ChannelManager::InitSDK).Params({"callback"});
  c.Method("StartDownloadGame", &ChannelManager::StartDownloadGame).Params({"url", "succeed", "fail", "progress", "saveName"});
  c.Method("InstallGame", &ChannelManager::InstallGame).Params({"succeed", "fail"});
  c.Method("OnInitSDKCompleted", &ChannelManager::OnInitSDKCompleted).Params({"msg"});
  c.Method("OnDownloadGameProgressValueChange", &ChannelManager::OnDownloadGameProgressValueChange).Params({"progress"});
  c.Method("OnDownloadGameFinished", &ChannelManager::OnDownloadGameFinished).Params({"succeed"});
  c.Method("OnInstallGameFinished", &ChannelManager::OnInstallGameFinished).Params({"succeed"});
  c.Method("OnLogin", &ChannelManager::OnLogin).Params({"msg"}).Doc("does nothing: scripts replace it by hotfix");
  c.Method("OnLoginOut", &ChannelManager::OnLoginOut).Params({"msg"}).Doc("does nothing: scripts replace it by hotfix");
  c.Method("Dispose", &ChannelManager::Dispose);
}

}  // namespace GameChannel
