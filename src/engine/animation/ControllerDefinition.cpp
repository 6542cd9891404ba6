/*
 * Turns a controller's JSON into index-based tables, checking it on the way.
 * ParseAnimatorController reads the parameters, then hands each layer to ReadLayer, which goes
 * through ReadState and ReadTransition down to ReadCondition. Each reader returns the first
 * problem it meets as text, prefixed with a path that grows at each level, and its caller stops
 * there, so a failure discards the half-built controller. Absent optional keys leave the defaults
 * of the definition structs in place. FindParameter also serves the parser itself, running over
 * the parameters read so far.
 */
#include "engine/animation/ControllerDefinition.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonValue.h"

namespace engine {

using nlohmann::json;

// Each byte is xored in before the multiply, and the product wraps modulo 2^32. Taking the
// characters as unsigned matters: a sign-extended byte above 127 would flip the upper bits and
// give another hash. For "a" the result is 0xE40C292C, which as a signed value is -468965076, so
// negative hashes are normal.
int32_t AnimatorNameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return int32_t(h);
}

int32_t AnimatorControllerDef::FindParameter(std::string_view name) const {
  const int32_t hash = AnimatorNameHash(name);
  for (size_t i = 0; i < parameters.size(); ++i) {
    // The hash rules out nearly all mismatches cheaply; the name comparison after it keeps two
    // names with colliding hashes apart.
    if (parameters[i].hash == hash && parameters[i].name == name) return int32_t(i);
  }
  return -1;
}

int32_t AnimatorControllerDef::FindState(size_t layer, std::string_view name) const {
  // A layer index beyond the end gives the same -1 as an unknown name, so callers cannot tell the
  // two apart.
  if (layer >= layers.size()) return -1;
  const auto& states = layers[layer].states;
  const int32_t hash = AnimatorNameHash(name);
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].nameHash == hash && states[i].name == name) return int32_t(i);
  }
  return -1;
}

namespace {

// Each reader answers an empty text when the part holds, else what is wrong; `where`
// names the part for the message.
using Why = std::string;

// Refuses keys outside the known list, so a misspelt optional key is reported instead of silently
// leaving its default. The readers call it before they read any value of the object.
Why Unknown(const json& obj, std::initializer_list<const char*> known, const std::string& where) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) {
      return fmt::format("{}unknown key \"{}\"", where, it.key());
    }
  }
  return {};
}

// A finite number within [lo, hi] into `out` when the key is there.
Why Number(const json& obj, const char* key, double lo, double hi, double& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return {};
  // The type test has to come first: get<double>() throws on a string or an object.
  if (!it->is_number() || !std::isfinite(it->get<double>())) return fmt::format("{}\"{}\" must be a number", where, key);
  double v = it->get<double>();
  if (v < lo || v > hi) {
    // HUGE_VAL as the upper limit stands for "no limit", so the message leaves it out. In either
    // case `out` keeps its earlier value.
    if (hi == HUGE_VAL) return fmt::format("{}\"{}\" must be at least {}", where, key, lo);
    return fmt::format("{}\"{}\" must be from {} to {}", where, key, lo, hi);
  }
  out = v;
  return {};
}

Why Flag(const json& obj, const char* key, bool& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return {};
  if (!it->is_boolean()) return fmt::format("{}\"{}\" must be true or false", where, key);
  out = it->get<bool>();
  return {};
}

// `required` refuses both a missing key and an empty string. For an optional key, an empty string
// passes just like an absent one, so a caller that must tell them apart has to ask contains()
// itself.
Why Text(const json& obj, const char* key, bool required, std::string& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return required ? fmt::format("{}\"{}\" is missing", where, key) : Why();
  if (!it->is_string()) return fmt::format("{}\"{}\" must be a string", where, key);
  out = it->get<std::string>();
  if (required && out.empty()) return fmt::format("{}\"{}\" must not be empty", where, key);
  return {};
}

// The array under `key` (an empty one when absent).
Why List(const json& obj, const char* key, const json*& out, const std::string& where) {
  // Static, so that the pointer handed out stays valid after the return. Otherwise `out` points
  // into `obj`, which must outlive its use.
  static const json kEmpty = json::array();
  auto it = obj.find(key);
  out = &kEmpty;
  if (it == obj.end()) return {};
  if (!it->is_array()) return fmt::format("{}\"{}\" must be an array", where, key);
  out = &*it;
  return {};
}

