/*
 * Holds the key texts that name user properties, split by whether they can change at run time. The
 * first group is constexpr and can be used at any moment, even while other statics are being
 * initialised. The second group consists of ordinary strings with one shared instance per process,
 * so an assignment from a script is seen by all later readers, in C++ too. Nothing here locks
 * those strings or puts their first values back.
 */
#pragma once
// The keys of the event-analytics user properties: constants, and texts that the scripts
// may change, each starting as its own name.

#include <string>

#include "engine/reflect/Script.h"

namespace services {

class EventAnalyticsUserProperties {
  SCRIPT_CLASS(EventAnalyticsUserProperties)

 public:
  // Renaming a key here changes the property name that its users send, so values stored earlier
  // under the old name would no longer be matched by it.
  static constexpr const char* login_binding = "login_binding";
  static constexpr const char* atk = "atk";
  static constexpr const char* hp = "hp";
  static constexpr const char* title = "title";
  static constexpr const char* normal_level_id = "normal_level_id";
  static constexpr const char* elite_level_id = "elite_level_id";
  static constexpr const char* tech_level = "tech_level";
  static constexpr const char* subscription_month = "subscription_month";
  static constexpr const char* subscription_month_end_time = "subscription_month_end_time";
  static constexpr const char* subscription_week = "subscription_week";
  static constexpr const char* subscription_week_end_time = "subscription_week_end_time";
  static constexpr const char* battle_pass = "battle_pass";
  static constexpr const char* last_login_time = "last_login_time";
  static constexpr const char* last_pay_time = "last_pay_time";
  static constexpr const char* diamond = "diamond";
  static constexpr const char* crystal = "crystal";
  static constexpr const char* energy = "energy";
  static constexpr const char* metal_chest_key = "metal_chest_key";
  static constexpr const char* obsidian_chest_key = "obsidian_chest_key";

  // The last value that UserSet takes, yet kept with the changeable texts; code should read the
  // string at each use instead of caching a copy.
  static inline std::string login_day_count = "login_day_count";
  // From here to obsidian_chest_key_cost_num the sixteen keys follow the parameters of the long
  // UserAdd overload, in the same order.
  static inline std::string pay_amount = "pay_amount";
  static inline std::string pay_num = "pay_num";
  static inline std::string ad_revenue_num = "ad_revenue_num";
  static inline std::string ad_num = "ad_num";
  static inline std::string fight_times = "fight_times";
  static inline std::string login_times = "login_times";
  static inline std::string diamond_get_num = "diamond_get_num";
  static inline std::string crystal_get_num = "crystal_get_num";
  static inline std::string energy_get_num = "energy_get_num";
  static inline std::string metal_chest_key_get_num = "metal_chest_key_get_num";
  static inline std::string obsidian_chest_key_get_num = "obsidian_chest_key_get_num";
  static inline std::string diamond_cost_num = "diamond_cost_num";
  static inline std::string crystal_cost_num = "crystal_cost_num";
  static inline std::string energy_cost_num = "energy_cost_num";
  static inline std::string metal_chest_key_cost_num = "metal_chest_key_cost_num";
  static inline std::string obsidian_chest_key_cost_num = "obsidian_chest_key_cost_num";
  // The remaining four keys have no matching parameter in UserSet or in the long UserAdd overload.
  static inline std::string first_login_type = "first_login_type";
  static inline std::string first_login_time = "first_login_time";
  static inline std::string first_pay_time = "first_pay_time";
  static inline std::string login_binding_time = "login_binding_time";
};

}  // namespace services
