// The binding's runtime: boxes and the identity cache, self resolution, error messages,
// overload choice, protected calls with tracebacks, and Functions.

#include <algorithm>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/hotfix/Replacement.h"
#include "engine/lua/BindingState.h"
#include "engine/lua/Containers.h"
#include "engine/lua/Function.h"
#include "engine/lua/Invoke.h"
#include "engine/lua/Stack.h"
#include "engine/reflect/Registry.h"

namespace engine::lua {

using reflect::Registry;
using reflect::TypeId;
using reflect::TypeInfo;

// ---- types ----

bool IsA(TypeId type, TypeId base) { return Registry::Get().IsA(type, base); }

// Unknown and unregistered types give "?", so messages can be built without a null test. The
// pointer refers to the registry's own string.
const char* TypeName(TypeId type) {
  const TypeInfo* t = Registry::Get().ById(type);
  return t && t->registered ? t->fullName.c_str() : "?";
}

std::string DestroyedMessage(TypeId type) { return fmt::format("{} was destroyed", TypeName(type)); }

// Names a value for error messages: a box by its registered type, a number as integer or float,
// and a table as "class" when the type table maps it to a descriptor.
std::string TypeNameAt(lua_State* L, int idx) {
  if (Box* b = ToBox(L, idx)) return TypeName(b->type);
  if (lua_type(L, idx) == LUA_TNUMBER) return lua_isinteger(L, idx) ? "integer" : "number";
  if (lua_type(L, idx) == LUA_TTABLE) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, StateOf(L).typeTableRef);
    lua_pushvalue(L, idx);
    bool isClass = lua_rawget(L, -2) == LUA_TLIGHTUSERDATA;
    lua_pop(L, 2);
    if (isClass) return "class";
  }
  return luaL_typename(L, idx);
}

std::string TableKeyName(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    // Strings and numbers are kept apart because lua_tolstring turns a number into a string in
    // place, which would upset a lua_next walk over the table.
    case LUA_TSTRING: {
      size_t n;
      const char* s = lua_tolstring(L, idx, &n);  // already a string: nothing changes
      return fmt::format("'{}'", std::string_view(s, n));
    }
    case LUA_TNUMBER:
      return lua_isinteger(L, idx) ? fmt::format("{}", lua_tointeger(L, idx)) : fmt::format("{}", lua_tonumber(L, idx));
    case LUA_TBOOLEAN: return lua_toboolean(L, idx) ? "true" : "false";
    default: return fmt::format("of type {}", TypeNameAt(L, idx));
  }
}

// The registered type an engine object shows as: its own class, else the static type.
static TypeId ObjectType(const Object& o, TypeId staticType) {
  // Tries the dynamic class, then the static type, then Object. The first two count only if
  // registered with a fromObject conversion, which ResolveSelf needs later.
  const Registry& r = Registry::Get();
  const TypeInfo* t = r.ByCpp(typeid(o));
  if (t && t->registered && t->fromObject) return t->id;
  const TypeInfo* s = r.ById(staticType);
  if (s && s->registered && s->fromObject) return staticType;
  const TypeInfo* base = r.ByCpp(typeid(Object));
  return base ? base->id : staticType;
}

// Compares v with each integer constant of the type; a type the registry does not know has no
// valid values.
bool IsEnumValue(const std::type_info& type, lua_Integer v) {
  const TypeInfo* t = Registry::Get().ByCpp(type);
  if (!t) return false;
  for (const auto& [name, value] : t->constants) {
    if (const int64_t* i = value.Get<int64_t>(); i && *i == v) return true;
  }
  return false;
}

// ---- boxes ----

