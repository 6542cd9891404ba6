#pragma once
// The distribution channel of the running client and the version strings it was built
// with. The scripts ask it to initialise the channel's services, download and install a
// new application package, and about the channel's identity. Only one download or
// install is pending at a time: a new request replaces the callbacks of the previous one.
// The Android side answers through AndroidSDKListener, on the main thread. Callbacks that
// fail (a script's function raising an error) are logged; the action is over all the same.

#include <functional>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "engine/reflect/Script.h"
#include "launch/BaseChannel.h"

namespace GameChannel {

class ChannelManager : public core::Singleton<ChannelManager> {
  SCRIPT_CLASS(ChannelManager)

 public:
  ChannelManager();

  std::shared_ptr<BaseChannel> channel;

  const std::string& channelName() const;
  std::string appVersion;
  std::string resVersion;
  std::string noticeVersion;
  std::string svnVersion;  // for the scripts; the host never sets it

  std::function<void()> onInitCompleted;
  std::function<void()> onActionSucceed;
  std::function<void()> onActionFailed;
  std::function<void(int)> onActionProgressValueChange;

  using core::Singleton<ChannelManager>::Init;  // the singleton's creation hook stays reachable
  // Picks the channel named `channelName` and starts the listener of the Android side.
  void Init(const std::string& channelName);
  // A new channel for a known channel name; nothing (logged) for an unknown one.
  std::shared_ptr<BaseChannel> CreateChannel(const std::string& channelName);

  bool IsInternalVersion();
  std::string GetProductName();
  bool IsGooglePlay();

  void InitSDK(std::function<void()> callback);
  void StartDownloadGame(const std::string& url, std::function<void()> succeed, std::function<void()> fail,
                         std::function<void(int)> progress, const std::string& saveName);
  void InstallGame(std::function<void()> succeed, std::function<void()> fail);

  void OnInitSDKCompleted(const std::string& msg);
  void OnDownloadGameProgressValueChange(int progress);
  void OnDownloadGameFinished(bool succeed);
  void OnInstallGameFinished(bool succeed);
  // Points for the scripts to replace; the host does nothing here.
  void OnLogin(const std::string& msg);
  void OnLoginOut(const std::string& msg);

  void Dispose() override;

 private:
  void OnActionProgressValueChange(int progress);
  void OnActionFinshed(bool succeed);

  std::string channelName_;
};

}  // namespace GameChannel
