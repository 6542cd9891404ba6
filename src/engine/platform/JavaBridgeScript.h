#pragma once
// The Java bridge seen from Lua: bridge values cross as Lua values (null is nil, numbers,
// booleans and strings as themselves, java.lang.String objects as Lua strings, other Java
// objects as Engine.AndroidJavaObject), and the
// bridge's object and class references are the script classes Engine.AndroidJavaObject
// and Engine.AndroidJavaClass:
//
//   local map = AndroidTool.CreateJavaHashMap({ a = "yes" })
//   map:Call("get", "a")                          --> "true"
//   Engine.AndroidJavaClass("java.lang.String"):CallStatic("valueOf", 5)
//
// Host functions that take or give JavaValue, AndroidJavaObject or AndroidJavaClass
// include this header where they are bound or checked for hotfix.

#include "engine/lua/Stack.h"
#include "engine/platform/JavaBridge.h"

namespace engine {

// Registers Engine.AndroidJavaObject and Engine.AndroidJavaClass; idempotent.
void RegisterJavaBridgeClasses();

}  // namespace engine

namespace engine::lua {

template <>
struct Stack<JavaValue> {
  static void Push(lua_State* L, const JavaValue& v);
  static bool Get(lua_State* L, int idx, JavaValue& out, Failure& f);
  static int Score(lua_State* L, int idx);
  static TypeDesc Describe() { return {TypeDesc::Kind::Any, "Any", nullptr}; }
};

// A bridge reference goes to Lua as a copy shared with the script; nil reads as null.
template <>
struct Stack<AndroidJavaObject> {
  static void Push(lua_State* L, const AndroidJavaObject& v);
  static bool Get(lua_State* L, int idx, AndroidJavaObject& out, Failure& f);
  static int Score(lua_State* L, int idx);
  static TypeDesc Describe() { return {TypeDesc::Kind::Class, {}, &typeid(AndroidJavaObject), true}; }
};

template <>
struct Stack<AndroidJavaClass> {
  static void Push(lua_State* L, const AndroidJavaClass& v);
  static bool Get(lua_State* L, int idx, AndroidJavaClass& out, Failure& f);
  static int Score(lua_State* L, int idx);
  static TypeDesc Describe() { return {TypeDesc::Kind::Class, {}, &typeid(AndroidJavaClass), true}; }
};

}  // namespace engine::lua
