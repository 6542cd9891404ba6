/*
 * Builds the table of layer pairs from the settings and changes single pairs in it. Loading starts
 * with every pair meeting and passes each valid entry to Ignore, so a bad entry costs only itself.
 */
#include "engine/physics/LayerMatrix.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/Settings.h"

namespace engine::physics {

namespace {
constexpr const char* kKey = "physics.ignore_layer_collisions";
// A number written as 8.0 is not an integer to the JSON library and is refused.
bool IsLayer(const nlohmann::json& v) { return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 31; }
}  // namespace

LayerMatrix LayerMatrix::FromSettings(const Settings& settings) {
  LayerMatrix m;
  const nlohmann::json* list = &settings.Json();
  for (const char* part : {"physics", "ignore_layer_collisions"}) {
    // A missing key is normal and leaves every pair meeting, without a log line.
    if (!list->is_object() || !list->contains(part)) return m;
    list = &(*list)[part];
  }
  if (!list->is_array()) {
    Log::Errorf("settings {}: \"{}\" must be a list of layer pairs such as [[8, 11]]; every layer pair meets",
                settings.File().string(), kKey);
    return m;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& pair = (*list)[i];
    if (!pair.is_array() || pair.size() != 2 || !IsLayer(pair[0]) || !IsLayer(pair[1])) {
      Log::Errorf("settings {}: \"{}\" entry {} ({}) is not a pair of layers 0..31; left out", settings.File().string(),
                  kKey, i, pair.dump());
      continue;
    }
    m.Ignore(pair[0].get<int>(), pair[1].get<int>());
  }
  return m;
}

void LayerMatrix::Ignore(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Errorf("layer collision {} / {}: layers are 0..31", a, b);
    return;
  }
  // Both rows change, so Meet answers the same in either order: for 8 and 11, row 8 loses bit 11
  // and row 11 loses bit 8.
  const uint32_t bitA = 1u << a, bitB = 1u << b;
  if (ignore) {
    rows_[a] &= ~bitB;
    rows_[b] &= ~bitA;
  } else {
    rows_[a] |= bitB;
    rows_[b] |= bitA;
  }
}

}  // namespace engine::physics
