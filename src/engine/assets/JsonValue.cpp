/*
 * Recognises the two one-member reference forms and converts a JSON tree to registry values by
 * recursion. NestsTooDeep and JsonToValue both start their helpers at depth 0 and share one limit,
 * so a document that passes the first loses nothing to the limit in the second.
 */
#include "engine/assets/JsonValue.h"

namespace engine {

using nlohmann::json;

bool IsAssetReference(const json& j) {
  if (!j.is_object() || j.size() != 1) return false;
  auto it = j.find("asset");
  return it != j.end() && it->is_string();
}

bool IsObjectReference(const json& j) {
  if (!j.is_object() || j.size() != 1) return false;
  auto it = j.find("object");
  return it != j.end() && it->is_string();
}

namespace {

bool Deeper(const json& j, int depth) {
  if (!j.is_structured()) return false;
  // The outermost container is at depth 0, so with a limit of 32 the 32nd nested container, at
  // depth 31, passes and a 33rd, even an empty one, is too deep.
  if (depth >= kMaxValueDepth) return true;
  for (const json& item : j) {
    if (Deeper(item, depth + 1)) return true;
  }
  return false;
}

reflect::Value ToValue(const json& j, const AssetReferenceValue& reference, int depth) {
  if (j.is_structured() && depth >= kMaxValueDepth) return reflect::Value();
  switch (j.type()) {
    case json::value_t::boolean: return reflect::Value(j.get<bool>());
    case json::value_t::number_integer: return reflect::Value(j.get<int64_t>());
    // The parser stores whole numbers without a minus sign as unsigned: 3 comes through here, -3
    // through the case above.
    case json::value_t::number_unsigned: return reflect::Value(int64_t(j.get<uint64_t>()));
    case json::value_t::number_float: return reflect::Value(j.get<double>());
    case json::value_t::string: return reflect::Value(j.get<std::string>());
    case json::value_t::array: {
      reflect::ValueList list;
      for (const json& e : j) list.push_back(ToValue(e, reference, depth + 1));
      return reflect::Value(std::move(list));
    }
    case json::value_t::object: {
      // Tested before a map is built; an object with a second member beside "asset" stays a map.
      if (reference && IsAssetReference(j)) return reference(j["asset"].get_ref<const std::string&>());
      reflect::ValueMap map;
      for (auto it = j.begin(); it != j.end(); ++it) map.emplace_back(it.key(), ToValue(it.value(), reference, depth + 1));
      return reflect::Value(std::move(map));
    }
    default: return reflect::Value();
  }
}

}  // namespace

bool NestsTooDeep(const json& j) { return Deeper(j, 0); }

reflect::Value JsonToValue(const json& j, const AssetReferenceValue& reference) { return ToValue(j, reference, 0); }

}  // namespace engine
