/*
 * Moves values between Lua and the Java bridge and publishes the bridge's object and class
 * references as script classes. A script's method call enters through Raising, which runs
 * JavaCall; that reads the arguments with JavaArgs and Stack<JavaValue>::Get, asks the
 * AndroidJavaObject, and returns the answer through Stack<JavaValue>::Push. A failure there
 * travels as a message on the Lua stack plus -1, and becomes a Lua error only after JavaCall has
 * returned. Construction goes through NewObject, which throws instead.
 */
#include "engine/platform/JavaBridgeScript.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/ClassBuilder.h"

namespace engine::lua {

void Stack<JavaValue>::Push(lua_State* L, const JavaValue& v) {
  struct Visitor {
    lua_State* L;
    void operator()(std::monostate) const { lua_pushnil(L); }
    void operator()(bool b) const { lua_pushboolean(L, b); }
    void operator()(int32_t i) const { lua_pushinteger(L, i); }
    // Lua has one integer type, so the width is lost on the way: a Java long 5 pushed here comes
    // back through Get as an int.
    void operator()(int64_t i) const { lua_pushinteger(L, i); }
    void operator()(float x) const { lua_pushnumber(L, x); }
    void operator()(double x) const { lua_pushnumber(L, x); }
    void operator()(const std::string& s) const { lua_pushlstring(L, s.data(), s.size()); }
    void operator()(const std::shared_ptr<JavaInstance>& o) const {
      // The variant can hold an object pointer that is itself null; it has to become nil before
      // ClassName is called on it.
      if (!o) {
        lua_pushnil(L);
        return;
      }
      // Java strings are values to scripts, as they are to the bridge's own conversions.
      if (o->ClassName() == "java.lang.String") {
        std::string text = o->ToString();
        lua_pushlstring(L, text.data(), text.size());
        return;
      }
      // The object is wrapped anew on each push, so pushing one Java object twice gives two
      // references that share the same JavaInstance.
      Stack<AndroidJavaObject>::Push(L, AndroidJavaObject(o));
    }
  };
  std::visit(Visitor{L}, v);
}

bool Stack<JavaValue>::Get(lua_State* L, int idx, JavaValue& out, Failure& f) {
  switch (lua_type(L, idx)) {
    // A missing argument counts as null, the same as an explicit nil.
    case LUA_TNONE:
    case LUA_TNIL:
      out = std::monostate{};
      return true;
    case LUA_TBOOLEAN:
      out = bool(lua_toboolean(L, idx));
      return true;
    case LUA_TNUMBER:
      // The number's Lua subtype decides, not its value: 3 becomes an int, 3.0 a double.
      if (lua_isinteger(L, idx)) {
        // Java's int where it fits, its long beyond.
        lua_Integer i = lua_tointeger(L, idx);
        // 2147483647 still goes as an int, 2147483648 as a long.
        if (i >= INT32_MIN && i <= INT32_MAX) {
          out = int32_t(i);
        } else {
          out = int64_t(i);
        }
      } else {
        out = double(lua_tonumber(L, idx));
      }
      return true;
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      // Passing the length keeps a string with zero bytes inside whole.
      out = std::string(s, n);
      return true;
    }
    default: {
      AndroidJavaObject* o = nullptr;
      if (!GetClassPointer<AndroidJavaObject>(L, idx, o, f, false)) {
        f.message = Expected(L, idx, "a Java value (nil, boolean, number, string or Engine.AndroidJavaObject)");
        return false;
      }
      // A class reference has no instance, so as a value it crosses as null, just as a null object
      // does.
      if (o->Instance()) {
        out = o->Instance();
      } else {
        out = std::monostate{};
      }
      return true;
    }
  }
}

