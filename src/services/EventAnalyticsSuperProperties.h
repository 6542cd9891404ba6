/*
 * Keeps one compile-time spelling of each key for C++ code and scripts alike. The ten keys follow
 * the parameters of EventAnalyticsSDK::SetSuperProperties in name and order, so a change to either
 * list has to be carried over to the other.
 */
#pragma once
// The keys of the event-analytics super properties, attached to every later event.

#include "engine/reflect/Script.h"

namespace services {

class EventAnalyticsSuperProperties {
  SCRIPT_CLASS(EventAnalyticsSuperProperties)

 public:
  static constexpr const char* atk = "atk";
  static constexpr const char* hp = "hp";
  static constexpr const char* title = "title";
  static constexpr const char* normal_level_id = "normal_level_id";
  static constexpr const char* elite_level_id = "elite_level_id";
  static constexpr const char* diamond = "diamond";
  static constexpr const char* crystal = "crystal";
  static constexpr const char* energy = "energy";
  static constexpr const char* metal_chest_key = "metal_chest_key";
  static constexpr const char* obsidian_chest_key = "obsidian_chest_key";
};

}  // namespace services
