/*
 * Wraps the event-analytics service: it starts it, shares its ids with the attribution service and
 * turns typed arguments into JSON properties. Initialize has to come first, since it starts the
 * backend that the other calls forward to. Event methods drop calls that carry no usable name or
 * data, and the user-property methods build one JSON object per call. The only state kept here is
 * the set of running timed events, which decides whether ending one sends anything.
 */
#include "services/EventAnalyticsSDK.h"

#include <ctime>
#include <map>

#include "engine/core/EngineLocal.h"
#include "engine/core/LocalTime.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/AttributionSDK.h"
#include "services/Logger.h"
#include "services/Redact.h"
#include "services/ScriptValues.h"
#include "services/ServiceBackend.h"
#include "services/ServiceSettings.h"
#include "services/backend/EventAnalyticsService.h"
#include "services/backend/ServiceJournal.h"

namespace services {

namespace {
using Json = nlohmann::ordered_json;

services::EventAnalyticsService& EventBackend() { return services::ServiceBackend<services::EventAnalyticsService>::Get(); }

// Names of the timed events that were started and not yet ended. Each value merely repeats its
// key; the code tests and erases by key, so the map serves as a set.
struct EventAnalyticsStatics {
  std::map<std::string, std::string> _timeEventDic;
};
// Reached through EngineLocal instead of a plain static, so the names belong to the current
// engine.
std::map<std::string, std::string>& TimeEvents() { return engine::EngineLocal<EventAnalyticsStatics>()._timeEventDic; }
}  // namespace

std::string EventAnalyticsSDK::APPID() {
  HOTFIX_STATIC(APPID);
  // Read from the settings on each call and not cached here, so a script reading APPID sees the
  // current setting; SERVER works the same way.
  return engine::Engine::Current().GetSettings().GetString("services.event_analytics.app_id");
}

std::string EventAnalyticsSDK::SERVER() {
  HOTFIX_STATIC(SERVER);
  return engine::Engine::Current().GetSettings().GetString("services.event_analytics.server");
}

void EventAnalyticsSDK::Initialize() {
  HOTFIX_STATIC(Initialize);
  const std::string appId = APPID(), server = SERVER();
  // Both values go to Conceal before the service receives them, and the closing log line passes
  // them through Redact. Treat any new message that mentions them in the same way.
  services::ServiceJournal::Conceal(appId);
  services::ServiceJournal::Conceal(server);
  if (appId.empty()) Logger::LogError("EventAnalyticsSDK: services.event_analytics.app_id is not set");
  auto& service = EventBackend();
  // Start precedes the other service calls, including the request for the distinct id that the
  // attribution service is given below.
  service.Start(appId, server);
  service.EnableThirdPartySharing("attribution");
  service.EnableAutoTrack();
  if (services::ServiceSettings::Debug) service.EnableLog(true);
  const std::string id = service.GetDistinctId();
  // Links the two services: the attribution data carries the analytics id, and the same id becomes
  // the attribution customer id. Renaming the key would break the match for whoever joins the two
  // sets of data.
  AttributionSDK::SetAdditionalData({{"ta_distinct_id", id}});
  AttributionSDK::SetCustomerUserId(id);
  Logger::Log("EventAnalyticsSDK: started (app id {0}, server {1})", Redact(appId), Redact(server));
  // Last, because it sends an event and so needs the service started and set up.
  FirstDeviceAdd();
}

std::string EventAnalyticsSDK::DistinctID() {
  HOTFIX_STATIC(DistinctID);
  return EventBackend().GetDistinctId();
}

void EventAnalyticsSDK::Login(const std::string& accountID) {
  HOTFIX_STATIC(Login, accountID);
  auto& service = EventBackend();
  // The account is set before the distinct id is read again below, so the attribution service gets
  // the id as it stands after the login.
  service.Login(accountID);
  service.EnableThirdPartySharing("attribution");
  // One call carries both ids, so the account id is passed on together with the distinct id it
  // belongs to. The customer id set in Initialize is left alone.
  AttributionSDK::SetAdditionalData({{"ta_distinct_id", service.GetDistinctId()}, {"ta_account_id", accountID}});
}

void EventAnalyticsSDK::FirstDeviceAdd() {
  HOTFIX_STATIC(FirstDeviceAdd);
  // The time is the device's clock at this call, formatted as local time. No flag is kept here:
  // the event is handed over at every Initialize, and telling a first occurrence from a repeat is
  // left to the service's TrackFirst.
  SendFirstEvent("first_device_add", Json{{"device_activate_time", engine::FormatLocalTime(std::time(nullptr))}}, "");
}

void EventAnalyticsSDK::SendFirstEvent(const std::string& eventName, const Properties& properties, const std::string& firstCheckId) {
  HOTFIX_STATIC(SendFirstEvent, eventName, properties, firstCheckId);
  // An event without a name is dropped silently, with no log line.
  if (eventName.empty()) return;
  EventBackend().TrackFirst(eventName, properties, firstCheckId);
}

void EventAnalyticsSDK::Track(const std::string& eventName, const Properties& properties) {
  HOTFIX_STATIC(Track, eventName, properties);
  // Null properties drop the event altogether, whereas an empty object still sends it. A caller
  // with nothing to add must therefore pass an empty object and not null.
  if (eventName.empty() || properties.is_null()) return;
  EventBackend().Track(eventName, properties);
}

void EventAnalyticsSDK::TimeEventStart(const std::string& eventName) {
  HOTFIX_STATIC(TimeEventStart, eventName);
  // emplace leaves an existing entry as it is, so starting a running event again keeps a single
  // entry. The service is told of each start all the same.
  TimeEvents().emplace(eventName, eventName);
  EventBackend().TimeEvent(eventName);
}

void EventAnalyticsSDK::TimeEventEnd(const std::string& eventName) {
  HOTFIX_STATIC(TimeEventEnd, eventName);
  // erase both tests and removes the name, so one start allows one end. After a start of "fight",
  // the first end sends the event and a second end returns here; an end without a start sends
  // nothing.
  if (TimeEvents().erase(eventName) == 0) return;
  // Sent with an empty object, since this call has no properties of its own to add. The name
  // matches the one given to TimeEvent, which is how the service can pair the two.
  EventBackend().Track(eventName, Json::object());
}

bool EventAnalyticsSDK::IsTimedEventRunning(const std::string& eventName) {
  HOTFIX_STATIC(IsTimedEventRunning, eventName);
  // True from TimeEventStart until the matching TimeEventEnd; it asks the local map and not the
  // service.
  return TimeEvents().count(eventName) > 0;
}

// Nine of the ten arguments could be swapped with a neighbour without a compile error, as all are
// int. Keep the order equal to the declaration, the hotfix line and the parameter names in Bind.
void EventAnalyticsSDK::SetSuperProperties(int atk, int hp, int title, int normal_level_id, int elite_level_id, int diamond,
                                           int crystal, int energy, int metal_chest_key, int obsidian_chest_key) {
  HOTFIX_STATIC(SetSuperProperties, atk, hp, title, normal_level_id, elite_level_id, diamond, crystal, energy, metal_chest_key,
                obsidian_chest_key);
  // The JSON keys are the property names the service receives, so renaming one starts a new
  // property instead of continuing the old one. All ten are sent on each call, zeros included.
  EventBackend().SetSuperProperties(Json{{"atk", atk},
                                    {"hp", hp},
                                    {"title", title},
                                    {"normal_level_id", normal_level_id},
                                    {"elite_level_id", elite_level_id},
                                    {"diamond", diamond},
                                    {"crystal", crystal},
                                    {"energy", energy},
                                    {"metal_chest_key", metal_chest_key},
                                    {"obsidian_chest_key", obsidian_chest_key}});
}

// Sends the whole set of user properties at once. There is no way to leave one out: a caller
// without a new value has to pass the current one, or the argument it gives, such as 0 or an empty
// text, is sent in its place.
void EventAnalyticsSDK::UserSet(const std::string& login_binding, int atk, int hp, int title, int normal_level_id,
                                int elite_level_id, int tech_level, bool subscription_month,
                                const std::string& subscription_month_end_time, bool subscription_week,
                                const std::string& subscription_week_end_time, bool battle_pass,
                                const std::string& last_login_time, const std::string& last_pay_time, int diamond, int crystal,
                                int energy, int metal_chest_key, int obsidian_chest_key, int login_day_count) {
  HOTFIX_STATIC(UserSet, login_binding, atk, hp, title, normal_level_id, elite_level_id, tech_level, subscription_month,
                subscription_month_end_time, subscription_week, subscription_week_end_time, battle_pass, last_login_time,
                last_pay_time, diamond, crystal, energy, metal_chest_key, obsidian_chest_key, login_day_count);
  // The arguments keep their types in JSON: the subscription and battle pass flags go out as true
  // or false, the times as the texts the caller formatted, and the rest of the numbers as
  // integers.
  EventBackend().UserSet(Json{{"login_binding", login_binding},
                         {"atk", atk},
                         {"hp", hp},
                         {"title", title},
                         {"normal_level_id", normal_level_id},
                         {"elite_level_id", elite_level_id},
                         {"tech_level", tech_level},
                         {"subscription_month", subscription_month},
                         {"subscription_month_end_time", subscription_month_end_time},
                         {"subscription_week", subscription_week},
                         {"subscription_week_end_time", subscription_week_end_time},
                         {"battle_pass", battle_pass},
                         {"last_login_time", last_login_time},
                         {"last_pay_time", last_pay_time},
                         {"diamond", diamond},
                         {"crystal", crystal},
                         {"energy", energy},
                         {"metal_chest_key", metal_chest_key},
                         {"obsidian_chest_key", obsidian_chest_key},
                         {"login_day_count", login_day_count}});
}

// Takes amounts to add, not totals. For a player who just gained 50 diamonds and spent 20,
// diamond_get_num is 50 and diamond_cost_num is 20, and counters that did not change are passed as
// 0.
void EventAnalyticsSDK::UserAdd(float pay_amount, int pay_num, float ad_revenue_num, int ad_num, int fight_times, int login_times,
                                int diamond_get_num, int crystal_get_num, int energy_get_num, int metal_chest_key_get_num,
                                int obsidian_chest_key_get_num, int diamond_cost_num, int crystal_cost_num, int energy_cost_num,
                                int metal_chest_key_cost_num, int obsidian_chest_key_cost_num) {
  HOTFIX_STATIC(UserAdd, pay_amount, pay_num, ad_revenue_num, ad_num, fight_times, login_times, diamond_get_num,
                crystal_get_num, energy_get_num, metal_chest_key_get_num, obsidian_chest_key_get_num, diamond_cost_num,
                crystal_cost_num, energy_cost_num, metal_chest_key_cost_num, obsidian_chest_key_cost_num);
  // Gains and costs travel under separate keys, so neither is netted against the other. The keys
  // here are matched by name, so their order, which differs slightly from the parameters, has no
  // effect on the values.
  EventBackend().UserAdd(Json{{"pay_amount", pay_amount},
                         {"ad_revenue_num", ad_revenue_num},
                         {"pay_num", pay_num},
                         {"ad_num", ad_num},
                         {"fight_times", fight_times},
                         {"login_times", login_times},
                         {"diamond_get_num", diamond_get_num},
                         {"crystal_get_num", crystal_get_num},
                         {"energy_get_num", energy_get_num},
                         {"metal_chest_key_get_num", metal_chest_key_get_num},
                         {"obsidian_chest_key_get_num", obsidian_chest_key_get_num},
                         {"diamond_cost_num", diamond_cost_num},
                         {"crystal_cost_num", crystal_cost_num},
                         {"energy_cost_num", energy_cost_num},
                         {"metal_chest_key_cost_num", metal_chest_key_cost_num},
                         {"obsidian_chest_key_cost_num", obsidian_chest_key_cost_num}});
}

// Adds to a single counter by name, for callers that have no use for the full list above.
void EventAnalyticsSDK::UserAdd(const std::string& name, const nlohmann::ordered_json& value) {
  HOTFIX_STATIC(UserAdd, name, value);
  if (name.empty()) return;
  // Integers and floating-point numbers pass. A text such as "5" is refused with an error in the
  // log, because it is not converted.
  if (!value.is_number()) {
    Logger::LogError("EventAnalyticsSDK.UserAdd: the value of \"{0}\" is not a number", name);
    return;
  }
  // The double braces make an object of one pair: the name "ad_num" with 1 gives {"ad_num":1}.
  EventBackend().UserAdd(Json{{name, value}});
}

// Unlike the single-counter UserAdd, this accepts a value of any JSON kind, since nothing is
// summed here; an empty name is still ignored.
void EventAnalyticsSDK::UserSetOnce(const std::string& name, const nlohmann::ordered_json& value) {
  HOTFIX_STATIC(UserSetOnce, name, value);
  if (name.empty()) return;
  EventBackend().UserSetOnce(Json{{name, value}});
}

void EventAnalyticsSDK::Bind(engine::reflect::ClassBuilder<EventAnalyticsSDK>& c) {
  // Both UserAdd overloads are registered under one script name, told apart by their arguments.
  c.Doc("The event-analytics service: events with properties (tables of names to values), first-time and timed events, "
        "super and user properties.");
  c.StaticProperty("APPID", &APPID);
  c.StaticProperty("SERVER", &SERVER);
  c.StaticProperty("DistinctID", &DistinctID);
  c.Static("Initialize", &Initialize);
  c.Static("Login", &Login).Params({"accountID"});
  c.Static("FirstDeviceAdd", &FirstDeviceAdd);
  c.Static("SendFirstEvent", &SendFirstEvent).Params({"eventName", "properties", "firstCheckId"});
  c.Static("Track", &Track).Params({"eventName", "properties"});
  c.Static("TimeEventStart", &TimeEventStart).Params({"eventName"});
  c.Static("TimeEventEnd", &TimeEventEnd).Params({"eventName"});
  c.Static("SetSuperProperties", &SetSuperProperties)
      .Params({"atk", "hp", "title", "normal_level_id", "elite_level_id", "diamond", "crystal", "energy", "metal_chest_key",
               "obsidian_chest_key"});
  c.Static("UserSet", &UserSet)
      .Params({"login_binding", "atk", "hp", "title", "normal_level_id", "elite_level_id", "tech_level", "subscription_month",
               "subscription_month_end_time", "subscription_week", "subscription_week_end_time", "battle_pass",
               "last_login_time", "last_pay_time", "diamond", "crystal", "energy", "metal_chest_key", "obsidian_chest_key",
               "login_day_count"});
  using AddAll = void (*)(float, int, float, int, int, int, int, int, int, int, int, int, int, int, int, int);
  // The cast picks the overload, because the address of an overloaded function is ambiguous.
  // AddAll must repeat the parameter types exactly: sixteen in all, with floats in first and third
  // place. A counter added to UserAdd needs a change in this alias and in the names below as well.
  c.Static("UserAdd", static_cast<AddAll>(&UserAdd))
      .Params({"pay_amount", "pay_num", "ad_revenue_num", "ad_num", "fight_times", "login_times", "diamond_get_num",
               "crystal_get_num", "energy_get_num", "metal_chest_key_get_num", "obsidian_chest_key_get_num",
               "diamond_cost_num", "crystal_cost_num", "energy_cost_num", "metal_chest_key_cost_num",
               "obsidian_chest_key_cost_num"});
  using AddOne = void (*)(const std::string&, const nlohmann::ordered_json&);
  c.Static("UserAdd", static_cast<AddOne>(&UserAdd)).Params({"name", "value"});
  c.Static("UserSetOnce", &UserSetOnce).Params({"name", "value"});
  // Lets a script ask whether an end would send anything before it calls TimeEventEnd.
  c.Static("IsTimedEventRunning", &IsTimedEventRunning).Params({"eventName"});
}

}  // namespace services
