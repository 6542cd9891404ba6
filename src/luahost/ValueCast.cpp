/*
 * Converts a dynamic value to the kind that a type descriptor asks for. ConvertValue picks a
 * converter through KindOfType; the converter tests which alternative the value holds, then writes
 * the result to `out`, or puts a message in `error` and returns false. Integer sources all meet in
 * one long double, so that FitInteger is the single place where ranges are checked. ValueTypeName
 * supplies the source type's name for the error messages. No state is kept between calls.
 */
#include "luahost/ValueCast.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/reflect/Registry.h"
#include "luahost/GenericTypes.h"

namespace luahost {

namespace {

using engine::reflect::Value;

// Holds only sign and width; FitInteger derives the bounds from them. Eight signed bits give -128
// up to but not including 128, eight unsigned bits 0 up to but not including 256.
struct IntegerRange {
  std::string_view name;
  bool isSigned;
  int bits;
};

constexpr IntegerRange kIntegers[] = {
    {"SByte", true, 8},   {"Byte", false, 8},   {"Int16", true, 16}, {"UInt16", false, 16},
    {"Int32", true, 32},  {"UInt32", false, 32}, {"Int64", true, 64}, {"UInt64", false, 64},
};

// Matches by type name, so the names in the table must equal the descriptors' names exactly.
// `type` must not be null; ConvertValue sees to that, since KindOfType sends a null type to
// Object.
const IntegerRange* RangeOf(const engine::reflect::TypeInfo* type) {
  for (const IntegerRange& r : kIntegers) {
    if (r.name == type->name) return &r;
  }
  return nullptr;  // enumerations: any 64-bit integer
}

// The article follows the name: "an Int32", but "a UInt32" and "a Byte".
std::string Overflow(const engine::reflect::TypeInfo* type) {
  return fmt::format("Value was either too large or too small for {} {}.", type->name.starts_with("Int") ? "an" : "a", type->name);
}

// Nil has no source type to name, so it gets a message of its own. ToText accepts nil before it
// could get here.
std::string InvalidCast(const Value& value, const engine::reflect::TypeInfo* type) {
  if (value.IsNil()) return "Null object cannot be converted to a value type.";
  return fmt::format("Invalid cast from '{}' to '{}'.", ValueTypeName(value), TypeDisplayName(type));
}

// The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
  const char* space = " \t\r\n\f\v";
  size_t a = s.find_first_not_of(space);
  // Blank text has to leave here, because substr would throw with npos as its start.
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(space);
  return s.substr(a, b - a + 1);
}

// Folds ASCII letters only, so the outcome does not depend on the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

// An integer within the range, as a value (integers above the 64-bit signed range as doubles).
bool FitInteger(const engine::reflect::TypeInfo* type, const IntegerRange* r, long double v, Value& out, std::string& error) {
  // The upper bounds are exclusive powers of two, which a binary floating type holds exactly even
  // where it has too few bits for 2^63 - 1.
  long double lo = -std::ldexp(1.0L, 63), hi = std::ldexp(1.0L, 63);  // enumerations
  if (r) {
    lo = r->isSigned ? -std::ldexp(1.0L, r->bits - 1) : 0;
    hi = r->isSigned ? std::ldexp(1.0L, r->bits - 1) : std::ldexp(1.0L, r->bits);
  }
  // The negated form also rejects NaN, for which both comparisons are false. For Byte, 255 passes
  // and 256 fails.
  if (!(v >= lo && v < hi)) {
    error = Overflow(type);
    return false;
  }
  // Only UInt64 lets values this large through. Casting them to int64_t would be undefined, hence
  // the double.
  if (v >= std::ldexp(1.0L, 63)) {
    out = Value(double(v));
  } else {
    out = Value(int64_t(v));
  }
  return true;
}

// Takes the sign by hand, because from_chars accepts no plus and, for an unsigned target, no minus
// either. The magnitude is read unsigned so that the whole UInt64 range fits.
bool ParseInteger(std::string_view text, long double& out) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // from_chars stops at the first character that is not a digit, so "7.0" and "12abc" fail here.
  // For too many digits it still moves past all of them, and such text goes on to be reported as
  // an overflow instead of a format error.
  if (end != text.data() + text.size()) return false;
  // Beyond 64 bits: out of every range, still a number.
  long double v = ec == std::errc::result_out_of_range ? std::ldexp(1.0L, 65) : (long double)magnitude;
  out = negative ? -v : v;
  return true;
}

