#pragma once
// Fans a game event out to attribution and cloud analytics, reports the play time and
// the first-time tutorial steps, and sends once-only attribution events (remembered in
// the stored preferences, so once means once per installation).
//
// Play time: an interval starts at Start and at every focus change; each loss of focus
// reports the interval as "online_time"; RecordOnlineTime (at quit) stores the running
// interval, which the next Start reports first.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/reflect/Script.h"
#include "services/TextMap.h"

namespace services {

class ReporterTool {
  SCRIPT_CLASS(ReporterTool)

 public:
  static constexpr const char* OnlineTimeKey = "OnlineTime";
  static constexpr const char* EventOnlineTime = "online_time";
  static constexpr const char* EventNewbieGuide = "newbie_guide";

  static void ReportEvent(const std::string& eventName, const std::optional<TextMap>& values);
  static void SendAttributionEvent(const std::string& eventName, const std::optional<TextMap>& values, bool isOnce);
  static void ReportNewbieGuide(const std::string& stepID);
  static void ReportOnlineTime(int seconds);
  static void Start();
  static void OnApplicationFocus(bool focus);
  static void RecordOnlineTime();
  static std::string DictionaryToJson(const std::optional<TextMap>& dic);

  static bool isStarted();
  static int32_t lastTime();
  // The source of "now" in Unix seconds (the system clock unless replaced, for replays
  // and tests); per engine.
  static void SetClock(std::function<int32_t()> clock);
};

}  // namespace services
