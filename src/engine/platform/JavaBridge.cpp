/*
 * Models a small world of Java objects in C++: classes are found by name in one registry, and
 * instances answer calls given as a method name and a list of JavaValue arguments.
 * AndroidJavaObject and AndroidJavaClass are the handles to it; they look up their class when
 * constructed, then pass calls to the instance or to the static tables of the class. Failures are
 * thrown as AndroidJavaException. For scripts, JavaArguments turns Lua values into Java ones, and
 * Stack<JavaValue>::Push turns results back. The registry has its own mutex, while calls through a
 * handle belong to the main thread.
 */
#include "engine/platform/JavaBridge.h"

#include <fmt/format.h>

#include <limits>
#include <mutex>
#include <utility>

#include "engine/core/Threads.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

namespace {

// Wording for error messages. The case numbers are the positions of the alternatives in the
// JavaValue variant, so a change of their order must be repeated here.
std::string_view KindOf(const JavaValue& v) {
  switch (v.index()) {
    case 0: return "null";
    case 1: return "a boolean";
    case 2: return "an int";
    case 3: return "a long";
    case 4: return "a float";
    case 5: return "a double";
    case 6: return "a String";
    default: return "an object";
  }
}

// Marked noreturn so that functions and lambdas that end in a failure need no return value after
// it.
[[noreturn]] void Fail(std::string text) { throw AndroidJavaException(std::move(text)); }

// Throws on a wrong count, so callers can index args directly afterwards.
void ExpectArgs(std::string_view cls, std::string_view method, std::span<const JavaValue> args, size_t n) {
  if (args.size() != n) Fail(fmt::format("{}.{} takes {} argument(s), not {}", cls, method, n, args.size()));
}

// ---- java.lang.String ----

class JavaString final : public JavaInstance {
 public:
  explicit JavaString(std::string text) : text_(std::move(text)) {}
  std::string_view ClassName() const override { return "java.lang.String"; }
  std::string ToString() const override { return text_; }
  // Java text travels in two forms, as a plain std::string and as a JavaString instance, and both
  // count as equal when the text is the same. A null pointer matches neither.
  bool Equals(const JavaValue& other) const override {
    if (auto* s = std::get_if<std::string>(&other)) return *s == text_;
    auto* p = std::get_if<std::shared_ptr<JavaInstance>>(&other);
    return p && *p && (*p)->ClassName() == ClassName() && (*p)->ToString() == text_;
  }
  int32_t HashCode() const override {
    // Java's String.hashCode over the UTF-8 bytes (the same for ASCII text).
    uint32_t h = 0;
    // For "ab" h goes from 0 to 97 and then to 31 * 97 + 98 = 3105. The sum is unsigned because
    // long texts overflow it, and unsigned overflow wraps by definition.
    for (unsigned char c : text_) h = 31 * h + c;
    return int32_t(h);
  }
  JavaValue Call(std::string_view method, std::span<const JavaValue> args) override {
    if (method == "length") {
      ExpectArgs(ClassName(), method, args, 0);
      return int32_t(text_.size());
    }
    if (method == "isEmpty") {
      ExpectArgs(ClassName(), method, args, 0);
      return text_.empty();
    }
    if (method == "equals") {
      ExpectArgs(ClassName(), method, args, 1);
      return Equals(args[0]);
    }
    if (method == "concat") {
      ExpectArgs(ClassName(), method, args, 1);
      return text_ + JavaBridge::ToString(args[0]);
    }
    // The base class answers toString, hashCode and equals, and throws for a name it doesn't know.
    return JavaInstance::Call(method, args);
  }