void PushObject(lua_State* L, const Object* object, TypeId staticType) {
  if (!object) {
    lua_pushnil(L);
    return;
  }
  BindingState& st = StateOf(L);
  const TypeId type = ObjectType(*object, staticType);
  // Keyed by the object's id, so pushing one object again finds the same userdata and Lua's == and
  // table keys work by identity.
  const lua_Integer key = lua_Integer(object->Id().Packed());
  lua_rawgeti(L, LUA_REGISTRYINDEX, st.cacheRef);
  if (lua_rawgeti(L, -1, key) == LUA_TUSERDATA) {
    auto* b = static_cast<HandleBox*>(lua_touserdata(L, -1));
    // The metatable must change together with the type, or the box would offer the members of one
    // class and be checked as another.
    if (b->type != type) {
      // First seen while its constructor ran (as a base class): show it as what it is now.
      b->type = type;
      PushMetatable(L, type);
      lua_setmetatable(L, -2);
    }
    // Takes the cache table out from under the box, so exactly one value is left on the stack.
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  auto* b = static_cast<HandleBox*>(lua_newuserdatauv(L, sizeof(HandleBox), 0));
  b->type = type;
  b->magic = kBoxMagic;
  // The box stores the id, not the address. Each use resolves it again, which is how a destroyed
  // object is noticed.
  b->id = object->Id();
  PushMetatable(L, type);
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  // The stack holds the cache, the box and a copy of the box, so the cache is at -3.
  lua_rawseti(L, -3, key);
  lua_remove(L, -2);
}

void PushPointer(lua_State* L, void* ptr, TypeId type, std::shared_ptr<void> owner) {
  if (!ptr) {
    lua_pushnil(L);
    return;
  }
  BindingState& st = StateOf(L);
  // Pointers share the identity cache with objects but use light userdata keys, which cannot
  // collide with the integer ids.
  lua_rawgeti(L, LUA_REGISTRYINDEX, st.cacheRef);
  lua_pushlightuserdata(L, ptr);
  if (lua_rawget(L, -2) == LUA_TUSERDATA) {
    auto* b = static_cast<PointerBox*>(lua_touserdata(L, -1));
    // Changes the type only towards a more derived one: an address first pushed as a base becomes
    // the derived class, while a later push as the base leaves it alone.
    if (b->type != type && IsA(type, b->type)) {
      b->type = type;
      PushMetatable(L, type);
      lua_setmetatable(L, -2);
    }
    // A box made without an owner gains one as soon as a push brings it; an owner it already has
    // stays.
    if (!b->owner && owner) b->owner = std::move(owner);
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  auto* b = static_cast<PointerBox*>(lua_newuserdatauv(L, sizeof(PointerBox), 0));
  // Lua's memory is raw, so the shared_ptr inside must be constructed before it is assigned. The
  // metatable goes on only when the box is complete.
  new (b) PointerBox{};
  b->type = type;
  b->magic = kBoxMagic;
  b->ptr = ptr;
  b->owner = std::move(owner);
  PushMetatable(L, type);
  lua_setmetatable(L, -2);
  lua_pushlightuserdata(L, ptr);
  lua_pushvalue(L, -2);
  // The key and the copy lie above the box, which puts the cache at -4.
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

// First half of making a value: size covers the header as well, and the caller constructs the
// value behind it before calling FinishValueBox. Until then the type is 0 and there is no
// metatable.
void* NewValueBox(lua_State* L, size_t size) {
  void* p = lua_newuserdatauv(L, size, 0);
  Box* b = static_cast<Box*>(p);
  b->type = 0;
  b->magic = kBoxMagic;
  return p;
}

// Expects the box from NewValueBox on top of the stack, with its value already constructed.
void FinishValueBox(lua_State* L, TypeId type) {
  static_cast<Box*>(lua_touserdata(L, -1))->type = type;
  PushMetatable(L, type);
  lua_setmetatable(L, -2);
}

// The quick way to a C++ self: it returns null for every failure without saying why. SelfFor does
// the same job with a message.
void* ResolveSelf(lua_State* L, int idx, const TypeInfo& decl) {
  void* p = lua_touserdata(L, idx);
  if (!p) return nullptr;
  const uint64_t header = HeaderOf(p);
  // The header holds the magic word in its upper 32 bits and the type id in the lower. One
  // comparison settles the exact class, and only a mismatch pays for the search through the bases.
  if (header != BoxWord(decl.id)) {
    // A derived class's object: the box is ours when the magic word matches.
    if (uint32_t(header >> 32) != kBoxMagic || !IsA(reflect::TypeId(header), decl.id) || lua_type(L, idx) != LUA_TUSERDATA) {
      return nullptr;
    }
  }
  Box* b = static_cast<Box*>(p);
  switch (decl.holding) {
    case reflect::Holding::Handle: {
      Object* o = Object::Resolve(static_cast<HandleBox*>(b)->id);
      // Null when the object has been destroyed since it was boxed.
      return o ? decl.fromObject(o) : nullptr;
    }
    case reflect::Holding::Value:
      // A value lies directly behind the header; only the exact type is accepted.
      return b->type == decl.id ? reinterpret_cast<char*>(b) + sizeof(Box) : nullptr;
    case reflect::Holding::Shared:
    case reflect::Holding::Unowned:
    case reflect::Holding::Static: {
      void* ptr = static_cast<PointerBox*>(b)->ptr;
      if (b->type == decl.id) return ptr;
      const Registry& r = Registry::Get();
      // A base part may lie at another address than the derived object, so the pointer is
      // converted by the registry, not merely cast.
      return r.Upcast(ptr, *r.ById(b->type), decl);
    }
    default:
      return nullptr;
  }
}

void* SelfFor(lua_State* L, int idx, const TypeInfo& decl, Failure& f) {
  Box* b = ToBox(L, idx);
  // The type is tested before the object's life, so a wrong type and a destroyed object get
  // different messages.
  if (!b || !IsA(b->type, decl.id)) {
    f.message = Expected(L, idx, decl.fullName);
    return nullptr;
  }
  switch (decl.holding) {
    case reflect::Holding::Handle: {
      Object* o = Object::Resolve(static_cast<HandleBox*>(b)->id);
      if (!o) {
        // Names the box's own class, which may be more derived than the one that declares the
        // member.
        f.message = DestroyedMessage(b->type);
        return nullptr;
      }
      return decl.fromObject(o);
    }
    case reflect::Holding::Value:
      return reinterpret_cast<char*>(b) + sizeof(Box);
    case reflect::Holding::Shared:
    case reflect::Holding::Unowned:
    case reflect::Holding::Static: {
      const Registry& r = Registry::Get();
      return r.Upcast(static_cast<PointerBox*>(b)->ptr, *r.ById(b->type), decl);
    }
    default:
      f.message = Expected(L, idx, decl.fullName);
      return nullptr;
  }
}

// ---- errors ----

static std::string MemberName(const reflect::Overload& ov) {
  const reflect::Member* m = ov.member;
  if (!m) return "?";
  // Members made by RegisterSite are given an ownerId but no owner, so their class is looked up by
  // id.
  const char* cls = m->owner ? m->owner->name.c_str() : TypeName(m->ownerId);
  if (m->kind == reflect::MemberKind::Constructor) return cls;
  return fmt::format("{}.{}", cls, m->name);
}

// Leaves the message, with the script position in front, on the stack and returns -1. Raising is
// left to the caller, once its C++ objects are gone.
static int PushWhere(lua_State* L, const std::string& text) {
  luaL_where(L, 1);
  lua_pushlstring(L, text.data(), text.size());
  lua_concat(L, 2);
  return -1;
}

int ArgumentError(lua_State* L, const reflect::Overload& ov, int luaIndex, const Failure& f) {
  std::string text;
  if (ov.instance && luaIndex == ov.firstArg) {
    text = fmt::format("bad self to '{}' ({})", MemberName(ov), f.message);
  } else {
    // Self is not counted as an argument. With firstArg = 1, index 3 is argument 2 of an instance
    // method but argument 3 of a static one.
    int n = ov.instance ? luaIndex - ov.firstArg : luaIndex - ov.firstArg + 1;
    text = fmt::format("bad argument #{} to '{}' ({})", n, MemberName(ov), f.message);
  }
  return PushWhere(L, text);
}

int ExceptionError(lua_State* L, const reflect::Overload& ov) {
  std::string text;
  try {
    // Throws the current exception again to learn its type, so this may only be called from inside
    // a catch block; elsewhere the program would terminate.
    throw;
  } catch (const ScriptError& e) {
    text = e.Traceback().empty() ? e.Message() : e.Message() + "\n" + e.Traceback();
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    text = "unknown C++ exception";
  }
  return PushWhere(L, fmt::format("{}: {}", MemberName(ov), text));
}

void BadReplacementResult(const reflect::Overload& ov, const Failure& f) {
  Log::Errorf("{} exception : the replacement of '{}' gave an unusable result: {}", kBindingName, MemberName(ov), f.message);
}

// The traceback is passed twice: as part of the text and as a separate argument to the log.
void LogScriptError(const CallError& e) {
  Log::Write(LogType::Error, fmt::format("{} exception : {}\n {}", kBindingName, e.message, e.traceback), e.traceback);
}

// ---- protected calls ----

int Traceback(lua_State* L) {
  // Runs as the message handler, while the failed call's frames still exist. An error object that
  // is no string is replaced by its __tostring text or by a description of its type.
  if (lua_type(L, 1) != LUA_TSTRING) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
      lua_replace(L, 1);
    } else {
      lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
      lua_replace(L, 1);
    }
  }
  luaL_traceback(L, L, nullptr, 1);
  size_t n;
  const char* s = lua_tolstring(L, -1, &n);
  // A handler can return only one value, so the traceback travels in the binding state until
  // TakeError collects it.
  StateOf(L).traceback.assign(s, n);
  lua_pop(L, 1);
  lua_settop(L, 1);
  return 1;
}

// Pops the error message and moves it, with the saved traceback, into *error; a null error
// discards both.
void TakeError(lua_State* L, std::optional<CallError>* error) {
  if (error) {
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    *error = CallError{s ? std::string(s, n) : std::string("(error object is not a string)"), std::move(StateOf(L).traceback)};
  }
  // Lua does not run the handler for memory errors; without this, such an error would be reported
  // with the traceback of an earlier one.
  StateOf(L).traceback.clear();
  lua_pop(L, 1);
}

int ProtectedCallElsewhere(lua_State* L, int nargs, int nresults, std::optional<CallError>* error) {
  // Index of the function: with a top of 5 and 2 arguments it is 3. The handler is inserted there
  // and moves the function to 4; removing it afterwards lets the results start at 3.
  int base = lua_gettop(L) - nargs;
  lua_pushcfunction(L, Traceback);
  lua_insert(L, base);
  int status = lua_pcall(L, nargs, nresults, base);
  lua_remove(L, base);
  if (status != LUA_OK) TakeError(L, error);
  return status;
}

// ---- overloads ----

static std::string ParamList(const reflect::Overload& ov) {
  std::string s = "(";
  for (size_t i = 0; i < ov.params.size(); ++i) {
    if (i) s += ", ";
    s += Registry::Get().ScriptName(ov.params[i]);
  }
  return s + ")";
}

// Builds text such as "no overload of 'A.F' takes (string); it takes (integer) or (number,
// number)". The member must have at least one overload.
static int NoOverload(lua_State* L, const reflect::Member& m, int first, int count) {
  std::string given = "(";
  for (int i = 0; i < count; ++i) {
    if (i) given += ", ";
    given += TypeNameAt(L, first + i);
  }
  given += ")";
  std::string takes;
  for (const auto& ov : m.overloads) {
    if (!takes.empty()) takes += " or ";
    takes += ParamList(*ov);
  }
  return PushWhere(L, fmt::format("no overload of '{}' takes {}; it takes {}", MemberName(*m.overloads.front()), given, takes));
}

namespace {

// Returns the overload with the highest score, or null when none fits. In a tie the one registered
// first wins, since a later one must score strictly higher.
template <class Range>
const reflect::Overload* ChooseFrom(lua_State* L, const Range& overloads, int first) {
  for (int trimmed = 0;; ++trimmed) {
    const reflect::Overload* best = nullptr;
    int bestScore = 0;
    bool anyArgs = false;
    for (const auto& p : overloads) {
      // Serves both kinds of range: a member's unique_ptrs and the plain pointers of a slot's
      // originals.
      const reflect::Overload* ov = &*p;
      // Self is not scored: for an instance overload the arguments start one index later.
      const int from = first + (ov->instance ? 1 : 0);
      // Trimming lowers only the count passed to score; the nils stay on the stack.
      const int count = std::max(0, lua_gettop(L) - from + 1) - trimmed;
      if (count < 0) continue;
      anyArgs = anyArgs || count > 0;
      int s = ov->score(L, *ov, from, count);
      if (s > bestScore) {
        best = ov;
        bestScore = s;
      }
    }
    // Nils are dropped only after all the overloads have refused the full list, so one that
    // accepts the nil is preferred.
    if (best) return best;
    // f(a, nil) may mean f(a): drop trailing nils one by one.
    if (!anyArgs || lua_type(L, lua_gettop(L) - trimmed) != LUA_TNIL) return nullptr;
  }
}

int ChooseAndRun(lua_State* L, const reflect::Member& m) {
  // A constructor's arguments start at index 2, those of other members at 1.
  const int first = m.kind == reflect::MemberKind::Constructor ? 2 : 1;
  const reflect::Overload* best = ChooseFrom(L, m.overloads, first);
  if (!best) {
    const int argsFrom = first + (m.overloads.front()->instance ? 1 : 0);
    return NoOverload(L, m, argsFrom, std::max(0, lua_gettop(L) - argsFrom + 1));
  }
  return best->run(L, *best, first);
}

}  // namespace

const reflect::Overload* ChooseOverload(lua_State* L, const std::vector<const reflect::Overload*>& overloads, int first) {
  return ChooseFrom(L, overloads, first);
}

int CallOverloads(lua_State* L) {
  const auto* m = static_cast<const reflect::Member*>(lua_touserdata(L, lua_upvalueindex(1)));
  int n = ChooseAndRun(L, *m);
  // The error is raised only here: lua_error may leave by longjmp, which skips destructors, and by
  // now the helpers that own strings have returned.
  if (n < 0) return lua_error(L);
  return n;
}

// Returns 1 with the results on top of the stack, 0 when there is no live replacement or it could
// not be completed, and -1 when the slot may not be used from this thread or machine.
int RunBindingReplacement(lua_State* L, hotfix::Slot& slot, const reflect::Overload&, int first, int results) {
  // Must come before Running, whose constructor already changes the slot.
  if (!IsMainThread()) return -1;  // a slot is main-thread state
  hotfix::Running run(slot);
  const hotfix::Replacement* rep = run.Get();
  if (!rep || !rep->fn.Alive()) return 0;
  if (rep->fn.State() != StateOf(L).L) return -1;  // another machine's function
  int top = lua_gettop(L);
  int nargs = std::max(0, top - first + 1);
  if (!lua_checkstack(L, nargs + 4)) return 0;
  rep->fn.Push(L);
  // The arguments are copied, not moved, so the originals are still in place after a return of 0.
  for (int i = first; i <= top; ++i) lua_pushvalue(L, i);
  CallError e;
  if (ProtectedCall(L, nargs, results, &e) != LUA_OK) {
    // A failing replacement is logged and does not raise an error in the calling script.
    hotfix::LogFailure(slot, e);
    return 0;
  }
  return 1;
}

// ---- functions ----

FunctionRef::~FunctionRef() {
  if (!link) return;
  // The lock guards live, L and the deferred list, which functions released on other threads also
  // touch.
  std::lock_guard lock(link->mutex);
  link->live.erase(this);
  // With the machine gone there is no registry left to clean up.
  if (!link->L || ref == LUA_NOREF) return;
  if (std::this_thread::get_id() == link->thread) {
    luaL_unref(link->L, LUA_REGISTRYINDEX, ref);
  } else {
    // Another thread must not touch the Lua state, so the reference is only queued for release.
    link->deferredUnrefs.push_back(ref);
  }
}

// Anything but a function gives an empty Function, not an error.
Function Function::FromStack(lua_State* L, int idx) {
  Function f;
  if (lua_type(L, idx) != LUA_TFUNCTION) return f;
  BindingState& st = StateOf(L);
  auto ref = std::make_shared<FunctionRef>();
  ref->link = st.link;
  // luaL_ref gives a new number each time, even for the same function, so the address is kept as
  // well to identify it.
  ref->identity = lua_topointer(L, idx);
  lua_pushvalue(L, idx);
  ref->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  {
    std::lock_guard lock(st.link->mutex);
    st.link->live.insert(ref.get());
  }
  f.ref_ = std::move(ref);
  return f;
}


// ---- type descriptors and dynamic values ----

void Stack<const TypeInfo*>::Push(lua_State* L, const TypeInfo* t) {
  if (!t) {
    lua_pushnil(L);
    return;
  }
  PushClassTable(L, t->id);
}

bool Stack<const TypeInfo*>::Get(lua_State* L, int idx, const TypeInfo*& out, Failure& f) {
  idx = lua_absindex(L, idx);  // a relative index would move with the pushes below
  if (lua_type(L, idx) == LUA_TTABLE) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, StateOf(L).typeTableRef);
    lua_pushvalue(L, idx);
    lua_rawget(L, -2);
    // Null for a table that is not in the type table, since lua_touserdata returns null for nil.
    out = static_cast<const TypeInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    if (out) return true;
  }
  f.message = Expected(L, idx, "a type (a class table or a member of Engine.Types)");
  return false;
}

