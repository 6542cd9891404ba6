/*
 * Publishes the key texts of the class to the scripts, each under a name equal to its value. A key
 * added to the class must be registered here as well, or the scripts cannot reach it by name.
 */
#include "services/EventAnalyticsSuperProperties.h"

#include "engine/reflect/ClassBuilder.h"

namespace services {

void EventAnalyticsSuperProperties::Bind(engine::reflect::ClassBuilder<EventAnalyticsSuperProperties>& c) {
  c.Doc("The keys of the event-analytics super properties.");
  c.Constant("atk", atk);
  c.Constant("hp", hp);
  c.Constant("title", title);
  c.Constant("normal_level_id", normal_level_id);
  c.Constant("elite_level_id", elite_level_id);
  c.Constant("diamond", diamond);
  c.Constant("crystal", crystal);
  c.Constant("energy", energy);
  c.Constant("metal_chest_key", metal_chest_key);
  c.Constant("obsidian_chest_key", obsidian_chest_key);
}

}  // namespace services