int Stack<JavaValue>::Score(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  // LUA_TNONE is -1 and LUA_TNIL 0, so the first test takes both. These are the types Get converts
  // by itself; the rest go to the class lookup, as they do there.
  if (t <= LUA_TNIL || t == LUA_TBOOLEAN || t == LUA_TNUMBER || t == LUA_TSTRING) return 2;
  return ScoreClass<AndroidJavaObject>(L, idx, false);
}

void Stack<AndroidJavaObject>::Push(lua_State* L, const AndroidJavaObject& v) {
  // The copy duplicates the reference, not the Java object: both hold the same class and instance
  // pointers.
  Stack<std::shared_ptr<AndroidJavaObject>>::Push(L, std::make_shared<AndroidJavaObject>(v));
}

bool Stack<AndroidJavaObject>::Get(lua_State* L, int idx, AndroidJavaObject& out, Failure& f) {
  AndroidJavaObject* p = nullptr;
  if (!GetClassPointer<AndroidJavaObject>(L, idx, p, f, true)) return false;
  // Nil passes the lookup with p left null and gives a null reference, replacing whatever out
  // held.
  out = p ? *p : AndroidJavaObject();
  return true;
}

int Stack<AndroidJavaObject>::Score(lua_State* L, int idx) { return ScoreClass<AndroidJavaObject>(L, idx, true); }

void Stack<AndroidJavaClass>::Push(lua_State* L, const AndroidJavaClass& v) {
  Stack<std::shared_ptr<AndroidJavaClass>>::Push(L, std::make_shared<AndroidJavaClass>(v));
}

bool Stack<AndroidJavaClass>::Get(lua_State* L, int idx, AndroidJavaClass& out, Failure& f) {
  AndroidJavaClass* p = nullptr;
  if (!GetClassPointer<AndroidJavaClass>(L, idx, p, f, true)) return false;
  out = p ? *p : AndroidJavaClass();
  return true;
}

int Stack<AndroidJavaClass>::Score(lua_State* L, int idx) { return ScoreClass<AndroidJavaClass>(L, idx, true); }

}  // namespace engine::lua

