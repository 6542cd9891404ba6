#pragma once
// State behaviours: small objects that an animator controller attaches to its states.
// Every animator that runs the controller creates its own instance of each (once, when
// it takes the controller), sets the field values the controller gives, and calls it:
//
//   OnStateEnter   when the state is entered;
//   OnStateUpdate  once per animator update while the state plays, from the update after
//                  the one that entered it (also while the state is the source or the
//                  destination of a transition);
//   OnStateExit    when the state is left;
//
// each with the animator, the state's information as it is at that moment and the
// layer's index. Host classes derive from StateBehaviour, register with
// RegisterStateBehaviour<T>() and check their hotfix slots in their overrides; scripts
// register Lua classes with Engine.StateBehaviour.Register(name, class) (see Animator.h).
// A behaviour may set the animator's parameters, which the animator reads right after
// the call (so a speed multiplier set on entry times the state from its start).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/reflect/Script.h"
#include "engine/reflect/Value.h"

namespace engine {

class Animator;
struct AnimatorStateDef;

// A state as it plays: a copy.
struct AnimatorStateInfo {
  SCRIPT_VALUE(AnimatorStateInfo)

  int32_t shortNameHash = 0;  // Animator.StringToHash of the state's name
  // Seconds one pass of the state takes at its current speed and speed multiplier (its
  // stored length divided by both; the stored length when either is 0).
  float length = 0;
  float speed = 1;            // the state's own speed
  float speedMultiplier = 1;  // its multiplier parameter's value; 1 without one
  // Passes played since the state was entered: 0.5 halfway through the first, 2.25 a
  // quarter into the third of a looping state. A state that does not loop goes past 1
  // while it holds its end.
  float normalizedTime = 0;
  bool loop = false;

  bool IsName(std::string_view name) const;
};

class StateBehaviour : public std::enable_shared_from_this<StateBehaviour> {
  SCRIPT_CLASS(StateBehaviour)

 public:
  StateBehaviour() = default;
  virtual ~StateBehaviour() = default;
  StateBehaviour(const StateBehaviour&) = delete;
  StateBehaviour& operator=(const StateBehaviour&) = delete;

  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}
};

// Makes a behaviour of one class with the controller's field values; null with `error`
// when it cannot. A field that does not take its value is reported in `error` and the
// behaviour is made without it.
using StateBehaviourMaker = std::function<std::shared_ptr<StateBehaviour>(const reflect::ValueMap& fields, std::string& error)>;

namespace detail {
void AddHostStateBehaviour(std::string name, StateBehaviourMaker maker);
std::shared_ptr<StateBehaviour> MakeHostStateBehaviour(const reflect::TypeInfo& type, const reflect::ValueMap& fields,
                                                        std::string& error, std::shared_ptr<StateBehaviour> made, void* self);
}  // namespace detail

// The host's behaviour class of that name, or null.
const StateBehaviourMaker* FindHostStateBehaviour(std::string_view name);

// RegisterStateBehaviour<T>() is in engine/animation/RegisterStateBehaviour.h.

}  // namespace engine