// Succeeds only if the number uses up the whole trimmed text: "1.5x" stops at the x and fails.
// from_chars reads a point as the decimal separator in every locale.
bool ParseFloat(std::string_view text, double& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return end == text.data() + text.size() && ec == std::errc();
}

// NaN and the infinities are spelled out because fmt would print "nan" and "inf". Other numbers
// get the shortest text that reads back as the same double, so 0.1 gives "0.1".
std::string FloatText(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  return fmt::format("{}", d);
}

// Numbers count as true unless they equal zero, so 0.5 is true. Text must be one of the two words,
// in either case and with blanks around it allowed; "1" is an error.
bool ToBoolean(const engine::reflect::TypeInfo* type, const Value& v, Value& out, std::string& error) {
  if (const bool* b = v.Get<bool>()) {
    out = *b;
  } else if (const int64_t* i = v.Get<int64_t>()) {
    out = *i != 0;
  } else if (const double* d = v.Get<double>()) {
    out = *d != 0;
  } else if (const std::string* s = v.Get<std::string>()) {
    std::string_view t = Trim(*s);
    if (EqualsIgnoringCase(t, "true")) {
      out = true;
    } else if (EqualsIgnoringCase(t, "false")) {
      out = false;
    } else {
      error = fmt::format("String '{}' was not recognized as a valid Boolean.", *s);
      return false;
    }
  } else {
    error = InvalidCast(v, type);
    return false;
  }
  return true;
}

// Brings each source to a whole long double in `x` and leaves the range to FitInteger, so that 300
// and "300" fail for a Byte with the same message.
bool ToInteger(const engine::reflect::TypeInfo* type, const Value& v, Value& out, std::string& error) {
  const IntegerRange* r = RangeOf(type);
  long double x;
  if (const bool* b = v.Get<bool>()) {
    x = *b ? 1 : 0;
  } else if (const int64_t* i = v.Get<int64_t>()) {
    x = (long double)*i;
  } else if (const double* d = v.Get<double>()) {
    // NaN and the infinities have no nearest integer, so they are reported as out of range before
    // rounding.
    if (!std::isfinite(*d)) {
      error = Overflow(type);
      return false;
    }
    // Rounds under the default rounding mode, so 2.5 gives 2 and 3.5 gives 4. It comes before the
    // range check: for a Byte, 255.4 becomes 255 and fits, while 255.5 becomes 256 and fails.
    x = std::nearbyint((long double)*d);  // half to even
  } else if (const std::string* s = v.Get<std::string>()) {
    if (!ParseInteger(*s, x)) {
      error = "Input string was not in a correct format.";
      return false;
    }
  } else {
    error = InvalidCast(v, type);
    return false;
  }
  return FitInteger(type, r, x, out, error);
}

bool ToFloat(const engine::reflect::TypeInfo* type, const Value& v, Value& out, std::string& error) {
  double x;
  if (const bool* b = v.Get<bool>()) {
    x = *b ? 1 : 0;
  } else if (const int64_t* i = v.Get<int64_t>()) {
    x = double(*i);
  } else if (const double* d = v.Get<double>()) {
    x = *d;
  } else if (const std::string* s = v.Get<std::string>()) {
    if (!ParseFloat(*s, x)) {
      error = "Input string was not in a correct format.";
      return false;
    }
  } else {
    error = InvalidCast(v, type);
    return false;
  }
  // A Single takes a detour through float, so the stored double carries only the precision that a
  // float has: 0.1 becomes about 0.10000000149.
  out = type->name == "Single" ? Value(double(float(x))) : Value(x);
  return true;
}

