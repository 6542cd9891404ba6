/*
 * Turns the Android layer's string messages into calls on ChannelManager. Calls offers the
 * callbacks by name; each one either passes its text on untouched (init, login, logout) or first
 * reads it as a number with ParseCode (download, progress, install). The class declares no data of
 * its own, so the callbacks depend on no order among themselves here.
 */
#include "launch/AndroidSDKListener.h"

#include <charconv>

#include "engine/core/NamedCalls.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/ScriptSingletons.h"
#include "launch/ChannelManager.h"

namespace GameChannel {

std::optional<int> AndroidSDKListener::ParseCode(std::string_view text) {
  HOTFIX_STATIC(ParseCode, text);
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // std::from_chars takes a minus sign but no plus, so a leading plus is dropped first: "+7" is
  // read as 7.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12a" stops at the letter and gives nothing, as does a number
  // too large for int, such as 3000000000.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void AndroidSDKListener::InitCallback(const std::string& msg) {
  HOTFIX(InitCallback, msg);
  ChannelManager::instance().OnInitSDKCompleted(msg);
}

void AndroidSDKListener::DownloadGameCallback(const std::string& msg) {
  HOTFIX(DownloadGameCallback, msg);
  // An empty optional never equals 0, so unreadable text counts as failure without a separate
  // check.
  ChannelManager::instance().OnDownloadGameFinished(ParseCode(msg) == 0);
}

void AndroidSDKListener::DownloadGameProgressValueChangeCallback(const std::string& msg) {
  HOTFIX(DownloadGameProgressValueChangeCallback, msg);
  // The number goes on without a range check: "45" gives 45, while "45%" is not a whole number
  // text and gives 0.
  ChannelManager::instance().OnDownloadGameProgressValueChange(ParseCode(msg).value_or(0));
}

void AndroidSDKListener::InstallApkCallback(const std::string& msg) {
  HOTFIX(InstallApkCallback, msg);
  ChannelManager::instance().OnInstallGameFinished(ParseCode(msg) == 0);
}

void AndroidSDKListener::LoginCallback(const std::string& msg) {
  HOTFIX(LoginCallback, msg);
  ChannelManager::instance().OnLogin(msg);
}

void AndroidSDKListener::LogoutCallback(const std::string& msg) {
  HOTFIX(LogoutCallback, msg);
  ChannelManager::instance().OnLoginOut(msg);
}

const engine::NamedCalls* AndroidSDKListener::Calls() const {
  HOTFIX(Calls);
  // Built once, on the first call, and kept until the process ends, so the returned pointer stays
  // valid between calls. Bind lists the same names for reflection, so a renamed or added callback
  // has to be entered in both places.
  static const engine::NamedCalls calls = [] {
    engine::NamedCalls c;
    c.Add("InitCallback", &AndroidSDKListener::InitCallback)
        .Add("DownloadGameCallback", &AndroidSDKListener::DownloadGameCallback)
        .Add("DownloadGameProgressValueChangeCallback", &AndroidSDKListener::DownloadGameProgressValueChangeCallback)
        .Add("InstallApkCallback", &AndroidSDKListener::InstallApkCallback)
        .Add("LoginCallback", &AndroidSDKListener::LoginCallback)
        .Add("LogoutCallback", &AndroidSDKListener::LogoutCallback);
    return c;
  }();
  return &calls;
}

void AndroidSDKListener::Bind(engine::reflect::ClassBuilder<AndroidSDKListener>& c) {
  c.Namespace("GameChannel").Doc("Receives the Android layer's answers, one string each, for the channel manager.");
  engine::BindMonoSingleton(c);
  c.Method("InitCallback", &AndroidSDKListener::InitCallback).Params({"msg"});
  c.Method("DownloadGameCallback", &AndroidSDKListener::DownloadGameCallback).Params({"msg"}).Doc("msg: 0 is success");
  c.Method("DownloadGameProgressValueChangeCallback", &AndroidSDKListener::DownloadGameProgressValueChangeCallback)
      .Params({"msg"});
  c.Method("InstallApkCallback", &AndroidSDKListener::InstallApkCallback).Params({"msg"}).Doc("msg: 0 is success");
  c.Method("LoginCallback", &AndroidSDKListener::LoginCallback).Params({"msg"});
  c.Method("LogoutCallback", &AndroidSDKListener::LogoutCallback).Params({"msg"});
}

}  // namespace GameChannel
