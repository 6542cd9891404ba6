/*
 * Registers the user property keys with the scripting layer in two ways, matching how the class
 * stores them. The fixed keys are handed over by value as constants, while the changeable ones are
 * handed over by address, so that C++ code and scripts work on the same string.
 */
#include "services/EventAnalyticsUserProperties.h"

#include "engine/reflect/ClassBuilder.h"

namespace services {

void EventAnalyticsUserProperties::Bind(engine::reflect::ClassBuilder<EventAnalyticsUserProperties>& c) {
  c.Doc("The keys of the event-analytics user properties.");
  // These follow the parameters of EventAnalyticsSDK::UserSet in order, up to its last one,
  // login_day_count, which is registered as a field below.
  c.Constant("login_binding", login_binding);
  c.Constant("atk", atk);
  c.Constant("hp", hp);
  c.Constant("title", title);
  c.Constant("normal_level_id", normal_level_id);
  c.Constant("elite_level_id", elite_level_id);
  c.Constant("tech_level", tech_level);
  c.Constant("subscription_month", subscription_month);
  c.Constant("subscription_month_end_time", subscription_month_end_time);
  c.Constant("subscription_week", subscription_week);
  c.Constant("subscription_week_end_time", subscription_week_end_time);
  c.Constant("battle_pass", battle_pass);
  c.Constant("last_login_time", last_login_time);
  c.Constant("last_pay_time", last_pay_time);
  c.Constant("diamond", diamond);
  c.Constant("crystal", crystal);
  c.Constant("energy", energy);
  c.Constant("metal_chest_key", metal_chest_key);
  c.Constant("obsidian_chest_key", obsidian_chest_key);
  // The registered name stays fixed even when the text changes: after a script assigns "days" to
  // login_day_count, the field is still reached as login_day_count but yields "days". The
  // addresses stay valid because the strings have static storage.
  c.StaticField("login_day_count", &login_day_count);
  c.StaticField("pay_amount", &pay_amount);
  c.StaticField("pay_num", &pay_num);
  c.StaticField("ad_revenue_num", &ad_revenue_num);
  c.StaticField("ad_num", &ad_num);
  c.StaticField("fight_times", &fight_times);
  c.StaticField("login_times", &login_times);
  c.StaticField("diamond_get_num", &diamond_get_num);
  c.StaticField("crystal_get_num", &crystal_get_num);
  c.StaticField("energy_get_num", &energy_get_num);
  c.StaticField("metal_chest_key_get_num", &metal_chest_key_get_num);
  c.StaticField("obsidian_chest_key_get_num", &obsidian_chest_key_get_num);
  c.StaticField("diamond_cost_num", &diamond_cost_num);
  c.StaticField("crystal_cost_num", &crystal_cost_num);
  c.StaticField("energy_cost_num", &energy_cost_num);
  c.StaticField("metal_chest_key_cost_num", &metal_chest_key_cost_num);
  c.StaticField("obsidian_chest_key_cost_num", &obsidian_chest_key_cost_num);
  c.StaticField("first_login_type", &first_login_type);
  c.StaticField("first_login_time", &first_login_time);
  c.StaticField("first_pay_time", &first_pay_time);
  c.StaticField("login_binding_time", &login_binding_time);
}

}  // namespace services