// The one converter that lets nil through, since a string may be null. Booleans become "True" and
// "False", which ToBoolean reads back because it ignores case.
bool ToText(const engine::reflect::TypeInfo* type, const Value& v, Value& out, std::string& error) {
  if (v.IsNil() || v.Is<std::string>()) {
    out = v;
  } else if (const bool* b = v.Get<bool>()) {
    out = std::string(*b ? "True" : "False");
  } else if (const int64_t* i = v.Get<int64_t>()) {
    out = fmt::format("{}", *i);
  } else if (const double* d = v.Get<double>()) {
    out = FloatText(*d);
  } else {
    error = InvalidCast(v, type);
    return false;
  }
  return true;
}

}  // namespace

// A null type counts as Object, so its value passes unchanged. `builtinKind` is consulted only for
// Builtin holdings, which is why enumerations are settled before the switch.
ValueKind KindOfType(const engine::reflect::TypeInfo* type) {
  using K = engine::reflect::TypeDesc::Kind;
  if (!type) return ValueKind::Object;
  if (type->holding == engine::reflect::Holding::Enum) return ValueKind::Integer;
  if (type->holding != engine::reflect::Holding::Builtin) return ValueKind::Object;
  switch (type->builtinKind) {
    case K::Boolean: return ValueKind::Boolean;
    case K::Integer: return ValueKind::Integer;
    case K::Float: return ValueKind::Float;
    case K::String: return ValueKind::String;
    default: return ValueKind::Object;
  }
}

// Object targets get the value as it is, without a check that it suits `type`; a caller that needs
// that must check for itself.
bool ConvertValue(const engine::reflect::TypeInfo* type, const Value& value, Value& out, std::string& error) {
  switch (KindOfType(type)) {
    case ValueKind::Object: out = value; return true;
    case ValueKind::Boolean: return ToBoolean(type, value, out, error);
    case ValueKind::Integer: return ToInteger(type, value, out, error);
    case ValueKind::Float: return ToFloat(type, value, out, error);
    case ValueKind::String: return ToText(type, value, out, error);
  }
  // Reached only if the kind is none of the enumerators; `error` is then left untouched.
  return false;
}

// The visitor has to accept every alternative of Value, so a new alternative needs an overload
// here.
std::string ValueTypeName(const Value& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool) const { return "Boolean"; }
    std::string operator()(int64_t) const { return "Int64"; }
    std::string operator()(double) const { return "Double"; }
    std::string operator()(const std::string&) const { return "String"; }
    std::string operator()(engine::Vector2) const { return "Engine.Vector2"; }
    std::string operator()(engine::Vector3) const { return "Engine.Vector3"; }
    std::string operator()(engine::Vector4) const { return "Engine.Vector4"; }
    std::string operator()(engine::Quaternion) const { return "Engine.Quaternion"; }
    std::string operator()(engine::Color) const { return "Engine.Color"; }
    std::string operator()(engine::Rect) const { return "Engine.Rect"; }
    std::string operator()(const engine::reflect::ObjectRef& o) const {
      // Falls back step by step: the type recorded in the reference, then the registered class of
      // the live object found by its id, then the general name if the object does not resolve or
      // its class is not registered.
      if (o.type) return TypeDisplayName(o.type);
      if (engine::Object* obj = engine::Object::Resolve(o.id)) {
        if (const auto* t = engine::reflect::Registry::Get().ByCpp(typeid(*obj))) return TypeDisplayName(t);
      }
      return "Engine.Object";
    }
    std::string operator()(const engine::reflect::ValueList&) const { return "List"; }
    std::string operator()(const engine::reflect::ValueMap&) const { return "Map"; }
  };
  return std::visit(Visitor{}, value.Raw());
}

}  // namespace luahost