 private:
  std::string text_;
};

// ---- java.util.HashMap ----

class JavaHashMap final : public JavaInstance {
 public:
  std::string_view ClassName() const override { return "java.util.HashMap"; }
  // Gives the form {a=1, b=2}, in the order in which the keys were first put.
  std::string ToString() const override {
    std::string out = "{";
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (i) out += ", ";
      out += JavaBridge::ToString(entries_[i].first) + "=" + JavaBridge::ToString(entries_[i].second);
    }
    return out + "}";
  }
  JavaValue Call(std::string_view method, std::span<const JavaValue> args) override {
    if (method == "put") {
      ExpectArgs(ClassName(), method, args, 2);
      // A key already present keeps its place and its original key object; only the value changes,
      // and the caller gets the old one. A new key returns null.
      if (auto* e = Find(args[0])) return std::exchange(e->second, args[1]);
      entries_.emplace_back(args[0], args[1]);
      return std::monostate{};
    }
    if (method == "get") {
      ExpectArgs(ClassName(), method, args, 1);
      auto* e = Find(args[0]);
      // An absent key and a key stored with null both give null here; containsKey tells them
      // apart.
      return e ? e->second : JavaValue{};
    }
    if (method == "containsKey") {
      ExpectArgs(ClassName(), method, args, 1);
      return Find(args[0]) != nullptr;
    }
    if (method == "remove") {
      ExpectArgs(ClassName(), method, args, 1);
      // Walks the entries itself rather than through Find, because erase needs an iterator.
      for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (JavaBridge::Equals(it->first, args[0])) {
          // Moved out first, since erasing destroys the entry that holds it.
          JavaValue old = std::move(it->second);
          entries_.erase(it);
          return old;
        }
      }
      return std::monostate{};
    }
    if (method == "size") {
      ExpectArgs(ClassName(), method, args, 0);
      return int32_t(entries_.size());
    }
    if (method == "isEmpty") {
      ExpectArgs(ClassName(), method, args, 0);
      return entries_.empty();
    }
    if (method == "clear") {
      ExpectArgs(ClassName(), method, args, 0);
      entries_.clear();
      return std::monostate{};
    }
    return JavaInstance::Call(method, args);
  }

 private:
  // Linear search with the bridge's own equality, so a JavaString finds a key stored as plain
  // text, while an int 1 and a long 1 are different keys. The pointer holds until entries_ next
  // grows or shrinks.
  std::pair<JavaValue, JavaValue>* Find(const JavaValue& key) {
    for (auto& e : entries_) {
      if (JavaBridge::Equals(e.first, key)) return &e;
    }
    return nullptr;
  }
  // Insertion order; maps that cross the bridge are small.
  std::vector<std::pair<JavaValue, JavaValue>> entries_;
};

// The classes known by name, with String and HashMap present from the start. The transparent
// std::less<> lets a string_view be looked up without building a std::string.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<JavaClass>, std::less<>> classes;

  Registry() {
    JavaClass string{"java.lang.String", {}, {}, {}};
    string.construct = [](std::span<const JavaValue> args) -> std::shared_ptr<JavaInstance> {
      if (args.empty()) return std::make_shared<JavaString>(std::string{});
      // Any single argument except the null value is taken by its text, so an int 5 constructs
      // "5".
      if (args.size() == 1 && !std::holds_alternative<std::monostate>(args[0])) {
        return std::make_shared<JavaString>(JavaBridge::ToString(args[0]));
      }
      Fail("java.lang.String(...) takes no argument or one String");
    };
    string.staticMethods["valueOf"] = [](std::span<const JavaValue> args) -> JavaValue {
      ExpectArgs("java.lang.String", "valueOf", args, 1);
      return JavaBridge::ToString(args[0]);
    };
    JavaClass map{"java.util.HashMap", {}, {}, {}};
    map.construct = [](std::span<const JavaValue> args) -> std::shared_ptr<JavaInstance> {
      // HashMap() and HashMap(int initialCapacity).
      if (args.size() > 1 || (args.size() == 1 && !std::holds_alternative<int32_t>(args[0]))) {
        Fail("java.util.HashMap(...) takes no argument or an int capacity");
      }
      // The capacity is checked for its type and then dropped, as the entries live in a vector
      // that grows by itself.
      return std::make_shared<JavaHashMap>();
    };
    for (JavaClass* c : {&string, &map}) {
      // The name is copied out first, because moving the class into the map takes its name along.
      std::string name = c->name;
      classes[name] = std::make_shared<JavaClass>(std::move(*c));
    }
  }
};

// Built on first use, so a class can be registered during static initialisation whatever the order
// of the source files.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

// ---- JavaInstance ----

JavaValue JavaInstance::Call(std::string_view method, std::span<const JavaValue> args) {
  // Subclasses try their own methods first and end here for the ones that each object has. The
  // argument count is part of the match, so toString with one argument falls through to the
  // failure.
  if (method == "toString" && args.empty()) return ToString();
  if (method == "hashCode" && args.empty()) return HashCode();
  if (method == "equals" && args.size() == 1) return Equals(args[0]);
  Fail(fmt::format("{} has no method {} taking {} argument(s)", ClassName(), method, args.size()));
}

// The hash is printed as unsigned, so a value of -1 reads as ffffffff and not with a minus sign.
std::string JavaInstance::ToString() const { return fmt::format("{}@{:x}", ClassName(), uint32_t(HashCode())); }

