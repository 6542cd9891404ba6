#include "launch/TestChannel.h"

#include "launch/AndroidSDKHelper.h"

namespace GameChannel {

namespace {
std::string TextAt(const std::vector<engine::JavaValue>& list, size_t i) {
  if (i >= list.size()) return {};
  if (auto* s = std::get_if<std::string>(&list[i])) return *s;
  return {};
}
}  // namespace

void TestChannel::Init() { AndroidSDKHelper::FuncCall("TestChannelInit", {}); }

void TestChannel::DownloadGame(const std::vector<engine::JavaValue>& paramList) {
  AndroidSDKHelper::FuncCall("DownloadGame", {TextAt(paramList, 0), TextAt(paramList, 1)});
}

void TestChannel::InstallApk() { AndroidSDKHelper::FuncCall("InstallApk", {}); }

}  // namespace GameChannel
