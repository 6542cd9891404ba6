#pragma once
// An animator runs an animator controller (engine/assets/AnimatorController.h, format in
// docs/animator-controllers.md) on its object. What it promises:
//
// Parameters. The controller's bool, float, int and trigger parameters are set and read
// by name (SetBool, SetFloat, SetInteger, SetTrigger, ResetTrigger, GetBool, GetFloat,
// GetInteger); each starts at the controller's default. A name the controller does not
// have, or of another type, is ignored on writes and reads as 0 / false. A trigger stays
// set until a transition that tests it is taken, which resets it (so one SetTrigger
// starts at most one transition), or until ResetTrigger.
//
// Layers and states. Each layer plays one state at a time, from its default state, which
// is entered in the first update after the animator gets its controller. A state's
// normalised time advances by (frame time × animator speed × state speed × multiplier)
// / length per update, where the multiplier is the state's speed parameter (1 without
// one); a negative product holds the state. A looping state plays on past 1 (1.25 is a
// quarter into its second pass); one that does not loop holds its end, its time going on
// past 1.
//
// Transitions. In each update, a layer not in a transition takes the first transition
// that applies: its "any state" transitions first (never to the current state unless
// they allow it), then the current state's own, in the controller's order. A transition
// applies when all its conditions hold and, when it has an exit time e, once the state's
// normalised time reaches e (a looping state: e, e + 1, e + 2, ..., at the moment each
// is passed; one that does not loop: any time from e on). The moment is exact within the
// frame: the state plays up to it, and the rest of the frame's time goes to what follows
// (so a 1.2 s state with a multiplier of 2 and an exit time of 1 is left 0.6 s after it
// was entered, whatever the frame rate). A transition of duration d plays both states
// for d seconds, then leaves the source; of duration 0 it leaves the source and enters
// the destination at once. No transition starts while one runs. At most 16 transitions
// are taken per layer and update; further ones wait for the next update.
//
// Behaviours (StateBehaviour.h) hear enter, update and exit. A transition of duration 0
// calls the source's exit then the destination's enter; a longer one calls the
// destination's enter when it starts and the source's exit when it ends.
//
// Animation events. A state's events are named handlers at normalised times within one
// pass (0 to 1). Each is called on the animator's object, through GameObject::SendMessage
// with its argument, in the update in which the state's time passes it: once per pass of
// a looping state (at most 16 passes per update), once per visit of one that does not
// loop; an event at time 0 is called when the state is entered. An event no component
// answers is logged as a warning, once per animator and event.
//
// `enabled = false` (or an inactive object) freezes the animator where it is; parameters
// can still be set, and it goes on from there when enabled again. An animator without a
// controller accepts every call and does nothing. Play(state) jumps to a state at the
// next update. The animators of an engine are updated in the frame's animation phase
// (after tweens, before LateUpdate), on the scaled game clock, by AnimatorSystem.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/StateBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/scene/Component.h"

namespace engine {

class AnimatorController;
enum class AnimatorParameterType : uint8_t;
struct AnimatorControllerDef;
struct AnimatorStateDef;
struct AnimatorTransitionDef;

class Animator final : public Component {
  SCRIPT_CLASS(Animator)

 public:
  Animator();
  ~Animator() override;
  std::string_view TypeName() const override { return "Animator"; }

  // The controller asset; null for none. Setting one starts it from its default states
  // with its default parameters (no exit is called on the old one's states); null stops
  // the animator. Set from the animator's own callbacks, it takes effect when the
  // animator's update ends.
  std::shared_ptr<AnimatorController> Controller() const;
  void SetController(std::shared_ptr<AnimatorController> controller);

  // A multiplier of the frame time for the whole animator (1 by default; negative: 0).
  float Speed() const {
    HOTFIX(Speed);
    return speed_;
  }
  void SetSpeed(float speed) {
    HOTFIX(SetSpeed, speed);
    speed_ = speed > 0 ? speed : 0;
  }

  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;  // also a trigger's state
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;

  int LayerCount() const;
  // The state a layer plays (the source of a running transition); a default-made
  // record for a layer that does not exist or has not started.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The destination of a running transition; a default-made record when none runs.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // Jumps to a state at the next update, ending a running transition: the states left
  // hear their exit, the state their enter. `layer` -1: the first layer that has a
  // state of that name. False (logged) when there is no such state.
  bool Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);

  static int StringToHash(std::string_view name);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimatorSystem;

  struct ParameterValue {
    float f = 0;
    int32_t i = 0;
    bool b = false;
  };
  struct LayerRun {
    int32_t state = -1;     // -1: not started
    double time = 0;        // normalised time of `state`
    uint32_t visit = 0;     // serial of the current visit of `state`
    int32_t next = -1;      // destination of the running transition, or -1
    double nextTime = 0;
    uint32_t nextVisit = 0;
    double elapsed = 0;     // seconds the running transition has played
    double duration = 0;
    int32_t playState = -1; // a Play request for the next update
    double playTime = 0;
  };

  // Advances every layer by `deltaTime` scaled seconds (AnimatorSystem, once a frame).
  void Advance(double deltaTime);
  void Build(std::shared_ptr<AnimatorController> controller);
  // False when the animator went away (or changed controller) in a callback: stop.
  bool AdvanceLayer(size_t layer, double deltaTime, const Ref<Animator>& self);
  bool Start(size_t layer, int32_t state, double time, const Ref<Animator>& self);
  bool ApplyPlay(size_t layer, const Ref<Animator>& self);
  const AnimatorTransitionDef* FindTransitionNow(size_t layer) const;
  const AnimatorTransitionDef* FindExitCrossing(size_t layer, double from, double to, double& at) const;
  bool TakeTransition(size_t layer, const AnimatorTransitionDef& t, const Ref<Animator>& self);
  bool FinishTransition(size_t layer, const Ref<Animator>& self);
  // Plays `state` of `layer` from `from` to `to`, calling the events passed.
  bool PlayEvents(size_t layer, int32_t state, double from, double to, const Ref<Animator>& self);
  bool Enter(size_t layer, int32_t state, double time, const Ref<Animator>& self);
  bool Exit(size_t layer, int32_t state, double time, const Ref<Animator>& self);
  enum class Callback { Enter, Update, Exit };
  bool CallBehaviours(Callback which, size_t layer, int32_t state, double time, const Ref<Animator>& self);
  bool SendEvent(const AnimatorStateDef& state, size_t eventIndex, const Ref<Animator>& self);
  double Rate(const AnimatorStateDef& s) const;
  AnimatorStateInfo Info(const AnimatorStateDef& s, double time) const;
  bool ConditionsHold(const AnimatorTransitionDef& t) const;
  ParameterValue* Parameter(std::string_view name, AnimatorParameterType type);
  const ParameterValue* Parameter(std::string_view name, AnimatorParameterType type) const;

  std::shared_ptr<AnimatorController> controller_;
  std::shared_ptr<const AnimatorControllerDef> def_;
  std::vector<ParameterValue> parameters_;
  std::vector<LayerRun> layers_;
  std::vector<std::shared_ptr<StateBehaviour>> behaviours_;  // by AnimatorStateDef::firstBehaviour
  std::vector<uint8_t> silentEvents_;  // by AnimatorStateDef::firstEvent: reported as unanswered
  float speed_ = 1;
  uint32_t visits_ = 0;
  uint32_t generation_ = 0;  // changes with the controller
  bool updating_ = false;
  bool pendingController_ = false;
  std::shared_ptr<AnimatorController> nextController_;
};

}  // namespace engine