namespace engine {

namespace {

// Raw functions report a failure by pushing its message and answering -1; the wrapper
// raises it once the C++ frame that made it has returned.
template <int (*Impl)(lua_State*)>
int Raising(lua_State* L) {
  // lua_error can leave by a long jump that runs no destructors, so Impl's strings and vectors
  // must already be gone here. Zero or more is the number of Lua results.
  int n = Impl(L);
  return n < 0 ? lua_error(L) : n;
}

int Fail(lua_State* L, const std::string& message) {
  // Level 1 is the caller of the running function, so the message starts with the script's own
  // position when Lua knows it.
  luaL_where(L, 1);
  lua_pushlstring(L, message.data(), message.size());
  lua_concat(L, 2);
  return -1;
}

// The bridge values of the Lua arguments from `first` on.
bool JavaArgs(lua_State* L, int first, std::vector<JavaValue>& out, std::string& error) {
  // Going by the stack top instead of stopping at nil keeps nils in the middle: the arguments 1,
  // nil, 2 give three values.
  for (int i = first; i <= lua_gettop(L); ++i) {
    JavaValue v;
    lua::Failure f;
    if (!lua::Stack<JavaValue>::Get(L, i, v, f)) {
      // Numbered from `first`, not from the stack's bottom: with first at 3, a bad value in slot 4
      // is argument #2.
      error = "bad argument #" + std::to_string(i - first + 1) + " (" + f.message + ")";
      return false;
    }
    out.push_back(std::move(v));
  }
  return true;
}

// The values index kNames in JavaCall, so both lists must keep the same order.
enum class JavaOp { Call, CallStatic, GetStatic, SetStatic };

// obj:Call(method, ...), obj:CallStatic(method, ...), obj:GetStatic(field),
// obj:SetStatic(field, value): the bridge's answer, or a Lua error with its message.
template <JavaOp Op>
int JavaCall(lua_State* L) {
  static constexpr const char* kNames[] = {"Call", "CallStatic", "GetStatic", "SetStatic"};
  const char* name = kNames[int(Op)];
  AndroidJavaObject* self = nullptr;
  lua::Failure f;
  if (!lua::GetClassPointer<AndroidJavaObject>(L, 1, self, f, false)) {
    return Fail(L, std::string("AndroidJavaObject.") + name + ": " + f.message);
  }
  // The type is tested strictly because lua_tostring would also accept a number and turn it into a
  // string.
  if (lua_type(L, 2) != LUA_TSTRING) return Fail(L, std::string("AndroidJavaObject.") + name + ": a member name expected");
  std::string member = lua_tostring(L, 2);
  std::vector<JavaValue> args;
  std::string error;
  if (!JavaArgs(L, 3, args, error)) return Fail(L, std::string("AndroidJavaObject.") + name + ": " + error);
  JavaValue result;
  // The bridge reports by exception, which must not run on into Lua's own frames; it is turned
  // into a message here.
  try {
    if constexpr (Op == JavaOp::Call) {
      result = self->CallValue(member, std::move(args));
    } else if constexpr (Op == JavaOp::CallStatic) {
      result = self->CallStaticValue(member, std::move(args));
    } else if constexpr (Op == JavaOp::GetStatic) {
      result = self->GetStaticValue(member);
    } else {
      // Without a value the field is set to null; arguments after the first are ignored.
      self->SetStaticValue(member, args.empty() ? JavaValue{} : std::move(args.front()));
      return 0;
    }
  } catch (const std::exception& e) {
    return Fail(L, e.what());
  }
  lua::Stack<JavaValue>::Push(L, result);
  return 1;
}

// Returns a pointer rather than a result count, so it has no -1 to answer with and reports a bad
// argument by throwing.
std::shared_ptr<AndroidJavaObject> NewObject(std::string_view className, lua_State* L) {
  // The class table is argument 1 and the class name 2; the constructor's arguments follow.
  std::vector<JavaValue> args;
  std::string error;
  if (!JavaArgs(L, 3, args, error)) throw AndroidJavaException("AndroidJavaObject: " + error);
  return std::make_shared<AndroidJavaObject>(className, std::move(args));
}

void BindAndroidJavaObject(reflect::ClassBuilder<AndroidJavaObject>& c) {
  c.Name("AndroidJavaObject").Namespace("Engine").Doc("A reference to a Java object of the bridge (main thread only).");
  c.Constructor(&NewObject).Params({"className", "..."});
  c.Property("ClassName", &AndroidJavaObject::ClassName);
  c.Property("IsNull", &AndroidJavaObject::IsNull);
  c.Raw("Call", &Raising<JavaCall<JavaOp::Call>>).Params({"method", "..."}).Doc("calls an instance method; its result");
  c.Raw("CallStatic", &Raising<JavaCall<JavaOp::CallStatic>>).Params({"method", "..."});
  c.Raw("GetStatic", &Raising<JavaCall<JavaOp::GetStatic>>).Params({"field"});
  c.Raw("SetStatic", &Raising<JavaCall<JavaOp::SetStatic>>).Params({"field", "value"});
}

void BindAndroidJavaClass(reflect::ClassBuilder<AndroidJavaClass>& c) {
  c.Name("AndroidJavaClass").Namespace("Engine").Doc("A reference to a Java class, for its static methods and fields.");
  // The call and field functions are bound on the base alone; through it a class reference gets
  // CallStatic, GetStatic and SetStatic.
  c.Base<AndroidJavaObject>();
  c.Constructor([](std::string_view className) { return std::make_shared<AndroidJavaClass>(className); })
      .Params({"className"});
}

}  // namespace

void RegisterJavaBridgeClasses() {
  reflect::Register<AndroidJavaObject>(&BindAndroidJavaObject);
  reflect::Register<AndroidJavaClass>(&BindAndroidJavaClass);
}

}  // namespace engine
