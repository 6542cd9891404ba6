#pragma once
// The test channel: its services are the Android activity's "TestChannelInit",
// "DownloadGame" and "InstallApk", which answer through AndroidSDKListener.

#include "launch/BaseChannel.h"

namespace GameChannel {

class TestChannel : public BaseChannel {
  SCRIPT_CLASS(TestChannel)

 public:
  TestChannel();
  void Init() override;
  std::string GetBundleID() override;
  std::string GetProductName() override;
  bool IsInternalChannel() override;
  // The first two entries as strings, URL first (an entry that is not a string, or a
  // missing one, goes as the empty string).
  void DownloadGame(const std::vector<engine::JavaValue>& paramList) override;
  void InstallApk() override;
  void Login() override;
  void Logout() override;
};

}  // namespace GameChannel
