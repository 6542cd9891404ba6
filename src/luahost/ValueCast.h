#pragma once
// The standard conversions between the built-in value kinds that scripted broadcasts
// apply to their arguments: numbers between widths and kinds (a fraction rounds half to
// even when an integer is wanted; a value outside the target's range is an error),
// numbers and booleans to and from text, and text to numbers and booleans. Conversions
// follow the rules of the runtime the scripts were first written against, so that "7",
// 7 and 7.0 all reach an Int32 parameter as 7.

#include <string>

#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/Value.h"

namespace luahost {

enum class ValueKind : unsigned char {
  Object,  // classes, value records, compositions: taken as they are
  Boolean,
  Integer,
  Float,
  String,
};

// How a type converts: by its built-in kind; enumerations as integers.
ValueKind KindOfType(const engine::reflect::TypeInfo* type);

// `value` converted to `type` in `out`; false with `error` set when it cannot be.
bool ConvertValue(const engine::reflect::TypeInfo* type, const engine::reflect::Value& value, engine::reflect::Value& out,
                  std::string& error);

// The type of a value as messages name it: "Int64", "Double", "String", "Boolean",
// "null", or the class of an object.
std::string ValueTypeName(const engine::reflect::Value& value);

}  // namespace luahost
