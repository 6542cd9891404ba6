#pragma once
// How a parameter, result, field or element type looks to scripts: the kind of value, the
// script name of a built-in type ("Int32", "Single"), or the C++ type of a class, which
// the registry resolves to its script name ("Engine.Vector3"). The binding builds one for
// every member it binds; the reference generator and overload error messages read them.

#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine::reflect {

struct TypeDesc {
  enum class Kind : unsigned char {
    Void,      // no value (a method's result)
    Any,       // any script value
    Boolean,
    Integer,   // name: "SByte", "Byte", "Int16", "UInt16", "Int32", "UInt32", "Int64", "UInt64"
    Float,     // name: "Single", "Double"
    String,
    Class,     // a registered class, enumeration or value type: see `cpp`
    List,      // args[0]: element
    Map,       // args[0]: key, args[1]: value
    Function,  // args[0]: result, then the parameters
    Type,      // a type descriptor (a class table or a member of Engine.Types)
    State,     // the raw Lua state: a function that reads its own arguments
  };

  TypeDesc(Kind k = Kind::Void, std::string_view n = {}, const std::type_info* c = nullptr, bool null = false)
      : kind(k), name(n), cpp(c), nullable(null) {}

  Kind kind;
  std::string_view name;      // built-in kinds
  const std::type_info* cpp;  // Class, and the built-in kinds
  bool nullable;              // nil is accepted / may be answered
  std::vector<TypeDesc> args;
};

}  // namespace engine::reflect
