// State behaviour classes written in Lua:
//
//   local Blink = {}                   -- a class: its functions and default field values
//   function Blink:OnStateEnter(animator, stateInfo, layerIndex) ... end
//   function Blink:OnStateUpdate(animator, stateInfo, layerIndex) ... end
//   function Blink:OnStateExit(animator, stateInfo, layerIndex) ... end
//   Engine.StateBehaviour.Register("Blink", Blink)
//
// Each animator whose controller names "Blink" on a state gets its own instance: a table
// holding the controller's field values, whose metatable is the class (its __index is
// set to the class itself when the class has none). A callback the class lacks is not
// called; one that fails is logged like a failing chunk. Classes belong to the engine
// that was current when they were registered; once their Lua machine is closed, their
// instances do nothing.

#include <lua.hpp>

#include <fmt/format.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/lua/Function.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

namespace {

class ScriptStateBehaviour final : public StateBehaviour {
 public:
  explicit ScriptStateBehaviour(lua::Function dispatch) : dispatch_(std::move(dispatch)) {}

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& info, int layer) override {
    Call("OnStateEnter", animator, info, layer);
  }
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& info, int layer) override {
    Call("OnStateUpdate", animator, info, layer);
  }
  void OnStateExit(Animator& animator, const AnimatorStateInfo& info, int layer) override {
    Call("OnStateExit", animator, info, layer);
  }

 private:
  void Call(std::string_view method, Animator& animator, const AnimatorStateInfo& info, int layer) {
    if (!dispatch_.Alive()) return;
    auto r = dispatch_.TryCall<void>(method, &animator, info, layer);
    if (r.error) lua::LogScriptError(*r.error);
  }
  lua::Function dispatch_;  // (method, animator, info, layer): calls instance[method] when it is a function
};

// Upvalue 1: the instance. Arguments: the method's name, then the callback's own.
int Dispatch(lua_State* L) {
  lua_settop(L, 4);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  lua_gettable(L, 5);
  if (lua_type(L, -1) != LUA_TFUNCTION) return 0;
  lua_pushvalue(L, 5);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 3);
  lua_pushvalue(L, 4);
  lua_call(L, 4, 0);
  return 0;
}

// Upvalue 1: the class. Argument: a table of field values, or nil. Answers the new
// instance's dispatcher.
int NewInstance(lua_State* L) {
  lua_settop(L, 1);
  lua_newtable(L);
  if (lua_istable(L, 1)) {
    lua_pushnil(L);
    while (lua_next(L, 1)) {
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, 2);
    }
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_setmetatable(L, 2);
  lua_pushcclosure(L, &Dispatch, 1);
  return 1;
}

// The C++ side of Register, with the class's instance maker at `maker`. Leaves a
// message and answers false on failure; no C++ object outlives it, so the caller can
// raise the message as a Lua error.
bool AddClass(lua_State* L, std::string_view name, int maker) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    lua_pushstring(L, "Engine.StateBehaviour.Register: no engine is running");
    return false;
  }
  lua::Function make = lua::Function::FromStack(L, maker);
  Status added = engine->System<AnimatorSystem>().AddScriptBehaviour(
      std::string(name), [make](const reflect::ValueMap& fields, std::string& error) -> std::shared_ptr<StateBehaviour> {
        if (!make.Alive()) {
          error = "the Lua machine that registered the class was closed";
          return nullptr;
        }
        auto r = make.TryCall<lua::Function>(reflect::Value(fields));
        if (r.error) {
          error = r.error->message;
          return nullptr;
        }
        return std::make_shared<ScriptStateBehaviour>(std::move(*r.value));
      });
  if (!added) {
    const std::string message = "Engine.StateBehaviour.Register: " + added.Error();
    lua_pushlstring(L, message.data(), message.size());
    return false;
  }
  return true;
}

int Register(lua_State* L) {
  size_t length = 0;
  const char* name = luaL_checklstring(L, 1, &length);
  luaL_checktype(L, 2, LUA_TTABLE);
  if (length == 0) return luaL_argerror(L, 1, "a class name must not be empty");
  lua_settop(L, 2);
  if (lua_getfield(L, 2, "__index") == LUA_TNIL) {
    lua_pushvalue(L, 2);
    lua_setfield(L, 2, "__index");
  }
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  lua_pushcclosure(L, &NewInstance, 1);
  if (!AddClass(L, std::string_view(name, length), 3)) return lua_error(L);
  return 0;
}

}  // namespace

void StateBehaviour::Bind(reflect::ClassBuilder<StateBehaviour>& c) {
  c.Namespace("Engine").Doc(
      "A behaviour on a state of an animator controller, called when the state is entered, updated and left. "
      "Host classes derive from it; scripts register Lua classes with Register.");
  c.Raw("Register", &Register, true)
      .Params({"name", "class"})
      .Doc("registers a Lua class of state behaviours (a table with OnStateEnter, OnStateUpdate and OnStateExit, "
           "each (self, animator, stateInfo, layerIndex), and default field values) under a name the "
           "controllers use; replaces a script class of that name");
}

}  // namespace engine
