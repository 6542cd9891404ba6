#pragma once
// An animator controller in the form animators run: parameters, layers of states,
// transitions with their conditions, animation events and the state behaviours to create,
// with every name resolved to an index. Made once per controller asset, when the asset
// is decoded, and shared read-only by every animator that runs it. The JSON form it is
// read from is written down in docs/animator-controllers.md.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Result.h"
#include "engine/reflect/Value.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

// The hash animators and state information compare names by (32-bit FNV-1a of the bytes).
int32_t AnimatorNameHash(std::string_view name);

struct AnimatorParameterDef {
  std::string name;
  int32_t hash = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int32_t defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorConditionDef {
  int32_t parameter = 0;  // index into the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;    // float parameters
  int32_t intThreshold = 0;
};

struct AnimatorTransitionDef {
  int32_t destination = 0;  // index of a state of the same layer
  std::vector<AnimatorConditionDef> conditions;
  bool hasExitTime = false;
  double exitTime = 0;      // normalised time of the source state
  double duration = 0;      // seconds
  bool canTransitionToSelf = false;  // "any state" transitions only
};

struct AnimationEventDef {
  double time = 0;           // normalised, 0 to 1, within one pass of the state
  std::string function;      // the named handler called on the animator's object
  std::string argument;
};

struct StateBehaviourDef {
  std::string type;          // a registered state behaviour class
  reflect::ValueMap fields;  // field values set on each instance
};

struct AnimatorStateDef {
  std::string name;
  int32_t nameHash = 0;
  double length = 1;         // seconds of one pass at speed 1
  bool loop = false;
  double speed = 1;
  int32_t speedParameter = -1;  // a float parameter multiplying the speed, or -1
  std::vector<AnimatorTransitionDef> transitions;
  std::vector<AnimationEventDef> events;       // by time
  std::vector<StateBehaviourDef> behaviours;
  uint32_t firstBehaviour = 0;  // where this state's behaviours start in an animator's list
  uint32_t firstEvent = 0;      // where its events start in the controller's count
};

struct AnimatorLayerDef {
  std::string name;
  int32_t defaultState = 0;
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorTransitionDef> anyState;  // tried before the current state's own
};

struct AnimatorControllerDef {
  std::vector<AnimatorParameterDef> parameters;
  std::vector<AnimatorLayerDef> layers;
  uint32_t behaviourCount = 0;  // over all states of all layers
  uint32_t eventCount = 0;

  // The index of a parameter, or -1. Compares hashes first: no allocation.
  int32_t FindParameter(std::string_view name) const;
  // The index of a state of a layer, or -1.
  int32_t FindState(size_t layer, std::string_view name) const;
};

// Reads and checks a controller's JSON form. A failure names the place and the rule
// broken ("layers[0] \"Base\": states[1] \"Attack\": transitions[0]: \"to\" names no
// state of the layer: \"Atack\"").
Result<std::shared_ptr<const AnimatorControllerDef>> ParseAnimatorController(const nlohmann::json& doc);

}  // namespace engine