// Identity: two separate instances differ here, even with the same content, unless a subclass
// overrides this.
bool JavaInstance::Equals(const JavaValue& other) const {
  auto* p = std::get_if<std::shared_ptr<JavaInstance>>(&other);
  return p && p->get() == this;
}

// Taken from the address, so it stays the same for the life of the object. The shift drops the low
// four bits, which alignment tends to make alike: address 0x1230 gives 0x123.
int32_t JavaInstance::HashCode() const { return int32_t(reinterpret_cast<uintptr_t>(this) >> 4); }

// ---- JavaBridge ----

void JavaBridge::RegisterClass(JavaClass cls) {
  // A class registered under a name already in use takes its place. Handles made before keep the
  // JavaClass they found, since they share ownership of it.
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::string name = cls.name;
  r.classes[name] = std::make_shared<JavaClass>(std::move(cls));
}

void JavaBridge::UnregisterClass(std::string_view name) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // Removing an unknown name does nothing. The lookup comes first because erasing by string_view
  // directly needs C++23.
  if (auto it = r.classes.find(name); it != r.classes.end()) r.classes.erase(it);
}

// Gives null for an unknown name. The returned pointer shares ownership, so the class stays usable
// after the lock is released and even after it is unregistered.
std::shared_ptr<JavaClass> JavaBridge::FindClass(std::string_view name) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.classes.find(name);
  return it == r.classes.end() ? nullptr : it->second;
}

// The callers test IsMainThread themselves before coming here, which saves them formatting the
// message on each ordinary call.
void JavaBridge::CheckThread(std::string_view what) {
  if (!IsMainThread()) Fail(fmt::format("{}: the Java bridge can only be used on the main thread", what));
}

// An object on either side decides with its own Equals, which makes the text "x" and a JavaString
// "x" equal in both orders. What is left are plain values and nulls.
bool JavaBridge::Equals(const JavaValue& a, const JavaValue& b) {
  if (auto* p = std::get_if<std::shared_ptr<JavaInstance>>(&a); p && *p) return (*p)->Equals(b);
  if (auto* p = std::get_if<std::shared_ptr<JavaInstance>>(&b); p && *p) return (*p)->Equals(a);
  // Null comes in two forms, the empty alternative and a null object pointer, and the two count as
  // equal.
  auto nullish = [](const JavaValue& v) {
    auto* p = std::get_if<std::shared_ptr<JavaInstance>>(&v);
    return std::holds_alternative<std::monostate>(v) || (p && !*p);
  };
  if (nullish(a) || nullish(b)) return nullish(a) && nullish(b);
  // The variant's own comparison looks at the alternative before the value, so int 1 and long 1
  // are not equal.
  return a == b;
}

