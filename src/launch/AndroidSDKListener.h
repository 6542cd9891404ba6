#pragma once
// Receives the Android layer's answers to the channel's calls. It lives on the object
// "AndroidSDKListener" under "Boot", to which the Android side addresses its messages,
// each with one string, and forwards them to the channel manager.

#include <optional>
#include <string>
#include <string_view>

#include "engine/reflect/Script.h"
#include "engine/scene/MonoSingleton.h"

namespace GameChannel {

class AndroidSDKListener : public engine::MonoSingleton<AndroidSDKListener> {
  SCRIPT_CLASS(AndroidSDKListener)

 public:
  void InitCallback(const std::string& msg);
  // `msg` is the result code: 0 is success; any other number, or text that is not a
  // number, is failure.
  void DownloadGameCallback(const std::string& msg);
  // `msg` is the progress as the Android side counts it; 0 when it is not a number.
  void DownloadGameProgressValueChangeCallback(const std::string& msg);
  void InstallApkCallback(const std::string& msg);
  void LoginCallback(const std::string& msg);
  void LogoutCallback(const std::string& msg);

  const engine::NamedCalls* Calls() const override;

  // The decimal integer that is the whole of `text` (surrounding blanks allowed), or
  // nothing.
  static std::optional<int> ParseCode(std::string_view text);
};

}  // namespace GameChannel
