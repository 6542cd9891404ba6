/*
 * Turns game events into calls to the attribution, cloud analytics and event analytics services,
 * and measures play time in whole seconds. Tutorial steps and play time go through ReportEvent,
 * which feeds both attribution and cloud analytics, while SendAttributionEvent reaches attribution
 * alone. The running interval lives in per-engine state that Start opens and focus changes move
 * on; once-only flags and the play time left at quit live in the preferences, where the next run
 * finds them.
 */
#include "services/ReporterTool.h"

#include <ctime>

#include "engine/core/EngineLocal.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/AttributionSDK.h"
#include "services/CloudAnalyticsSDK.h"
#include "services/CommonTool.h"
#include "services/EventAnalyticsSDK.h"
#include "services/ScriptValues.h"

namespace services {

namespace {
struct ReporterStatics {
  bool isStarted = false;
  int32_t lastTime = 0;
  std::function<int32_t()> clock;
};
ReporterStatics& ReporterState() { return engine::EngineLocal<ReporterStatics>(); }

int32_t Now() {
  ReporterStatics& s = ReporterState();
  return s.clock ? s.clock() : int32_t(std::time(nullptr));
}

engine::Prefs& Prefs() { return engine::Engine::Current().GetPrefs(); }
}  // namespace

void ReporterTool::ReportEvent(const std::string& eventName, const std::optional<TextMap>& values) {
  HOTFIX_STATIC(ReportEvent, eventName, values);
  // A missing map drops the event, while an empty map still sends it; the revenue milestones of
  // RewardedVideo rely on that.
  if (eventName.empty() || !values) return;
  AttributionSDK::SendEvent(eventName, *values);
  CloudAnalyticsSDK::LogEvent(eventName, values);
}

void ReporterTool::SendAttributionEvent(const std::string& eventName, const std::optional<TextMap>& values, bool isOnce) {
  HOTFIX_STATIC(SendAttributionEvent, eventName, values, isOnce);
  if (isOnce) {
    // The event name itself is the preference key, and the flag is set before sending, so a repeat
    // returns here without reaching attribution.
    if (Prefs().GetInt(eventName) > 0) return;
    Prefs().SetInt(eventName, 1);
    // Saved at once: a crash must not let a once-only event go out again.
    Prefs().Save();
  }
  AttributionSDK::SendEvent(eventName, values.value_or(TextMap{}));
}

void ReporterTool::ReportNewbieGuide(const std::string& stepID) {
  HOTFIX_STATIC(ReportNewbieGuide, stepID);
  // Each step has its own flag: step "3" is remembered under "newbie_guide3".
  const std::string key = std::string(EventNewbieGuide) + stepID;
  if (Prefs().GetInt(key) == 1) return;
  Prefs().SetInt(key, 1);
  Prefs().Save();
  ReportEvent(EventNewbieGuide, TextMap{{"step_id", stepID}});
  EventAnalyticsSDK::SendFirstEvent("guide_completed", nlohmann::ordered_json{{"step_id", stepID}}, stepID);
}

void ReporterTool::ReportOnlineTime(int seconds) {
  HOTFIX_STATIC(ReportOnlineTime, seconds);
  ReportEvent(EventOnlineTime, TextMap{{"seconds", std::to_string(seconds)}});
}

void ReporterTool::Start() {
  HOTFIX_STATIC(Start);
  ReporterStatics& s = ReporterState();
  s.lastTime = Now();
  s.isStarted = true;
  // Play time that RecordOnlineTime left in the previous run; below 1 there is nothing to report.
  // It is zeroed after reporting so that it counts once.
  int stored = Prefs().GetInt(OnlineTimeKey);
  if (stored >= 1) {
    ReportOnlineTime(stored);
    Prefs().SetInt(OnlineTimeKey, 0);
  }
}

void ReporterTool::OnApplicationFocus(bool focus) {
  HOTFIX_STATIC(OnApplicationFocus, focus);
  ReporterStatics& s = ReporterState();
  if (!s.isStarted) return;
  int32_t now = Now();
  // Only a loss of focus reports, but both directions restart the interval, so time in the
  // background is not counted. Start at 1000 and loss at 1060 report 60; focus back at 1500 and
  // loss at 1530 report 30, not 470.
  if (!focus) ReportOnlineTime(now - s.lastTime);
  s.lastTime = now;
}

void ReporterTool::RecordOnlineTime() {
  HOTFIX_STATIC(RecordOnlineTime);
  ReporterStatics& s = ReporterState();
  // Before Start there is no interval: storing now - 0 would report decades of play.
  if (!s.isStarted) return;
  // Replaces the stored value rather than adding to it. A focus loss has already reported the time
  // before lastTime, so only the remainder is kept.
  Prefs().SetInt(OnlineTimeKey, Now() - s.lastTime);
}

std::string ReporterTool::DictionaryToJson(const std::optional<TextMap>& dic) {
  HOTFIX_STATIC(DictionaryToJson, dic);
  return CommonTool::DictionaryToJson(dic);
}

bool ReporterTool::isStarted() {
  HOTFIX_STATIC(isStarted);
  return ReporterState().isStarted;
}

int32_t ReporterTool::lastTime() {
  HOTFIX_STATIC(lastTime);
  return ReporterState().lastTime;
}

void ReporterTool::SetClock(std::function<int32_t()> clock) {
  HOTFIX_STATIC(SetClock, clock);
  ReporterState().clock = std::move(clock);
}

void ReporterTool::Bind(engine::reflect::ClassBuilder<ReporterTool>& c) {
  c.Doc("Fans game events out to attribution and cloud analytics; play time, tutorial steps, once-only events.");
  c.Constant("OnlineTimeKey", OnlineTimeKey);
  c.Constant("EventOnlineTime", EventOnlineTime);
  c.Constant("EventNewbieGuide", EventNewbieGuide);
  c.Static("ReportEvent", &ReportEvent).Params({"eventName", "values"});
  c.Static("SendAttributionEvent", &SendAttributionEvent).Params({"eventName", "values", "isOnce"});
  c.Static("ReportNewbieGuide", &ReportNewbieGuide).Params({"stepID"});
  c.Static("ReportOnlineTime", &ReportOnlineTime).Params({"seconds"});
  c.Static("Start", &Start);
  c.Static("OnApplicationFocus", &OnApplicationFocus).Params({"focus"});
  c.Static("RecordOnlineTime", &RecordOnlineTime);
  c.Static("DictionaryToJson", &DictionaryToJson).Params({"dic"});
  c.StaticProperty("isStarted", &isStarted);
  c.StaticProperty("lastTime", &lastTime).Doc("start of the current play interval, Unix seconds");
  c.Static("SetClock", &SetClock).Params({"clock"}).Doc("the source of now in Unix seconds (nil: the system clock)");
}

}  // namespace services