int Stack<const TypeInfo*>::Score(lua_State* L, int idx) {
  const TypeInfo* t = nullptr;
  Failure f;
  // The failure message is dropped, as scoring only asks whether the value fits.
  return Get(L, idx, t, f) ? 3 : 0;
}

void Stack<reflect::Value>::Push(lua_State* L, const reflect::Value& v) {
  using namespace reflect;
  struct Visitor {
    lua_State* L;
    void operator()(std::monostate) const { lua_pushnil(L); }
    void operator()(bool b) const { lua_pushboolean(L, b); }
    void operator()(int64_t i) const { lua_pushinteger(L, i); }
    void operator()(double d) const { lua_pushnumber(L, d); }
    void operator()(const std::string& s) const { lua_pushlstring(L, s.data(), s.size()); }
    void operator()(Vector2 x) const { Stack<Vector2>::Push(L, x); }
    void operator()(Vector3 x) const { Stack<Vector3>::Push(L, x); }
    void operator()(Vector4 x) const { Stack<Vector4>::Push(L, x); }
    void operator()(Quaternion x) const { Stack<Quaternion>::Push(L, x); }
    void operator()(Color x) const { Stack<Color>::Push(L, x); }
    void operator()(Rect x) const { Stack<Rect>::Push(L, x); }
    void operator()(const ObjectRef& o) const {
      // An id takes precedence over a pointer. If its object has been destroyed, Resolve gives
      // null and the script sees nil. The static type 0 leaves the choice to the object's own
      // class.
      if (!o.id.IsNull()) {
        PushObject(L, Object::Resolve(o.id), 0);
      } else if (o.type) {
        PushPointer(L, o.ptr, o.type->id, o.shared);
      } else {
        lua_pushnil(L);
      }
    }
    // Nested lists and maps hold a table and an item per level. lua_checkstack fails only
    // past Lua's own stack limit (a third of a million levels, beyond the C stack) or when
    // memory runs out (fatal, see Machine.cpp).
    void operator()(const ValueList& l) const {
      lua_checkstack(L, 3);
      lua_createtable(L, int(l.size()), 0);
      for (size_t i = 0; i < l.size(); ++i) {
        Stack<Value>::Push(L, l[i]);
        // Lua lists start at 1, so item 0 goes to index 1.
        lua_rawseti(L, -2, lua_Integer(i + 1));
      }
    }
    void operator()(const ValueMap& m) const {
      lua_checkstack(L, 3);
      lua_createtable(L, 0, int(m.size()));
      for (const auto& [k, item] : m) {
        lua_pushlstring(L, k.data(), k.size());
        Stack<Value>::Push(L, item);
        lua_rawset(L, -3);
      }
    }
  };
  std::visit(Visitor{L}, v.Raw());
}