// Text of a value as Java's string conversion would name it for null and booleans; an object gives
// its own ToString, and a null pointer reads the same as the null value.
std::string JavaBridge::ToString(const JavaValue& v) {
  struct Visit {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(int64_t l) const { return std::to_string(l); }
    std::string operator()(float f) const { return fmt::format("{}", f); }
    std::string operator()(double d) const { return fmt::format("{}", d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const std::shared_ptr<JavaInstance>& p) const { return p ? p->ToString() : "null"; }
  };
  return std::visit(Visit{}, v);
}

namespace detail {
// Always throws. A long where an int was wanted gives a message of the form "... gave a long, not
// ..." followed by the caller's own wording.
void WrongResult(std::string_view what, std::string_view expected, const JavaValue& got) {
  Fail(fmt::format("{} gave {}, not {}", what, KindOf(got), expected));
}
}  // namespace detail

// ---- AndroidJavaObject ----

AndroidJavaObject::AndroidJavaObject(std::string_view className, std::vector<JavaValue> args) : className_(className) {
  HOTFIX_CTOR(className, args);
  if (!IsMainThread()) JavaBridge::CheckThread(fmt::format("AndroidJavaObject({})", className));
  class_ = JavaBridge::FindClass(className);
  if (!class_) Fail(fmt::format("java.lang.ClassNotFoundException: {}", className));
  // A class may be registered without a construct function; it is then usable for its static
  // members but not here.
  if (!class_->construct) Fail(fmt::format("{} has no public constructor", className));
  instance_ = class_->construct(args);
  // The construct function reports failure by an exception or by a null pointer, and this turns
  // the second into the first, so a finished object from this constructor has an instance.
  if (!instance_) Fail(fmt::format("{} could not be constructed", className));
}

// Wraps an existing instance. Its class need not be registered: class_ is then null, calls on the
// instance still work, and static access throws. A null instance gives a handle with neither, the
// null reference.
AndroidJavaObject::AndroidJavaObject(std::shared_ptr<JavaInstance> instance) : instance_(std::move(instance)) {
  if (instance_) {
    className_ = std::string(instance_->ClassName());
    class_ = JavaBridge::FindClass(className_);
  }
}

// The tag picks this constructor for AndroidJavaClass. It finds the class but makes no instance,
// so static access works and CallValue throws.
AndroidJavaObject::AndroidJavaObject(ClassOnly, std::string_view className) : className_(className) {
  if (!IsMainThread()) JavaBridge::CheckThread(fmt::format("AndroidJavaClass({})", className));
  class_ = JavaBridge::FindClass(className);
  if (!class_) Fail(fmt::format("java.lang.ClassNotFoundException: {}", className));
}

// Goes straight to the instance, which picks the method by name. The registry plays no part, so
// unregistering the class later doesn't disturb existing objects.
JavaValue AndroidJavaObject::CallValue(std::string_view method, std::vector<JavaValue> args) {
  HOTFIX(CallValue, method, args);
  if (!IsMainThread()) JavaBridge::CheckThread(fmt::format("{}({}).Call({})", BridgeTypeName(), className_, method));
  if (!instance_) Fail(fmt::format("{}: {} called on a null object", BridgeTypeName(), method));
  return instance_->Call(method, args);
}

// Works on the class found when the handle was made, for an object as well as for a class handle.
JavaValue AndroidJavaObject::CallStaticValue(std::string_view method, std::vector<JavaValue> args) {
  HOTFIX(CallStaticValue, method, args);
  if (!IsMainThread()) JavaBridge::CheckThread(fmt::format("{}({}).CallStatic({})", BridgeTypeName(), className_, method));
  if (!class_) Fail(fmt::format("{}: {} called on a null object", BridgeTypeName(), method));
  auto it = class_->staticMethods.find(method);
  if (it == class_->staticMethods.end()) Fail(fmt::format("{} has no static method {}", className_, method));
  return it->second(args);
}

JavaValue AndroidJavaObject::GetStaticValue(std::string_view field) {
  HOTFIX(GetStaticValue, field);
  if (!IsMainThread()) JavaBridge::CheckThread(fmt::format("{}({}).GetStatic({})", BridgeTypeName(), className_, field));
  if (!class_) Fail(fmt::format("{}: {} read on a null object", BridgeTypeName(), field));
  auto it = class_->staticFields.find(field);
  if (it == class_->staticFields.end()) Fail(fmt::format("{} has no static field {}", className_, field));
  return it->second;
}

// Writes into the JavaClass that handles share, so others holding the same class see the new
// value.
void AndroidJavaObject::SetStaticValue(std::string_view field, JavaValue value) {
  HOTFIX(SetStaticValue, field, value);
  if (!IsMainThread()) JavaBridge::CheckThread(fmt::format("{}({}).SetStatic({})", BridgeTypeName(), className_, field));
  if (!class_) Fail(fmt::format("{}: {} written on a null object", BridgeTypeName(), field));
  auto it = class_->staticFields.find(field);
  // A field must have been registered with the class; a misspelt name throws instead of adding a
  // new one.
  if (it == class_->staticFields.end()) Fail(fmt::format("{} has no static field {}", className_, field));
  it->second = std::move(value);
}

AndroidJavaClass::AndroidJavaClass(std::string_view className) : AndroidJavaObject(ClassOnly{}, className) {
  HOTFIX_CTOR(className);
}

// ---- scripts ----

namespace {

// The script arguments from `first` on, as Java values.
std::vector<JavaValue> JavaArguments(lua_State* L, int first) {
  std::vector<JavaValue> args;
  // When nothing follows the fixed parameters, the top lies below `first` and the list stays
  // empty.
  for (int i = first, top = lua_gettop(L); i <= top; ++i) {
    JavaValue v;
    lua::Failure f;
    // The message counts from the first Java argument: with `first` at 3, a bad value at stack
    // index 4 is reported as argument 2.
    if (!lua::Stack<JavaValue>::Get(L, i, v, f)) throw AndroidJavaException(fmt::format("argument {}: {}", i - first + 1, f.message));
    args.push_back(std::move(v));
  }
  return args;
}

// Scripts call `obj:Call(method, ...)`, `cls:CallStatic(method, ...)` and construct with
// `Engine.AndroidJavaObject(className, ...)`: the Java arguments follow at this index.
constexpr int kFirstJavaArgument = 3;

}  // namespace

void AndroidJavaObject::Bind(reflect::ClassBuilder<AndroidJavaObject>& c) {
  c.Namespace("Engine").Doc(
      "A reference to a Java object. Java null is nil; booleans, numbers and strings are Lua's own; other objects "
      "are AndroidJavaObjects. Main thread only.");
  c.Constructor([](std::string_view className, lua_State* L) {
     // The lua_State is taken as a parameter so that the open-ended arguments can be read from the
     // stack here, in place of a fixed signature.
     return std::make_shared<AndroidJavaObject>(className, JavaArguments(L, kFirstJavaArgument));
   }).Params({"className", "..."}).Doc("constructs a Java object of the class with the given arguments");
  // In obj:Call(method, ...) the object is at index 1 and the method name at 2, which is why the
  // Java arguments begin at 3.
  c.Method("Call", [](AndroidJavaObject& o, std::string_view method, lua_State* L) {
     return o.CallValue(method, JavaArguments(L, kFirstJavaArgument));
   }).Params({"method", "..."}).Doc("calls a method of the object; its result (nil for void)");
  c.Method("CallStatic", [](AndroidJavaObject& o, std::string_view method, lua_State* L) {
     return o.CallStaticValue(method, JavaArguments(L, kFirstJavaArgument));
   }).Params({"method", "..."}).Doc("calls a static method of the object's class");
  c.Method("GetStatic", [](AndroidJavaObject& o, std::string_view field) { return o.GetStaticValue(field); }).Params({"field"});
  c.Method("SetStatic", [](AndroidJavaObject& o, std::string_view field, JavaValue value) {
     o.SetStaticValue(field, std::move(value));
   }).Params({"field", "value"});
  c.Property("className", &AndroidJavaObject::ClassName);
  c.Property("isNull", &AndroidJavaObject::IsNull).Doc("neither an object nor a class");
}

void AndroidJavaClass::Bind(reflect::ClassBuilder<AndroidJavaClass>& c) {
  // Binds no methods of its own; CallStatic, GetStatic and SetStatic come from the
  // AndroidJavaObject base.
  c.Namespace("Engine").Base<AndroidJavaObject>().Doc("A reference to a Java class, for its static methods and fields.");
  c.Constructor([](std::string_view className) { return std::make_shared<AndroidJavaClass>(className); }).Params({"className"});
}

}  // namespace engine