// Builds the path prefix for one list element, adding its name when there is one: for the first
// layer, named Base, it gives `layers[0] "Base": `. It runs before the element has been checked,
// hence the tests for an object and for a string name.
std::string Item(const std::string& where, const char* list, size_t i, const json& item) {
  auto name = item.is_object() ? item.find("name") : item.end();
  if (item.is_object() && name != item.end() && name->is_string()) {
    return fmt::format("{}{}[{}] \"{}\": ", where, list, i, name->get<std::string>());
  }
  return fmt::format("{}{}[{}]: ", where, list, i);
}

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

Why ReadParameter(const json& j, AnimatorParameterDef& p, const std::string& where) {
  if (!j.is_object()) return where + "a parameter must be an object";
  if (Why w = Unknown(j, {"name", "type", "default"}, where); !w.empty()) return w;
  if (Why w = Text(j, "name", true, p.name, where); !w.empty()) return w;
  p.hash = AnimatorNameHash(p.name);
  std::string type;
  if (Why w = Text(j, "type", true, type, where); !w.empty()) return w;
  if (type == "float") {
    p.type = AnimatorParameterType::Float;
  } else if (type == "int") {
    p.type = AnimatorParameterType::Int;
  } else if (type == "bool") {
    p.type = AnimatorParameterType::Bool;
  } else if (type == "trigger") {
    p.type = AnimatorParameterType::Trigger;
  } else {
    return fmt::format("{}\"type\" must be \"float\", \"int\", \"bool\" or \"trigger\", not \"{}\"", where, type);
  }
  auto d = j.find("default");
  if (d == j.end()) return {};
  // The type decides how the default is read, so it has to be known by now. A trigger's default is
  // a boolean, like a bool's.
  switch (p.type) {
    case AnimatorParameterType::Float: {
      double v = 0;
      // The limits lie just inside the range of a float (about 3.4028e38), so the narrowing below
      // cannot overflow.
      if (Why w = Number(j, "default", -3.4e38, 3.4e38, v, where); !w.empty()) return w;
      p.defaultFloat = float(v);
      return {};
    }
    case AnimatorParameterType::Int:
      // A number written as 3.0 is refused too, because the JSON library stores it as floating
      // point.
      if (!d->is_number_integer() || *d < INT32_MIN || *d > INT32_MAX) {
        return where + "\"default\" of an int parameter must be a whole number that fits 32 bits";
      }
      p.defaultInt = d->get<int32_t>();
      return {};
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger:
      return Flag(j, "default", p.defaultBool, where);
  }
  return {};
}

