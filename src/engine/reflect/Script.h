#pragma once
// The declarations a script-visible class puts in its body (see engine/hotfix/Hotfix.h for
// the guide). Light on purpose: headers of bound classes include this, the .cpp files that
// check hotfix slots or register the class include the heavier headers.

namespace engine::reflect {
template <class T>
class ClassBuilder;
}  // namespace engine::reflect

// First line of a host class's body: names the class for its hotfix slots and declares
// its registration, `static void Bind(engine::reflect::ClassBuilder<Name>&)`. Leaves the
// body private.
#define SCRIPT_CLASS(Name)                                            \
 public:                                                              \
  using HotfixSelf = Name;                                            \
  static constexpr const char* kScriptName = #Name;                   \
  static void Bind(::engine::reflect::ClassBuilder<Name>& builder);  \
                                                                      \
 private:

// First line of a value record's body: copied into Lua as a whole, no hotfix slots.
// Leaves the body public (records are plain data).
#define SCRIPT_VALUE(Name)                                            \
 public:                                                              \
  using ScriptValueTag = void;                                        \
  static constexpr const char* kScriptName = #Name;                   \
  static void Bind(::engine::reflect::ClassBuilder<Name>& builder);  \
                                                                      \
 public:
