/*
 * Turns a Value into text for messages and logs, either the name of its kind or its contents. Both
 * functions read the same variant, one by the position of the held alternative and the other by
 * its type, and lists and maps print by calling ToString again on their members.
 */
#include "engine/reflect/Value.h"

#include <fmt/format.h>

#include "engine/reflect/TypeInfo.h"

namespace engine::reflect {

// The case numbers are positions in Value::Storage, so inserting or reordering an alternative
// there means renumbering here; the compiler doesn't notice a shift.
std::string_view Value::KindName() const {
  switch (v_.index()) {
    case 0: return "nil";
    case 1: return "boolean";
    case 2: return "integer";
    case 3: return "number";
    case 4: return "string";
    case 5: return "Engine.Vector2";
    case 6: return "Engine.Vector3";
    case 7: return "Engine.Vector4";
    case 8: return "Engine.Quaternion";
    case 9: return "Engine.Color";
    case 10: return "Engine.Rect";
    case 11: return "object";
    case 12: return "list";
    case 13: return "map";
  }
  // Reached when the index matches no case, such as variant_npos after an assignment that threw.
  return "?";
}

std::string Value::ToString() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return "nil"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return fmt::format("{}", d); }
    // The quotes tell the string "5" from the integer 5.
    std::string operator()(const std::string& s) const { return fmt::format("\"{}\"", s); }
    std::string operator()(Vector2 v) const { return fmt::format("({}, {})", v.x, v.y); }
    std::string operator()(Vector3 v) const { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
    std::string operator()(Vector4 v) const { return fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w); }
    std::string operator()(Quaternion q) const { return fmt::format("({}, {}, {}, {})", q.x, q.y, q.z, q.w); }
    std::string operator()(Color c) const { return c.ToString(); }
    std::string operator()(Rect r) const { return r.ToString(); }
    // A reference made by ObjectRef::Handle has no type, so its id's index is printed instead.
    std::string operator()(const ObjectRef& o) const {
      if (o.type) return fmt::format("{} object", o.type->fullName);
      return fmt::format("object #{}", o.id.index);
    }
    std::string operator()(const ValueList& l) const {
      std::string s = "[";
      for (size_t i = 0; i < l.size(); ++i) s += (i ? ", " : "") + l[i].ToString();
      return s + "]";
    }
    std::string operator()(const ValueMap& m) const {
      std::string s = "{";
      for (size_t i = 0; i < m.size(); ++i) s += (i ? ", " : "") + m[i].first + ": " + m[i].second.ToString();
      return s + "}";
    }
  };
  return std::visit(Visitor{}, v_);
}

}  // namespace engine::reflect