Why ReadCondition(const json& j, const AnimatorControllerDef& c, AnimatorConditionDef& out, const std::string& where) {
  if (!j.is_object()) return where + "a condition must be an object";
  if (Why w = Unknown(j, {"parameter", "mode", "threshold"}, where); !w.empty()) return w;
  std::string name, mode;
  if (Why w = Text(j, "parameter", true, name, where); !w.empty()) return w;
  if (Why w = Text(j, "mode", true, mode, where); !w.empty()) return w;
  // This lookup is why the parameters must all be read before the first layer.
  out.parameter = c.FindParameter(name);
  if (out.parameter < 0) return fmt::format("{}\"parameter\" names no parameter of the controller: \"{}\"", where, name);
  const AnimatorParameterType type = c.parameters[size_t(out.parameter)].type;
  struct Mode {
    const char* name;
    AnimatorConditionMode mode;
  };
  static const Mode kModes[] = {{"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
                                {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
                                {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
  auto m = std::find_if(std::begin(kModes), std::end(kModes), [&](const Mode& x) { return mode == x.name; });
  if (m == std::end(kModes)) {
    return fmt::format("{}\"mode\" must be \"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or \"notEqual\", not \"{}\"",
                       where, mode);
  }
  out.mode = m->mode;
  // Stays false unless the mode suits the parameter's type. "equals" on a float parameter, for
  // instance, ends in the message below, while an int parameter accepts it.
  bool fits = false;
  switch (type) {
    case AnimatorParameterType::Bool: fits = out.mode == AnimatorConditionMode::If || out.mode == AnimatorConditionMode::IfNot; break;
    case AnimatorParameterType::Trigger: fits = out.mode == AnimatorConditionMode::If; break;
    case AnimatorParameterType::Float: fits = out.mode == AnimatorConditionMode::Greater || out.mode == AnimatorConditionMode::Less; break;
    case AnimatorParameterType::Int:
      fits = out.mode != AnimatorConditionMode::If && out.mode != AnimatorConditionMode::IfNot;
      break;
  }
  if (!fits) return fmt::format("{}mode \"{}\" does not apply to the {} parameter \"{}\"", where, mode, TypeName(type), name);
  const bool needsThreshold = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
  auto t = j.find("threshold");
  if (!needsThreshold) {
    // A stray threshold is an error and not ignored, since it would have no effect on a bool or
    // trigger.
    if (t != j.end()) return fmt::format("{}a {} condition takes no \"threshold\"", where, TypeName(type));
    return {};
  }
  // Checked here because Number accepts an absent key and would leave the threshold at 0.
  if (t == j.end()) return where + "\"threshold\" is missing";
  if (type == AnimatorParameterType::Int) {
    if (!t->is_number_integer() || *t < INT32_MIN || *t > INT32_MAX) {
      return where + "\"threshold\" of an int condition must be a whole number that fits 32 bits";
    }
    // Kept as an integer because a float cannot hold every 32-bit value: 16777217 would become
    // 16777216.
    out.intThreshold = t->get<int32_t>();
    return {};
  }
  double v = 0;
  if (Why w = Number(j, "threshold", -3.4e38, 3.4e38, v, where); !w.empty()) return w;
  out.threshold = float(v);
  return {};
}

Why ReadTransition(const json& j, const AnimatorControllerDef& c, const json& states, bool anyState, AnimatorTransitionDef& out,
                   const std::string& where) {
  if (!j.is_object()) return where + "a transition must be an object";
  if (anyState) {
    if (Why w = Unknown(j, {"to", "conditions", "duration", "canTransitionToSelf"}, where); !w.empty()) {
      // Replaces the general "unknown key" text with a clearer one whenever "exitTime" is present,
      // even if Unknown stopped at another key.
      if (j.contains("exitTime")) return where + "an \"any state\" transition takes no \"exitTime\"";
      return w;
    }
    if (Why w = Flag(j, "canTransitionToSelf", out.canTransitionToSelf, where); !w.empty()) return w;
  } else if (Why w = Unknown(j, {"to", "conditions", "exitTime", "duration"}, where); !w.empty()) {
    return w;
  }
  std::string to;
  if (Why w = Text(j, "to", true, to, where); !w.empty()) return w;
  out.destination = -1;
  // Searches the raw JSON and not the states already read, because a transition may lead to a
  // state further down the list or to its own. The index still fits the finished layer, as
  // ReadLayer appends one state per element in the same order. With duplicate names the last would
  // win, but ReadLayer refuses such a layer.
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].is_object() && states[i].value("name", std::string()) == to) out.destination = int32_t(i);
  }
  if (out.destination < 0) return fmt::format("{}\"to\" names no state of the layer: \"{}\"", where, to);
  if (j.contains("exitTime")) {
    // The flag records that the key was there, so an exit time of 0 differs from having none.
    // There is no upper limit: 2.5 is accepted.
    out.hasExitTime = true;
    if (Why w = Number(j, "exitTime", 0, HUGE_VAL, out.exitTime, where); !w.empty()) return w;
  }
  if (Why w = Number(j, "duration", 0, HUGE_VAL, out.duration, where); !w.empty()) return w;
  const json* conditions = nullptr;
  if (Why w = List(j, "conditions", conditions, where); !w.empty()) return w;
  for (size_t i = 0; i < conditions->size(); ++i) {
    AnimatorConditionDef cond;
    if (Why w = ReadCondition((*conditions)[i], c, cond, fmt::format("{}conditions[{}]: ", where, i)); !w.empty()) return w;
    out.conditions.push_back(cond);
  }
  // Without either the transition would be taken at once, every time, for ever.
  if (out.conditions.empty() && !out.hasExitTime) return where + "a transition needs conditions or an \"exitTime\"";
  return {};
}

Why ReadState(const json& j, const AnimatorControllerDef& c, const json& states, AnimatorStateDef& s, const std::string& where) {
  if (!j.is_object()) return where + "a state must be an object";
  if (Why w = Unknown(j, {"name", "length", "loop", "speed", "speedParameter", "transitions", "events", "behaviours"}, where);
      !w.empty()) {
    return w;
  }
  if (Why w = Text(j, "name", true, s.name, where); !w.empty()) return w;
  s.nameHash = AnimatorNameHash(s.name);
  if (j.contains("length")) {
    if (Why w = Number(j, "length", 0, HUGE_VAL, s.length, where); !w.empty()) return w;
    // Number's lower limit is inclusive and would let 0 through. An absent length skips this block
    // and stays at 1 second.
    if (s.length <= 0) return where + "\"length\" must be above 0 seconds";
  }
  if (Why w = Flag(j, "loop", s.loop, where); !w.empty()) return w;
  if (Why w = Number(j, "speed", 0, 1e6, s.speed, where); !w.empty()) return w;
  std::string speedParameter;
  if (Why w = Text(j, "speedParameter", false, speedParameter, where); !w.empty()) return w;
  // Asks for the key and not for a non-empty text, so an explicit "" is reported: no parameter can
  // have an empty name. The test for a negative index below must come before the type is looked up
  // with it.
  if (j.contains("speedParameter")) {
    s.speedParameter = c.FindParameter(speedParameter);
    if (s.speedParameter < 0 || c.parameters[size_t(s.speedParameter)].type != AnimatorParameterType::Float) {
      return fmt::format("{}\"speedParameter\" names no float parameter of the controller: \"{}\"", where, speedParameter);
    }
  }
  const json* list = nullptr;
  if (Why w = List(j, "transitions", list, where); !w.empty()) return w;
  for (size_t i = 0; i < list->size(); ++i) {
    AnimatorTransitionDef t;
    if (Why w = ReadTransition((*list)[i], c, states, false, t, fmt::format("{}transitions[{}]: ", where, i)); !w.empty()) return w;
    s.transitions.push_back(std::move(t));
  }
  if (Why w = List(j, "events", list, where); !w.empty()) return w;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    const std::string here = fmt::format("{}events[{}]: ", where, i);
    if (!e.is_object()) return here + "an event must be an object";
    if (Why w = Unknown(e, {"time", "function", "argument"}, here); !w.empty()) return w;
    AnimationEventDef ev;
    // Number would take a missing time for a valid 0.
    if (!e.contains("time")) return here + "\"time\" is missing";
    if (Why w = Number(e, "time", 0, 1, ev.time, here); !w.empty()) return w;
    if (Why w = Text(e, "function", true, ev.function, here); !w.empty()) return w;
    if (Why w = Text(e, "argument", false, ev.argument, here); !w.empty()) return w;
    s.events.push_back(std::move(ev));
  }
  // Stable, so events at the same time keep their order in the file: A at 0.5, B at 0.2 and C at
  // 0.5 become B, A, C. The sort comes after the loop, so the indices in error messages are those
  // of the file.
  std::stable_sort(s.events.begin(), s.events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  if (Why w = List(j, "behaviours", list, where); !w.empty()) return w;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& b = (*list)[i];
    const std::string here = fmt::format("{}behaviours[{}]: ", where, i);
    if (!b.is_object()) return here + "a behaviour must be an object";
    if (Why w = Unknown(b, {"type", "fields"}, here); !w.empty()) return w;
    StateBehaviourDef def;
    if (Why w = Text(b, "type", true, def.type, here); !w.empty()) return w;
    if (auto f = b.find("fields"); f != b.end()) {
      if (!f->is_object()) return here + "\"fields\" must be an object";
      // Must precede the conversion below, so that values nested too deeply are refused before
      // JsonToValue gets them.
      if (NestsTooDeep(*f)) return fmt::format("{}\"fields\" nest deeper than {} levels", here, kMaxValueDepth);
      for (auto it = f->begin(); it != f->end(); ++it) def.fields.emplace_back(it.key(), JsonToValue(it.value()));
    }
    s.behaviours.push_back(std::move(def));
  }
  return {};
}

