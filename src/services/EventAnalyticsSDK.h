#pragma once
// The event-analytics service: events with typed properties, first-time and timed
// events, super and user properties. Properties are JSON objects of names to values; a
// null one is absent. The service's application id and receiver address are the
// settings "services.event_analytics.app_id" and ".server".

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/reflect/Script.h"

#include "engine/reflect/Script.h"

namespace services {

class EventAnalyticsSDK {
  SCRIPT_CLASS(EventAnalyticsSDK)

 public:
  using Properties = nlohmann::ordered_json;

  static std::string APPID();
  static std::string SERVER();

  static void Initialize();
  static std::string DistinctID();
  static void Login(const std::string& accountID);
  static void FirstDeviceAdd();
  static void SendFirstEvent(const std::string& eventName, const Properties& properties, const std::string& firstCheckId);
  static void Track(const std::string& eventName, const Properties& properties);
  static void TimeEventStart(const std::string& eventName);
  static void TimeEventEnd(const std::string& eventName);
  static void SetSuperProperties(int atk, int hp, int title, int normal_level_id, int elite_level_id, int diamond, int crystal,
                                 int energy, int metal_chest_key, int obsidian_chest_key);
  static void UserSet(const std::string& login_binding, int atk, int hp, int title, int normal_level_id, int elite_level_id,
                      int tech_level, bool subscription_month, const std::string& subscription_month_end_time,
                      bool subscription_week, const std::string& subscription_week_end_time, bool battle_pass,
                      const std::string& last_login_time, const std::string& last_pay_time, int diamond, int crystal,
                      int energy, int metal_chest_key, int obsidian_chest_key, int login_day_count);
  static void UserAdd(float pay_amount, int pay_num, float ad_revenue_num, int ad_num, int fight_times, int login_times,
                      int diamond_get_num, int crystal_get_num, int energy_get_num, int metal_chest_key_get_num,
                      int obsidian_chest_key_get_num, int diamond_cost_num, int crystal_cost_num, int energy_cost_num,
                      int metal_chest_key_cost_num, int obsidian_chest_key_cost_num);
  // Adds `value` (a number) to one numeric user property.
  static void UserAdd(const std::string& name, const nlohmann::ordered_json& value);
  static void UserSetOnce(const std::string& name, const nlohmann::ordered_json& value);

  // The timed events started and not yet ended.
  static bool IsTimedEventRunning(const std::string& eventName);
};

}  // namespace services
