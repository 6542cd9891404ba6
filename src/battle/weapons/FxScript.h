#pragma once
// An effect object that flies straight: endlessly along a direction (MoveDir), or to a
// point that it reaches after |to − from| / speed seconds and stays at (MoveTargetPos).
// The effect object itself is the scripts'; Dispose removes only this component.

#include <memory>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace battle {

class FxScript;

// A flight of an effect: one frame's step.
class IFxFly {
  SCRIPT_CLASS(IFxFly)

 public:
  virtual ~IFxFly() = default;
  virtual void Update() = 0;
};

class FxFlyStraightDir : public IFxFly {
  SCRIPT_CLASS(FxFlyStraightDir)

 public:
  FxFlyStraightDir(FxScript& script, engine::Vector3 dir, float speed);
  void Update() override;

 protected:
  engine::Ref<FxScript> _script;
  engine::Ref<engine::Transform> _transform;
  engine::Vector3 _dir{0.0f};
  float _speed = 0;
};

class FxFlyStraightTarget : public IFxFly {
  SCRIPT_CLASS(FxFlyStraightTarget)

 public:
  FxFlyStraightTarget(FxScript& script, engine::Vector3 to, float speed);
  void Update() override;
  float EndTime() const;

 private:
  engine::Ref<FxScript> _script;
  engine::Ref<engine::Transform> _transform;
  engine::Vector3 _dir{0.0f};
  float _speed = 0;
  engine::Vector3 to_{0.0f};
  float _endTime = 0;
};

class FxScript : public engine::Component {
  SCRIPT_CLASS(FxScript)

 public:
  FxScript();
  std::string_view TypeName() const override { return "FxScript"; }

  // Places the effect at `from`, turns it along `dir` and flies it on at `speed` for ever.
  void MoveDir(engine::Vector3 from, engine::Vector3 dir, float speed);
  // Places the effect at `from`, turns it to `to` and flies it there at `speed`; a speed
  // of 0 or less, or `to` = `from`, ends the flight at once where it starts.
  void MoveTargetPos(engine::Vector3 from, engine::Vector3 to, float speed);
  void Stop();
  // Drops the flight and removes this component (the effect object stays).
  void Dispose();

  const std::shared_ptr<IFxFly>& Fly() const;
  // Called by a flight that is over.
  void EndFly(const IFxFly* fly);

  void Update() override;

 private:
  std::shared_ptr<IFxFly> _fly;
};

}  // namespace battle
