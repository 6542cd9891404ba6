/*
 * Serves the channel interface by passing requests on to Android calls named by string, through
 * AndroidSDKHelper, and by answering the identity questions with constants. The calls made here
 * yield no result to the caller.
 */
#include "launch/TestChannel.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/platform/JavaBridge.h"
#include "engine/reflect/ClassBuilder.h"
#include "launch/AndroidSDKHelper.h"

namespace GameChannel {

namespace {
// The size is checked before the entry is touched, and get_if gives null for another type, so
// DownloadGame sends exactly two strings whatever it receives: a list of "u" and the number 5 goes
// out as "u" and "".
std::string TextAt(const std::vector<engine::JavaValue>& list, size_t i) {
  if (i >= list.size()) return {};
  if (auto* s = std::get_if<std::string>(&list[i])) return *s;
  return {};
}
}  // namespace

TestChannel::TestChannel() { HOTFIX_CTOR(); }

void TestChannel::Init() {
  HOTFIX(Init);
  AndroidSDKHelper::FuncCall("TestChannelInit", {});
}

std::string TestChannel::GetBundleID() {
  HOTFIX(GetBundleID);
  return "com.vantrel.tank.gp";
}

std::string TestChannel::GetProductName() {
  HOTFIX(GetProductName);
  return "Ironvale";
}

bool TestChannel::IsInternalChannel() {
  HOTFIX(IsInternalChannel);
  return false;
}

void TestChannel::DownloadGame(const std::vector<engine::JavaValue>& paramList) {
  HOTFIX(DownloadGame, paramList);
  AndroidSDKHelper::FuncCall("DownloadGame", {TextAt(paramList, 0), TextAt(paramList, 1)});
}

void TestChannel::InstallApk() {
  HOTFIX(InstallApk);
  AndroidSDKHelper::FuncCall("InstallApk", {});
}

// Login and Logout make no Android call on this channel; apart from the hotfix hook their bodies
// are empty.
void TestChannel::Login() { HOTFIX(Login); }

void TestChannel::Logout() { HOTFIX(Logout); }

void TestChannel::Bind(engine::reflect::ClassBuilder<TestChannel>& c) {
  c.Namespace("GameChannel").Base<BaseChannel>().Doc("The test channel, served by the Android activity.");
  c.Constructor<>();
  c.Method("Init", &TestChannel::Init);
  c.Method("GetBundleID", &TestChannel::GetBundleID);
  c.Method("GetProductName", &TestChannel::GetProductName);
  c.Method("IsInternalChannel", &TestChannel::IsInternalChannel);
  c.Method("DownloadGame", &TestChannel::DownloadGame).Params({"paramList"});
  c.Method("InstallApk", &TestChannel::InstallApk);
  c.Method("Login", &TestChannel::Login);
  c.Method("Logout", &TestChannel::Logout);
}

}  // namespace GameChannel
