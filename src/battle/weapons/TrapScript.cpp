/*
 * Turns the physics engine's repeated trigger callbacks into spaced reports. Init sets the
 * interval and the time stamp, OnTriggerStay compares the clock with that stamp and renews it on
 * each report, and the resize methods change only the area, not the timing.
 */
#include "battle/weapons/TrapScript.h"

#include <algorithm>

#include "battle/framework/PawnScript.h"
#include "battle/framework/PawnType.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/BoxCollider.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

TrapScript::TrapScript() { HOTFIX_CTOR(); }

void TrapScript::Init(float interval) {
  HOTFIX(Init, interval);
  _interval = interval;
  // The stamp lies in the future to delay the first report: Init at time 10 with an interval of 2
  // stores 10.5, so nothing is reported before 12.5.
  _lastCollideMasterTime = engine::Time::Now() + 0.5f;
}

void TrapScript::ResizeSphere(float radius) {
  HOTFIX(ResizeSphere, radius);
  GetTransform().SetLocalScale({radius, radius, radius});
}

void TrapScript::ResizeCube(float x, float z) {
  HOTFIX(ResizeCube, x, z);
  auto* box = GetComponent<engine::physics::BoxCollider>();
  if (!box) return;
  // The depth is never less than the width. For x = 2, z = 6 the box is 2 by 2 by 6 with its
  // centre at z = 2, so it spans -1 to 5; for x = 4, z = 1 the depth becomes 4 and the box is
  // centred on the trap.
  const float zz = std::max(z, x);
  box->SetSize({x, 2.0f, zz});
  box->SetCenter({0.0f, 1.0f, (zz - x) / 2});
}

float TrapScript::Interval() const {
  HOTFIX(Interval);
  return _interval;
}

float TrapScript::LastCollideMasterTime() const {
  HOTFIX(LastCollideMasterTime);
  return _lastCollideMasterTime;
}

void TrapScript::OnTriggerStay(engine::physics::Collider& other) {
  HOTFIX(OnTriggerStay, other);
  const float now = engine::Time::Now();
  // Checked first, so that callbacks within the pause cost no component lookup.
  if (now - _lastCollideMasterTime < _interval) return;
  const PawnScript* pawn = other.GetGameObject().GetComponent<PawnScript>();
  if (!pawn || pawn->PawnType != PawnType::Player) return;
  // Stamped before the event, so a listener that calls Init keeps the new time it sets.
  _lastCollideMasterTime = now;
  onCollideMaster.Raise();
}

void TrapScript::Bind(engine::reflect::ClassBuilder<TrapScript>& c) {
  using T = TrapScript;
  c.Base<engine::Component>().Doc(
      "A trigger area that reports the player's tank inside it at most once every interval (onCollideMaster).");
  c.Event("onCollideMaster", &T::onCollideMaster).Doc("the player's tank is inside");
  c.Method("Init", &T::Init).Params({"interval"}).Doc("seconds between two reports; the first after 0.5 + interval");
  c.Method("ResizeSphere", &T::ResizeSphere).Params({"radius"}).Doc("scales the trap to radius");
  c.Method("ResizeCube", &T::ResizeCube)
      .Params({"x", "z"})
      .Doc("sizes the box collider (x, 2, max(x, z)), reaching x / 2 behind the trap");
  c.Property("Interval", &T::Interval);
  c.Property("LastCollideMasterTime", &T::LastCollideMasterTime);
}

}  // namespace battle