// How deep tables may nest in a dynamic value: a table that contains itself stops here
// instead of exhausting the C stack.
constexpr int kMaxValueDepth = 100;

static bool GetValue(lua_State* L, int idx, reflect::Value& out, Failure& f, int depth);

bool Stack<reflect::Value>::Get(lua_State* L, int idx, reflect::Value& out, Failure& f) { return GetValue(L, idx, out, f, 0); }

static bool GetValue(lua_State* L, int idx, reflect::Value& out, Failure& f, int depth) {
  using namespace reflect;
  // The pushes below would shift a relative index; recursive calls pass -1.
  idx = lua_absindex(L, idx);
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL: out = Value(); return true;
    case LUA_TBOOLEAN: out = Value(bool(lua_toboolean(L, idx))); return true;
    case LUA_TNUMBER:
      // Keeps integers and floats apart, so 1 and 1.0 come back to Lua as what they were.
      out = lua_isinteger(L, idx) ? Value(int64_t(lua_tointeger(L, idx))) : Value(double(lua_tonumber(L, idx)));
      return true;
    case LUA_TSTRING: {
      size_t n;
      const char* s = lua_tolstring(L, idx, &n);
      out = Value(std::string(s, n));
      return true;
    }
    case LUA_TUSERDATA: {
      Box* b = ToBox(L, idx);
      // Userdata that is not one of the binding's boxes ends in the message at the bottom.
      if (!b) break;
      const TypeInfo* t = Registry::Get().ById(b->type);
      if (!t) break;
      if (t->holding == Holding::Handle) {
        out = Value(ObjectRef::Handle(static_cast<HandleBox*>(b)->id));
        return true;
      }
      if (t->holding == Holding::Shared || t->holding == Holding::Unowned) {
        auto* p = static_cast<PointerBox*>(b);
        // Carries the owner along, so a shared object stays alive while the value exists; for an
        // unowned one the owner may be empty.
        out = Value(ObjectRef::Shared(t, p->owner, p->ptr));
        return true;
      }
      // Values lie behind the header. Only the six math types tested here have a value form; other
      // boxed values are refused.
      const void* v = reinterpret_cast<const char*>(b) + sizeof(Box);
      if (b->type == reflect::TypeTag<Vector2>::id) out = Value(*static_cast<const Vector2*>(v));
      else if (b->type == reflect::TypeTag<Vector3>::id) out = Value(*static_cast<const Vector3*>(v));
      else if (b->type == reflect::TypeTag<Vector4>::id) out = Value(*static_cast<const Vector4*>(v));
      else if (b->type == reflect::TypeTag<Quaternion>::id) out = Value(*static_cast<const Quaternion*>(v));
      else if (b->type == reflect::TypeTag<Color>::id) out = Value(*static_cast<const Color*>(v));
      else if (b->type == reflect::TypeTag<Rect>::id) out = Value(*static_cast<const Rect*>(v));
      else break;
      return true;
    }
    case LUA_TTABLE: {
      // The outermost table has depth 0, so 100 levels are read and the next one fails.
      if (depth >= kMaxValueDepth) {
        f.message = fmt::format("tables nested deeper than {} levels (a table that contains itself?) have no value form",
                                kMaxValueDepth);
        return false;
      }
      // Each level holds a key and a value on the stack: make room without raising.
      if (!lua_checkstack(L, 4)) {
        f.message = "no stack space left to read the table";
        return false;
      }
      // The raw length and lua_next ignore metamethods, so reading a table runs no script code.
      lua_Integer n = lua_Integer(lua_rawlen(L, idx));
      size_t pairs = 0;
      lua_pushnil(L);
      while (lua_next(L, idx)) {
        ++pairs;
        lua_pop(L, 1);
      }
      // A table is a list when its length equals its number of pairs: {1, 2, 3} has 3 and 3. {1,
      // 2, x = 3} has 2 and 3 and is then refused for its number keys. An empty table becomes an
      // empty map.
      if (n > 0 && size_t(n) == pairs) {
        ValueList l;
        for (lua_Integer i = 1; i <= n; ++i) {
          lua_rawgeti(L, idx, i);
          Value item;
          bool ok = GetValue(L, -1, item, f, depth + 1);
          lua_pop(L, 1);
          // The item is already popped, so the stack is balanced on failure too; out is left
          // unchanged.
          if (!ok) return false;
          l.push_back(std::move(item));
        }
        out = Value(std::move(l));
        return true;
      }
      ValueMap m;
      lua_pushnil(L);
      while (lua_next(L, idx)) {
        if (lua_type(L, -2) != LUA_TSTRING) {
          f.message = fmt::format("a table with keys other than strings has no value form (key {})", TableKeyName(L, -2));
          // Drops both the key and the value, as the walk is abandoned.
          lua_pop(L, 2);
          return false;
        }
        Value item;
        if (!GetValue(L, -1, item, f, depth + 1)) {
          lua_pop(L, 2);
          return false;
        }
        m.emplace_back(lua_tostring(L, -2), std::move(item));
        // Drops only the value: lua_next needs the key to find the next pair.
        lua_pop(L, 1);
      }
      // lua_next gives no fixed order; sorting by key makes tables with equal contents give the
      // same sequence.
      std::sort(m.begin(), m.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      out = Value(std::move(m));
      return true;
    }
    default: break;
  }
  f.message = fmt::format("{} has no value form", TypeNameAt(L, idx));
  return false;
}

}  // namespace engine::lua