Why ReadLayer(const json& j, AnimatorControllerDef& c, AnimatorLayerDef& layer, const std::string& where) {
  if (!j.is_object()) return where + "a layer must be an object";
  if (Why w = Unknown(j, {"name", "defaultState", "states", "anyState"}, where); !w.empty()) return w;
  if (Why w = Text(j, "name", false, layer.name, where); !w.empty()) return w;
  const json* states = nullptr;
  if (Why w = List(j, "states", states, where); !w.empty()) return w;
  if (states->empty()) return where + "a layer needs at least one state";
  for (size_t i = 0; i < states->size(); ++i) {
    AnimatorStateDef s;
    if (Why w = ReadState((*states)[i], c, *states, s, Item(where, "states", i, (*states)[i])); !w.empty()) return w;
    for (const AnimatorStateDef& other : layer.states) {
      if (other.name == s.name) return fmt::format("{}two states are named \"{}\"", where, s.name);
    }
    // Running totals taken before this state's own are added, and carried on from layer to layer.
    // States with 2, 0 and 3 behaviours start at 0, 2 and 2 and leave the count at 5. An empty
    // state shares its start with the next one, so a start is meaningful only together with the
    // size of the state's list. Events are numbered the same way, in their sorted order.
    s.firstBehaviour = c.behaviourCount;
    c.behaviourCount += uint32_t(s.behaviours.size());
    s.firstEvent = c.eventCount;
    c.eventCount += uint32_t(s.events.size());
    layer.states.push_back(std::move(s));
  }
  std::string defaultState;
  if (Why w = Text(j, "defaultState", false, defaultState, where); !w.empty()) return w;
  if (j.contains("defaultState")) {
    // Marks "not found" for the search below. Without the key, the default of 0 stays and the
    // layer starts in its first state, which exists because an empty list was refused above.
    layer.defaultState = -1;
    for (size_t i = 0; i < layer.states.size(); ++i) {
      if (layer.states[i].name == defaultState) layer.defaultState = int32_t(i);
    }
    if (layer.defaultState < 0) return fmt::format("{}\"defaultState\" names no state of the layer: \"{}\"", where, defaultState);
  }
  const json* any = nullptr;
  if (Why w = List(j, "anyState", any, where); !w.empty()) return w;
  for (size_t i = 0; i < any->size(); ++i) {
    AnimatorTransitionDef t;
    // The raw list goes in here as well, so destinations resolve exactly as they do for a state's
    // own transitions.
    if (Why w = ReadTransition((*any)[i], c, *states, true, t, fmt::format("{}anyState[{}]: ", where, i)); !w.empty()) return w;
    layer.anyState.push_back(std::move(t));
  }
  return {};
}

}  // namespace