namespace engine::lua {

// Several Java kinds share one Lua type, so a round trip can change the kind: a long 5 is pushed
// as the integer 5 and read back by Get as an int, and a float comes back as a double.
void Stack<JavaValue>::Push(lua_State* L, const JavaValue& v) {
  struct Visit {
    lua_State* L;
    void operator()(std::monostate) const { lua_pushnil(L); }
    void operator()(bool b) const { lua_pushboolean(L, b); }
    void operator()(int32_t i) const { lua_pushinteger(L, i); }
    void operator()(int64_t l) const { lua_pushinteger(L, l); }
    void operator()(float f) const { lua_pushnumber(L, f); }
    void operator()(double d) const { lua_pushnumber(L, d); }
    // Pushed with its length, so text with zero bytes inside arrives whole.
    void operator()(const std::string& s) const { lua_pushlstring(L, s.data(), s.size()); }
    void operator()(const std::shared_ptr<JavaInstance>& p) const {
      if (!p) {
        lua_pushnil(L);
        return;
      }
      // Java strings are values to scripts, as they are to the bridge's own conversions.
      if (p->ClassName() == "java.lang.String") {
        std::string text = p->ToString();
        lua_pushlstring(L, text.data(), text.size());
        return;
      }
      // Each push makes a new handle. Pushing one object twice gives two AndroidJavaObjects that
      // share the same instance.
      Stack<std::shared_ptr<AndroidJavaObject>>::Push(L, std::make_shared<AndroidJavaObject>(p));
    }
  };
  std::visit(Visit{L}, v);
}

// Picks the Java kind from the Lua type of the value; strings that look like numbers stay strings.
// A missing argument counts as nil and becomes null. On failure f holds the message and out is
// left as it was.
bool Stack<JavaValue>::Get(lua_State* L, int idx, JavaValue& out, Failure& f) {
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL:
      out = std::monostate{};
      return true;
    case LUA_TBOOLEAN:
      out = bool(lua_toboolean(L, idx));
      return true;
    case LUA_TNUMBER:
      // Looks at how Lua stores the number and not at its value, so 3 is an integer while 3.0
      // becomes a double.
      if (lua_isinteger(L, idx)) {
        lua_Integer i = lua_tointeger(L, idx);
        // The smaller kind wins where it fits: 2147483647 becomes an int and 2147483648 a long.
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
          out = int32_t(i);
        } else {
          out = int64_t(i);
        }
      } else {
        out = double(lua_tonumber(L, idx));
      }
      return true;
    case LUA_TSTRING: {
      size_t n;
      // The value is already known to be a string, so this doesn't convert a number in place on
      // the stack. The length keeps embedded zero bytes.
      const char* s = lua_tolstring(L, idx, &n);
      out = std::string(s, n);
      return true;
    }
    default: {
      AndroidJavaObject* o = nullptr;
      if (!GetClassPointer<AndroidJavaObject>(L, idx, o, f, false)) {
        // Replaces the message of the class lookup, which would speak of one class, with one that
        // lists all the accepted kinds.
        f.message = Expected(L, idx, "a Java value (nil, boolean, number, string or AndroidJavaObject)");
        return false;
      }
      // A handle without an instance becomes the null value, so callers meet the same form of null
      // as for nil.
      out = o->Instance() ? JavaValue(o->Instance()) : JavaValue(std::monostate{});
      return true;
    }
  }
}

