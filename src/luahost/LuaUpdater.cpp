/*
 * Caches three script globals as typed callables and runs each from the matching engine callback.
 * OnInit hands over to Restart, which fills the cache; the callbacks test their callable and call
 * it, and OnDispose empties all three, so a component not yet initialised or already disposed
 * stays silent. As the globals are looked up only in Restart, a script that later assigns a new
 * function to one of them needs another Restart for it to be used.
 */
#include "luahost/LuaUpdater.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/Logger.h"

using services::Logger;

namespace luahost {

namespace {

void LogFailure(const char* prefix, const engine::lua::CallError& e) {
  Logger::LogError(std::string(prefix) + e.message + "\n" + e.traceback);
}

}  // namespace

LuaUpdater::LuaUpdater() { HOTFIX_CTOR(); }

void LuaUpdater::OnInit(engine::lua::Machine& luaEnv) {
  HOTFIX(OnInit, luaEnv);
  Restart(luaEnv);
}

void LuaUpdater::Restart(engine::lua::Machine& luaEnv) {
  HOTFIX(Restart, luaEnv);
  luaUpdate = luaEnv.Global<void(float, float)>("Update");
  luaLateUpdate = luaEnv.Global<void()>("LateUpdate");
  luaFixedUpdate = luaEnv.Global<void(float)>("FixedUpdate");
}

void LuaUpdater::OnDispose() {
  HOTFIX(OnDispose);
  luaUpdate = {};
  luaLateUpdate = {};
  luaFixedUpdate = {};
}

void LuaUpdater::Update() {
  HOTFIX(Update);
  if (!luaUpdate) return;
  // The callable is kept after an error, so a script that fails in every frame also logs in every
  // frame.
  auto r = luaUpdate.TryCall(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());
  if (r.error) LogFailure("luaUpdate err : ", *r.error);
}

void LuaUpdater::LateUpdate() {
  HOTFIX(LateUpdate);
  if (!luaLateUpdate) return;
  auto r = luaLateUpdate.TryCall();
  if (r.error) LogFailure("luaLateUpdate err : ", *r.error);
}

void LuaUpdater::FixedUpdate() {
  HOTFIX(FixedUpdate);
  if (!luaFixedUpdate) return;
  auto r = luaFixedUpdate.TryCall(engine::Time::FixedDeltaTime());
  if (r.error) LogFailure("luaFixedUpdate err : ", *r.error);
}

void LuaUpdater::OnDestroy() {
  HOTFIX(OnDestroy);
  // Drops the callables even if nobody called OnDispose before; a second OnDispose just empties
  // them again.
  OnDispose();
}

void LuaUpdater::Bind(engine::reflect::ClassBuilder<LuaUpdater>& c) {
  c.Base<engine::Component>().Doc("Forwards frame, late-frame and physics-step calls to the globals Update, LateUpdate and FixedUpdate.");
  c.Method("OnInit", [](LuaUpdater& self, lua_State* L) { self.OnInit(engine::lua::Machine::Of(L)); })
      .Doc("reads the globals of the calling machine");
  c.Method("Restart", [](LuaUpdater& self, lua_State* L) { self.Restart(engine::lua::Machine::Of(L)); })
      .Doc("reads the globals of the calling machine again");
  c.Method("OnDispose", &LuaUpdater::OnDispose);
}

}  // namespace luahost
