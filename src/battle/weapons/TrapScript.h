#pragma once
// A trap: a trigger area that reports, at most once every interval, that the player's tank
// (a collider whose object has a PawnScript of type "Player") stands inside it. The first
// report comes no sooner than half a second plus the interval after Init. Other colliders
// inside neither report nor touch the timer. The trap's size is set by the scripts: a
// sphere by its scale, a box by its collider (reaching x / 2 behind the trap and
// max(x, z) − x / 2 in front of it).

#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace battle {

class TrapScript : public engine::Component {
  SCRIPT_CLASS(TrapScript)

 public:
  using OnCollideMasterHandler = engine::Event<>;

  TrapScript();
  std::string_view TypeName() const override { return "TrapScript"; }

  OnCollideMasterHandler onCollideMaster;

  void Init(float interval);
  void ResizeSphere(float radius);
  void ResizeCube(float x, float z);

  float Interval() const;
  float LastCollideMasterTime() const;

  void OnTriggerStay(engine::physics::Collider& other) override;

 private:
  float _interval = 0;
  float _lastCollideMasterTime = 0;
};

}  // namespace battle