// Judges by type without converting: 0 for tables, functions and coroutines, and for userdata that
// doesn't score as an AndroidJavaObject. A positive class score is levelled to 1, the same as for
// plain values.
int Stack<JavaValue>::Score(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  if (t != LUA_TUSERDATA) return t == LUA_TTABLE || t == LUA_TFUNCTION || t == LUA_TTHREAD ? 0 : 1;
  return ScoreClass<AndroidJavaObject>(L, idx, false) ? 1 : 0;
}


namespace {
// Conversions shared by the two handle types when they are passed by value and not through a
// shared pointer.
template <class T>
struct JavaReferenceStack {
  // The script gets a copy of the handle, so the C++ value may go away afterwards; the copy refers
  // to the same Java object.
  static void Push(lua_State* L, const T& v) { Stack<std::shared_ptr<T>>::Push(L, std::make_shared<T>(v)); }
  static bool Get(lua_State* L, int idx, T& out, Failure& f) {
    T* p = nullptr;
    if (!GetClassPointer<T>(L, idx, p, f, true)) return false;
    // Null is let through by the lookup above and becomes a default-constructed handle, so out is
    // set on each successful return.
    out = p ? *p : T();
    return true;
  }
  static int Score(lua_State* L, int idx) { return ScoreClass<T>(L, idx, true); }
  static TypeDesc Describe() { return Stack<std::shared_ptr<T>>::Describe(); }
};
}  // namespace

// The specialisations for both handle types forward to the shared template, so a change in how
// handles cross to scripts belongs there.
void Stack<AndroidJavaObject>::Push(lua_State* L, const AndroidJavaObject& v) { JavaReferenceStack<AndroidJavaObject>::Push(L, v); }
bool Stack<AndroidJavaObject>::Get(lua_State* L, int idx, AndroidJavaObject& out, Failure& f) {
  return JavaReferenceStack<AndroidJavaObject>::Get(L, idx, out, f);
}
int Stack<AndroidJavaObject>::Score(lua_State* L, int idx) { return JavaReferenceStack<AndroidJavaObject>::Score(L, idx); }
TypeDesc Stack<AndroidJavaObject>::Describe() { return JavaReferenceStack<AndroidJavaObject>::Describe(); }

void Stack<AndroidJavaClass>::Push(lua_State* L, const AndroidJavaClass& v) { JavaReferenceStack<AndroidJavaClass>::Push(L, v); }
bool Stack<AndroidJavaClass>::Get(lua_State* L, int idx, AndroidJavaClass& out, Failure& f) {
  return JavaReferenceStack<AndroidJavaClass>::Get(L, idx, out, f);
}
int Stack<AndroidJavaClass>::Score(lua_State* L, int idx) { return JavaReferenceStack<AndroidJavaClass>::Score(L, idx); }
TypeDesc Stack<AndroidJavaClass>::Describe() { return JavaReferenceStack<AndroidJavaClass>::Describe(); }

}  // namespace engine::lua
