#pragma once
// Field values as assets store them (JSON), turned into the class registry's dynamic
// values: numbers keep integers apart from floats, arrays become lists (which vectors,
// colours and rectangles also accept), objects become maps (value records). Object
// templates and animator controllers set fields through these.

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/reflect/Value.h"

namespace engine {

// What a reference to another asset, {"asset": "<name>"}, stands for; given the name.
using AssetReferenceValue = std::function<reflect::Value(std::string_view name)>;

// How deep lists and maps may nest in a field value. Bundles are outside input: a value
// nested a hundred thousand levels deep would exhaust the stack of whatever walks it.
inline constexpr int kMaxValueDepth = 32;

// True for {"asset": "<name>"}, an object with that one string member.
bool IsAssetReference(const nlohmann::json& j);
// True for {"object": "<path>"}, an object with that one string member: an object of the
// same template (see ObjectTemplate.h).
bool IsObjectReference(const nlohmann::json& j);

// Whether lists and maps nest in `j` deeper than kMaxValueDepth; the check stops there.
bool NestsTooDeep(const nlohmann::json& j);

// Without `reference`, asset references become plain maps. Parts nested deeper than
// kMaxValueDepth become nil (decoders refuse such values with NestsTooDeep first).
reflect::Value JsonToValue(const nlohmann::json& j, const AssetReferenceValue& reference = {});

}  // namespace engine
