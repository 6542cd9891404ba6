/*
 * Ties the bus to the engine's scene loads: Awake keeps the object across them and subscribes,
 * each load runs Messenger::Cleanup, and OnDestroy unsubscribes.
 */
#include "luahost/MessengerHelper.h"

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "luahost/Messenger.h"

namespace luahost {

MessengerHelper::MessengerHelper() { HOTFIX_CTOR(); }

void MessengerHelper::Awake() {
  HOTFIX(Awake);
  engine::Engine& engine = engine::Engine::Current();
  engine.KeepOnSceneLoad(GetGameObject());
  // The lambda captures this, so the subscription must not outlive the component; the id is kept
  // for its removal.
  sceneLoaded_ = engine.sceneLoaded.Add([this](engine::Scene&) { OnSceneLoaded(); });
}

void MessengerHelper::OnDestroy() {
  HOTFIX(OnDestroy);
  // Zero means not subscribed, and the engine is then not asked for.
  if (sceneLoaded_) engine::Engine::Current().sceneLoaded.Remove(sceneLoaded_);
  sceneLoaded_ = 0;
}

void MessengerHelper::OnSceneLoaded() {
  HOTFIX(OnSceneLoaded);
  Messenger::Cleanup();
}

void MessengerHelper::Bind(engine::reflect::ClassBuilder<MessengerHelper>& c) {
  c.Base<engine::Component>().Doc("The message bus's scene object: forgets non-permanent events after each scene load.");
}

}  // namespace luahost
