/*
 * Plays an animator controller: it keeps the parameter values, runs each layer through its states
 * and transitions, and calls state behaviours and animation events on the way. Setters and Play
 * only record what is wanted; Advance then takes the layers in order, and AdvanceLayer spends the
 * frame's time piece by piece. Callbacks run in the middle of this and may destroy the animator,
 * so the methods that can reach one return false, and their caller must return at once without
 * touching a member. The definition is read-only, while the running state lives in vectors that
 * Build sizes to match it.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "engine/animation/AnimatorSystem.h"
#include "engine/animation/ControllerDefinition.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Bounds transitions of duration 0 chained within one frame: two states whose conditions both stay
// true would otherwise swap forever without using up time.
constexpr int kMaxTransitionsPerUpdate = 16;
// A long frame over a very short looping state can cover many passes; events of passes beyond the
// 16th are dropped, not put off.
constexpr int64_t kMaxPassesPerUpdate = 16;
// Normalised time that counts as reached: sums of frame times land a hair short of the
// exact moment they add up to.
constexpr double kReached = 1e-9;
// Seconds too few to play: what is left of a frame after a moment reached up to rounding.
constexpr double kInstant = 1e-9;
}  // namespace

Animator::Animator() { HOTFIX_CTOR(); }

Animator::~Animator() = default;

std::shared_ptr<AnimatorController> Animator::Controller() const {
  HOTFIX(Controller);
  return controller_;
}

// During Advance the definition and the vectors are in use further up the stack, so the new
// controller is parked until the update ends. The last one set wins, and Controller() returns the
// old one until then.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  HOTFIX(SetController, controller);
  if (updating_) {
    nextController_ = std::move(controller);
    // Needs a flag of its own because null is a valid request, one that stops the animator.
    pendingController_ = true;
    return;
  }
  Build(std::move(controller));
}

// Throws away all running state and sizes it anew, so parameter values and a waiting Play request
// go with the old controller. Without a definition everything stays empty, which the other methods
// treat as nothing to do. No state is entered here: the fresh layers have state -1, and the next
// Advance starts them.
void Animator::Build(std::shared_ptr<AnimatorController> controller) {
  ++generation_;
  controller_ = std::move(controller);
  def_ = controller_ ? controller_->Definition() : nullptr;
  parameters_.clear();
  layers_.clear();
  behaviours_.clear();
  silentEvents_.clear();
  if (!def_) return;
  const AnimatorControllerDef& def = *def_;
  parameters_.resize(def.parameters.size());
  for (size_t i = 0; i < def.parameters.size(); ++i) {
    const AnimatorParameterDef& p = def.parameters[i];
    parameters_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  layers_.resize(def.layers.size());
  silentEvents_.assign(def.eventCount, 0);
  behaviours_.resize(def.behaviourCount);
  if (def.behaviourCount == 0) return;
  AnimatorSystem& system = Engine::Current().System<AnimatorSystem>();
  for (size_t l = 0; l < def.layers.size(); ++l) {
    for (const AnimatorStateDef& s : def.layers[l].states) {
      for (size_t b = 0; b < s.behaviours.size(); ++b) {
        // Behaviours of all layers share one flat list: a state with firstBehaviour 3 and two
        // behaviours fills slots 3 and 4. CallBehaviours finds them by the same sum.
        const uint32_t index = s.firstBehaviour + uint32_t(b);
        const std::string where = fmt::format("controller '{}' layer {} state '{}'", controller_->Name(), l, s.name);
        behaviours_[index] = system.MakeBehaviour(def_, s.behaviours[b], index, where);
      }
    }
  }
}

// ---- parameters ----

Animator::ParameterValue* Animator::Parameter(std::string_view name, AnimatorParameterType type) {
  if (!def_) return nullptr;
  const int32_t i = def_->FindParameter(name);
  // A name that exists with another type gives null just like an unknown one, so SetFloat on an
  // Int parameter changes nothing.
  if (i < 0 || def_->parameters[size_t(i)].type != type) return nullptr;
  return &parameters_[size_t(i)];
}

const Animator::ParameterValue* Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
  return const_cast<Animator*>(this)->Parameter(name, type);
}

void Animator::SetBool(std::string_view name, bool value) {
  HOTFIX(SetBool, name, value);
  if (ParameterValue* p = Parameter(name, AnimatorParameterType::Bool)) p->b = value;
}

void Animator::SetFloat(std::string_view name, float value) {
  HOTFIX(SetFloat, name, value);
  if (ParameterValue* p = Parameter(name, AnimatorParameterType::Float)) p->f = value;
}

void Animator::SetInteger(std::string_view name, int value) {
  HOTFIX(SetInteger, name, value);
  if (ParameterValue* p = Parameter(name, AnimatorParameterType::Int)) p->i = value;
}

void Animator::SetTrigger(std::string_view name) {
  HOTFIX(SetTrigger, name);
  if (ParameterValue* p = Parameter(name, AnimatorParameterType::Trigger)) p->b = true;
}

void Animator::ResetTrigger(std::string_view name) {
  HOTFIX(ResetTrigger, name);
  if (ParameterValue* p = Parameter(name, AnimatorParameterType::Trigger)) p->b = false;
}

bool Animator::GetBool(std::string_view name) const {
  HOTFIX(GetBool, name);
  const ParameterValue* p = Parameter(name, AnimatorParameterType::Bool);
  if (!p) p = Parameter(name, AnimatorParameterType::Trigger);
  return p && p->b;
}

float Animator::GetFloat(std::string_view name) const {
  HOTFIX(GetFloat, name);
  const ParameterValue* p = Parameter(name, AnimatorParameterType::Float);
  return p ? p->f : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
  HOTFIX(GetInteger, name);
  const ParameterValue* p = Parameter(name, AnimatorParameterType::Int);
  return p ? p->i : 0;
}

// ---- state queries ----

int Animator::StringToHash(std::string_view name) {
  HOTFIX_STATIC(StringToHash, name);
  return AnimatorNameHash(name);
}

int Animator::LayerCount() const {
  HOTFIX(LayerCount);
  return int(layers_.size());
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  HOTFIX(GetCurrentAnimatorStateInfo, layer);
  // layers_ has entries only while def_ is set, so passing this range check also means that def_
  // can be dereferenced.
  if (layer < 0 || size_t(layer) >= layers_.size() || layers_[size_t(layer)].state < 0) return {};
  const LayerRun& run = layers_[size_t(layer)];
  return Info(def_->layers[size_t(layer)].states[size_t(run.state)], run.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  HOTFIX(GetNextAnimatorStateInfo, layer);
  if (layer < 0 || size_t(layer) >= layers_.size() || layers_[size_t(layer)].next < 0) return {};
  const LayerRun& run = layers_[size_t(layer)];
  return Info(def_->layers[size_t(layer)].states[size_t(run.next)], run.nextTime);
}

bool Animator::IsInTransition(int layer) const {
  HOTFIX(IsInTransition, layer);
  return layer >= 0 && size_t(layer) < layers_.size() && layers_[size_t(layer)].next >= 0;
}

// Only leaves a request in the layer, so queries report the old state until AdvanceLayer carries
// it out; a later Play on the same layer replaces it. Any negative layer searches from layer 0 and
// stops at the first match.
bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  HOTFIX(Play, stateName, layer, normalizedTime);
  if (!def_) return false;
  for (size_t l = 0; l < layers_.size(); ++l) {
    if (layer >= 0 && size_t(layer) != l) continue;
    const int32_t s = def_->FindState(l, stateName);
    if (s < 0) continue;
    layers_[l].playState = s;
    // NaN, infinite and negative times become 0, which keeps them out of the time arithmetic.
    layers_[l].playTime = std::isfinite(normalizedTime) && normalizedTime > 0 ? normalizedTime : 0.0;
    return true;
  }
  Log::Errorf("animator on '{}': Play('{}'): controller '{}' has no such state{}", GetGameObject().Name(), stateName,
              controller_->Name(), layer >= 0 ? fmt::format(" in layer {}", layer) : std::string());
  return false;
}

// Gives the length as the seconds one pass takes: 1.2 s at speed 1 and multiplier 2 is reported as
// 0.6. The animator's own speed is not counted in, and a product of 0 leaves the plain length,
// since it cannot be divided by.
AnimatorStateInfo Animator::Info(const AnimatorStateDef& s, double time) const {
  AnimatorStateInfo info;
  info.shortNameHash = s.nameHash;
  info.speed = float(s.speed);
  info.speedMultiplier = s.speedParameter >= 0 ? parameters_[size_t(s.speedParameter)].f : 1.0f;
  const double product = s.speed * double(info.speedMultiplier);
  info.length = float(product != 0 ? s.length / std::abs(product) : s.length);
  info.normalizedTime = float(time);
  info.loop = s.loop;
  return info;
}

// Normalised time gained per second: a 1.2 s state with a product of 2 gains 2 / 1.2, about 1.67.
// A zero, negative or non-finite product gives 0, which makes the state stand still.
double Animator::Rate(const AnimatorStateDef& s) const {
  const double multiplier = s.speedParameter >= 0 ? double(parameters_[size_t(s.speedParameter)].f) : 1.0;
  const double product = s.speed * multiplier;
  return product > 0 && std::isfinite(product) ? product / s.length : 0.0;
}

// ---- the update ----

void Animator::OnEnable() {
  HOTFIX(OnEnable);
  Engine::Current().System<AnimatorSystem>().Add(*this);
}

void Animator::OnDisable() {
  HOTFIX(OnDisable);
  if (auto* system = Engine::Current().FindSystem<AnimatorSystem>()) system->Remove(*this);
}

void Animator::Advance(double deltaTime) {
  if (!def_ || layers_.empty()) return;
  // Turns false once the animator is destroyed, which is how the layer methods notice it after a
  // callback.
  const Ref<Animator> self(*this);
  updating_ = true;
  const double dt = deltaTime * double(speed_);
  for (size_t l = 0; l < layers_.size(); ++l) {
    // Callbacks may destroy the animator: then nothing of it may be touched.
    if (!AdvanceLayer(l, dt, self)) return;
  }
  updating_ = false;
  // No layer uses the old definition any more, so a controller set by a callback can now replace
  // it.
  if (pendingController_) {
    pendingController_ = false;
    Build(std::move(nextController_));
  }
}

// A transition without conditions passes. Greater and Less are strict: with an int threshold of 3,
// a value of 3 satisfies neither. Equals and NotEqual look at the int value alone.
bool Animator::ConditionsHold(const AnimatorTransitionDef& t) const {
  for (const AnimatorConditionDef& c : t.conditions) {
    const ParameterValue& p = parameters_[size_t(c.parameter)];
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: holds = p.b; break;
      case AnimatorConditionMode::IfNot: holds = !p.b; break;
      case AnimatorConditionMode::Greater:
        holds = def_->parameters[size_t(c.parameter)].type == AnimatorParameterType::Int ? p.i > c.intThreshold : p.f > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = def_->parameters[size_t(c.parameter)].type == AnimatorParameterType::Int ? p.i < c.intThreshold : p.f < c.threshold;
        break;
      case AnimatorConditionMode::Equals: holds = p.i == c.intThreshold; break;
      case AnimatorConditionMode::NotEqual: holds = p.i != c.intThreshold; break;
    }
    if (!holds) return false;
  }
  return true;
}

// Returns the first match, so list order decides between transitions that apply at the same time.
const AnimatorTransitionDef* Animator::FindTransitionNow(size_t layer) const {
  const LayerRun& run = layers_[layer];
  const AnimatorLayerDef& def = def_->layers[layer];
  for (const AnimatorTransitionDef& t : def.anyState) {
    if ((t.destination != run.state || t.canTransitionToSelf) && ConditionsHold(t)) return &t;
  }
  const AnimatorStateDef& s = def.states[size_t(run.state)];
  for (const AnimatorTransitionDef& t : s.transitions) {
    // A looping state's exit times are moments passed (FindExitCrossing), not a threshold.
    if (t.hasExitTime && (s.loop || run.time < t.exitTime - kReached)) continue;
    if (ConditionsHold(t)) return &t;
  }
  return nullptr;
}

// Finds the earliest exit moment after `from` and up to `to` whose conditions hold. `at` is
// written only when a transition is returned.
const AnimatorTransitionDef* Animator::FindExitCrossing(size_t layer, double from, double to, double& at) const {
  const LayerRun& run = layers_[layer];
  const AnimatorStateDef& s = def_->layers[layer].states[size_t(run.state)];
  const AnimatorTransitionDef* found = nullptr;
  for (const AnimatorTransitionDef& t : s.transitions) {
    if (!t.hasExitTime) continue;
    double k = t.exitTime;
    // Moves on to the first pass strictly after `from`: exit time 0.75 at 2.8 gives 0.75 +
    // floor(2.05) + 1 = 3.75. At exactly 2.75 it gives 3.75 too, so a moment already reached is
    // not found twice.
    if (s.loop && from >= k) {
      k += std::floor(from - k) + 1;
      // Rounding may leave k no further than `from`; one more pass puts it ahead.
      if (k <= from) k += 1;
    }
    if (!(k > from) || k > to + kReached) continue;
    // An equal moment does not replace the one found, so a tie goes to the earlier transition in
    // the list.
    if (found && k >= at) continue;
    if (!ConditionsHold(t)) continue;
    found = &t;
    at = k;
  }
  return found;
}

// Starts the layer or applies a Play request, then loops until the frame's time is spent: take a
// transition that applies now, play up to the next exit moment or the frame's end, or play both
// states of a running transition. With 0.1 s left and an exit moment 0.04 s away, the source plays
// 0.04 s and what follows gets the other 0.06 s.
bool Animator::AdvanceLayer(size_t layer, double deltaTime, const Ref<Animator>& self) {
  // Stays valid across callbacks because SetController is deferred during an update; only
  // destroying the animator ends it, and then the method returns at once.
  LayerRun& run = layers_[layer];
  const AnimatorLayerDef& def = def_->layers[layer];
  // The visits that were playing before this update hear OnStateUpdate after it.
  const uint32_t playing = run.state >= 0 ? run.visit : 0;
  // Serials count from 1, so 0 stands for nothing playing.
  const uint32_t playingNext = run.next >= 0 ? run.nextVisit : 0;
  if (run.state < 0) {
    const bool asked = run.playState >= 0;
    const int32_t first = asked ? run.playState : def.defaultState;
    const double time = asked ? run.playTime : 0.0;
    // Cleared before Enter, so that a Play made by an enter callback survives as the request for
    // the next update.
    run.playState = -1;
    if (!Enter(layer, first, time, self)) return false;
  } else if (run.playState >= 0 && !ApplyPlay(layer, self)) {
    return false;
  }

  double remaining = deltaTime > 0 ? deltaTime : 0;
  int taken = 0;
  while (true) {
    if (run.next < 0) {
      // At the limit neither search runs, so the state just plays out the frame and the loop ends.
      if (taken < kMaxTransitionsPerUpdate) {
        if (const AnimatorTransitionDef* t = FindTransitionNow(layer)) {
          ++taken;
          if (!TakeTransition(layer, *t, self)) return false;
          continue;
        }
      }
      // Tested after FindTransitionNow, so even a frame of 0 s, for example at speed 0, takes the
      // transitions that already apply.
      if (remaining <= 0) break;
      const double rate = Rate(def.states[size_t(run.state)]);
      if (rate <= 0) break;
      const double from = run.time;
      const double to = from + remaining * rate;
      double at = 0;
      const AnimatorTransitionDef* t = taken < kMaxTransitionsPerUpdate ? FindExitCrossing(layer, from, to, at) : nullptr;
      if (!t) {
        run.time = to;
        if (!PlayEvents(layer, run.state, from, to, self)) return false;
        break;
      }
      // Set before the events are played, so that handlers querying the layer see the exact
      // moment.
      run.time = at;
      if (!PlayEvents(layer, run.state, from, at, self)) return false;
      // Turns normalised time back into seconds: half a pass at a rate of 2 per second costs 0.25
      // s.
      remaining -= (at - from) / rate;
      if (remaining < kInstant) remaining = 0;
      ++taken;
      if (!TakeTransition(layer, *t, self)) return false;
      continue;
    }
    // A transition runs: both states play until it has lasted its duration.
    const double step = std::clamp(run.duration - run.elapsed, 0.0, remaining);
    // With a duration of 0.25 s, 0.2 s elapsed and 0.1 s remaining, the step is 0.05 s; the other
    // 0.05 s goes to the destination alone in the next round.
    if (step > 0) {
      const int32_t source = run.state, destination = run.next;
      const double fromSource = run.time, fromDestination = run.nextTime;
      // Both times move on before any event is sent, so a handler asking about either state sees
      // where this step ends.
      run.time += step * Rate(def.states[size_t(source)]);
      run.nextTime += step * Rate(def.states[size_t(destination)]);
      run.elapsed += step;
      remaining -= step;
      if (!PlayEvents(layer, source, fromSource, run.time, self)) return false;
      if (!PlayEvents(layer, destination, fromDestination, run.nextTime, self)) return false;
    }
    // The tolerance lets a sum of steps that falls short by rounding count as the full duration.
    if (run.elapsed < run.duration - 1e-12) break;
    if (!FinishTransition(layer, self)) return false;
  }

  // A state entered during this update has a new serial and hears no update yet. The second
  // comparison covers a destination that became current in this update, since FinishTransition
  // hands its serial on.
  if (run.state >= 0 && playing != 0 && (run.visit == playing || run.visit == playingNext)) {
    if (!CallBehaviours(Callback::Update, layer, run.state, run.time, self)) return false;
  }
  if (run.next >= 0 && playingNext != 0 && run.nextVisit == playingNext) {
    if (!CallBehaviours(Callback::Update, layer, run.next, run.nextTime, self)) return false;
  }
  return true;
}

// Takes copies and clears both the request and the transition before the first callback, so
// handlers find no transition running and may call Play again for the next update. Playing the
// current state exits it and enters it afresh.
bool Animator::ApplyPlay(size_t layer, const Ref<Animator>& self) {
  LayerRun& run = layers_[layer];
  const int32_t target = run.playState;
  const double time = run.playTime;
  run.playState = -1;
  const int32_t source = run.state, destination = run.next;
  const double sourceTime = run.time, destinationTime = run.nextTime;
  run.next = -1;
  run.elapsed = run.duration = 0;
  if (!Exit(layer, source, sourceTime, self)) return false;
  if (destination >= 0 && !Exit(layer, destination, destinationTime, self)) return false;
  return Enter(layer, target, time, self);
}

bool Animator::TakeTransition(size_t layer, const AnimatorTransitionDef& t, const Ref<Animator>& self) {
  // Triggers are reset before any callback runs, so one that a callback sets again is not lost.
  for (const AnimatorConditionDef& c : t.conditions) {
    if (def_->parameters[size_t(c.parameter)].type == AnimatorParameterType::Trigger) parameters_[size_t(c.parameter)].b = false;
  }
  LayerRun& run = layers_[layer];
  if (t.duration <= 0) {
    if (!Exit(layer, run.state, run.time, self)) return false;
    return Enter(layer, t.destination, 0, self);
  }
  // From here the source remains the current state and goes on playing; its exit waits for
  // FinishTransition.
  run.next = t.destination;
  run.nextTime = 0;
  run.nextVisit = ++visits_;
  run.elapsed = 0;
  run.duration = t.duration;
  if (!CallBehaviours(Callback::Enter, layer, run.next, 0, self)) return false;
  return PlayEvents(layer, run.next, -1, 0, self);
}

// The destination becomes current with the time and serial it has gathered, and is not entered
// again. The swap comes before Exit, so a handler querying the layer finds the new state, while
// the record passed to it describes the source.
bool Animator::FinishTransition(size_t layer, const Ref<Animator>& self) {
  LayerRun& run = layers_[layer];
  const int32_t source = run.state;
  const double sourceTime = run.time;
  run.state = run.next;
  run.time = run.nextTime;
  run.visit = run.nextVisit;
  run.next = -1;
  run.elapsed = run.duration = 0;
  return Exit(layer, source, sourceTime, self);
}

bool Animator::Enter(size_t layer, int32_t state, double time, const Ref<Animator>& self) {
  LayerRun& run = layers_[layer];
  run.state = state;
  run.time = time;
  run.visit = ++visits_;
  if (!CallBehaviours(Callback::Enter, layer, state, time, self)) return false;
  // A state started partway, as Play allows, skips its events at time 0.
  return time > 0 || PlayEvents(layer, state, -1, 0, self);
}

bool Animator::Exit(size_t layer, int32_t state, double time, const Ref<Animator>& self) {
  return CallBehaviours(Callback::Exit, layer, state, time, self);
}

bool Animator::CallBehaviours(Callback which, size_t layer, int32_t state, double time, const Ref<Animator>& self) {
  const AnimatorStateDef& s = def_->layers[layer].states[size_t(state)];
  if (s.behaviours.empty()) return true;
  // Made once, so the state's behaviours all get the same numbers even if one of them changes the
  // speed parameter.
  const AnimatorStateInfo info = Info(s, time);
  for (size_t i = 0; i < s.behaviours.size(); ++i) {
    // Held for the call: the behaviour may destroy this animator and with it the list.
    const std::shared_ptr<StateBehaviour> b = behaviours_[s.firstBehaviour + i];
    if (!b) continue;
    switch (which) {
      case Callback::Enter: b->OnStateEnter(*this, info, int(layer)); break;
      case Callback::Update: b->OnStateUpdate(*this, info, int(layer)); break;
      case Callback::Exit: b->OnStateExit(*this, info, int(layer)); break;
    }
    // Tested after each call, because the next round reads members again.
    if (!self) return false;
  }
  return true;
}

// Events at time f > 0 of pass n are called when the time passes n + f (from below it to
// it or beyond); events at 0 open a pass, so they are called when the state is entered
// (`from` -1 asks for these alone) and, in a looping state, when the time goes on beyond
// n. A looping state left exactly at the end of a pass does not open the next one.
bool Animator::PlayEvents(size_t layer, int32_t state, double from, double to, const Ref<Animator>& self) {
  const AnimatorStateDef& s = def_->layers[layer].states[size_t(state)];
  if (s.events.empty()) return true;
  if (from < 0) {
    // Stops at the first event later than 0, so it counts on the events being ordered by time.
    for (size_t e = 0; e < s.events.size() && s.events[e].time <= 0; ++e) {
      if (!SendEvent(s, e, self)) return false;
    }
    return true;
  }
  if (!(to > from)) return true;
  if (!s.loop) {
    for (size_t e = 0; e < s.events.size(); ++e) {
      const double f = s.events[e].time;
      // A step from 0.4 to 0.6 calls an event at 0.5; later steps start beyond it, so it is not
      // repeated in this visit.
      if (f > 0 && from < f && f <= to && !SendEvent(s, e, self)) return false;
    }
    return true;
  }
  const int64_t first = int64_t(std::floor(from));
  const int64_t last = std::min(int64_t(std::floor(to)), first + kMaxPassesPerUpdate - 1);
  for (int64_t n = first; n <= last; ++n) {
    for (size_t e = 0; e < s.events.size(); ++e) {
      const double f = s.events[e].time;
      const double k = double(n) + f;
      // From 0.8 to 2.3, an event at 0.5 is called once, for 1.5, and an event at 0 twice, for 1
      // and 2. Pass 0 is left out for the latter because entering the state deals with it.
      const bool passed = f > 0 ? (from < k && k <= to) : (n >= 1 && from <= k && k < to);
      if (passed && !SendEvent(s, e, self)) return false;
    }
  }
  return true;
}

bool Animator::SendEvent(const AnimatorStateDef& state, size_t eventIndex, const Ref<Animator>& self) {
  const AnimationEventDef& e = state.events[eventIndex];
  const bool answered = GetGameObject().SendMessage(e.function, e.argument);
  // The handler may have destroyed the animator, so this comes before silentEvents_ is touched.
  if (!self) return false;
  uint8_t& silent = silentEvents_[state.firstEvent + eventIndex];
  if (!answered && !silent) {
    silent = 1;
    Log::Warningf("animator on '{}': controller '{}' state '{}': no component answers the animation event '{}'",
                  GetGameObject().Name(), controller_->Name(), state.name, e.function);
  }
  return true;
}

// ---- script surface ----

void Animator::Bind(reflect::ClassBuilder<Animator>& c) {
  c.Namespace("Engine").Base<Component>().Doc(
      "Runs an animator controller: parameters by name, layers of states with transitions, state behaviours and "
      "animation events. Disabled, it holds where it is; without a controller it accepts every call and does nothing.");
  c.Property("controller", &Animator::Controller, &Animator::SetController)
      .Doc("the controller asset; setting one starts it from its default states");
  c.Property("speed", &Animator::Speed, &Animator::SetSpeed).Doc("multiplies the frame time for the whole animator");
  c.Property("layerCount", &Animator::LayerCount);
  c.Method("SetBool", &Animator::SetBool).Params({"name", "value"});
  c.Method("SetFloat", &Animator::SetFloat).Params({"name", "value"});
  c.Method("SetInteger", &Animator::SetInteger).Params({"name", "value"});
  c.Method("SetTrigger", &Animator::SetTrigger).Params({"name"}).Doc("set until a transition that tests it is taken");
  c.Method("ResetTrigger", &Animator::ResetTrigger).Params({"name"});
  c.Method("GetBool", &Animator::GetBool).Params({"name"}).Doc("false for a name the controller lacks");
  c.Method("GetFloat", &Animator::GetFloat).Params({"name"}).Doc("0 for a name the controller lacks");
  c.Method("GetInteger", &Animator::GetInteger).Params({"name"}).Doc("0 for a name the controller lacks");
  c.Method("GetCurrentAnimatorStateInfo", &Animator::GetCurrentAnimatorStateInfo).Params({"layerIndex"});
  c.Method("GetNextAnimatorStateInfo", &Animator::GetNextAnimatorStateInfo)
      .Params({"layerIndex"})
      .Doc("the destination of a running transition");
  c.Method("IsInTransition", &Animator::IsInTransition).Params({"layerIndex"});
  // A pointer to Play would not carry its C++ default arguments, so the lambda supplies them:
  // layer -1 and time 0 when omitted.
  c.Method("Play", [](Animator& self, std::string_view stateName, std::optional<int> layer, std::optional<float> normalizedTime) {
     return self.Play(stateName, layer.value_or(-1), normalizedTime.value_or(0.0f));
   })
      .Params({"stateName", "layer", "normalizedTime"})
      .Doc("jumps to a state at the next update; layer -1 (the default): the first that has it");
  c.Static("StringToHash", &Animator::StringToHash).Params({"name"});
}

}  // namespace engine