Result<std::shared_ptr<const AnimatorControllerDef>> ParseAnimatorController(const json& doc) {
  if (!doc.is_object()) return Status::Fail("an animator controller must be a JSON object");
  // Both keys are optional: an empty object gives a valid controller with no parameters and no
  // layers.
  if (Why w = Unknown(doc, {"parameters", "layers"}, ""); !w.empty()) return Status::Fail(w);
  auto c = std::make_shared<AnimatorControllerDef>();
  const json* list = nullptr;
  if (Why w = List(doc, "parameters", list, ""); !w.empty()) return Status::Fail(w);
  for (size_t i = 0; i < list->size(); ++i) {
    AnimatorParameterDef p;
    if (Why w = ReadParameter((*list)[i], p, Item("", "parameters", i, (*list)[i])); !w.empty()) return Status::Fail(w);
    // Has to run before the push below, or each parameter would find itself.
    if (c->FindParameter(p.name) >= 0) return Status::Fail(fmt::format("two parameters are named \"{}\"", p.name));
    c->parameters.push_back(std::move(p));
  }
  if (Why w = List(doc, "layers", list, ""); !w.empty()) return Status::Fail(w);
  for (size_t i = 0; i < list->size(); ++i) {
    AnimatorLayerDef layer;
    // The controller is passed along with the layer because ReadLayer looks parameters up in it
    // and advances its behaviour and event counts.
    if (Why w = ReadLayer((*list)[i], *c, layer, Item("", "layers", i, (*list)[i])); !w.empty()) return Status::Fail(w);
    c->layers.push_back(std::move(layer));
  }
  // From here on the controller is reachable only through a pointer to const, so everything
  // derived while reading, such as hashes, indices and starts, has to be complete.
  return std::shared_ptr<const AnimatorControllerDef>(std::move(c));
}

}  // namespace engine
