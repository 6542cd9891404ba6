/*
 * Deals out the hits of a standing flame. Once the delay is over, each Update collects the hits
 * ahead into a pooled buffer, reports them one by one and then raises the move end at the bullet's
 * own position, whether or not something was hit.
 */
#include "battle/weapons/BulletFlyFlamer.h"

#include "battle/framework/PawnScript.h"
#include "battle/weapons/BulletScript.h"
#include "battle/weapons/PooledHits.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::RaycastHit;

// A flame made at time 10 with Speed 0.5 first fires at 10.5.
BulletFlyFlamer::BulletFlyFlamer(BulletScript& script, const BulletScriptParam& param)
    : BulletFly(script, param), _bounceCount(param.CurBounceCount), _hitTime(engine::Time::Now() + param.Speed) {
  HOTFIX_CTOR(script, param);
}

void BulletFlyFlamer::Update() {
  HOTFIX(Update);
  BulletScript* s = Live();
  if (!s) return;
  if (engine::Time::Now() < _hitTime) return;
  {
    // The block ends the buffer's use before the move end runs its listeners.
    PooledHits pooled;
    engine::physics::RaycastHitBuffer& hits = *pooled;
    const int n = s->CheckHitAll(_first, _param.Direction, _param.MaxDistance, hits, _param.TargetLayerMask);
    for (int i = 0; i < n; ++i) {
      // Copied out of the buffer, so the values stay put while listeners run. The bounce count
      // reported with it is the starting one, which does not change here.
      const RaycastHit hit = hits[i];
      if (!hit.collider.Get()) continue;  // destroyed by a listener of an earlier hit
      s->InvokeHit(PawnOf(hit), hit.point, hit.normal, 0, _bounceCount);
      if (!Live()) return;
    }
  }
  s->InvokeMoveEnd(s->GetTransform().Position());
  _first = false;
}

void BulletFlyFlamer::Pass([[maybe_unused]] Vector3 dir) { HOTFIX(Pass, dir); }

float BulletFlyFlamer::HitTime() const {
  HOTFIX(HitTime);
  return _hitTime;
}

void BulletFlyFlamer::Bind(engine::reflect::ClassBuilder<BulletFlyFlamer>& c) {
  c.Base<IBulletFly>().Doc(
      "Flight kind 6: a flame that never moves; Speed seconds after it starts it reports every hit over "
      "MaxDistance and ends, every frame.");
  c.Method("Update", &BulletFlyFlamer::Update);
  c.Method("Pass", &BulletFlyFlamer::Pass).Params({"dir"}).Doc("ignored");
  c.Property("HitTime", &BulletFlyFlamer::HitTime).Doc("when it first fires");
}

}  // namespace battle
