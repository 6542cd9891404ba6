/*
 * Holds a mixer's exposed parameters in a map by name, each with its default and its current
 * value. ExposeParameter creates the entry; setting, reading and clearing look it up and return
 * false for an unknown name rather than adding it.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/reflect/ClassBuilder.h"

namespace engine {

AudioMixer::AudioMixer(std::string name) : Object(name) { HOTFIX_CTOR(name); }

void AudioMixer::ExposeParameter(std::string parameter, float defaultValue) {
  HOTFIX(ExposeParameter, parameter, defaultValue);
  // Exposing a name again replaces both numbers, so a value set earlier is lost.
  parameters_[std::move(parameter)] = {defaultValue, defaultValue};
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
  HOTFIX(SetFloat, parameter, value);
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  it->second.value = value;
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
  HOTFIX(GetFloat, parameter, value);
  auto it = parameters_.find(parameter);
  // On this path value is left as the caller had it.
  if (it == parameters_.end()) return false;
  value = it->second.value;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  HOTFIX(ClearFloat, parameter);
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  // With a default of -10 and a value set to 0, clearing brings back -10 and keeps the parameter
  // exposed.
  it->second.value = it->second.defaultValue;
  return true;
}

void AudioMixer::Bind(reflect::ClassBuilder<AudioMixer>& c) {
  c.Namespace("Engine").Base<Object>().Doc("A mixer asset whose exposed float parameters are read and set by name.");
  c.Method("ExposeParameter", &AudioMixer::ExposeParameter).Params({"parameter", "defaultValue"});
  c.Method("SetFloat", &AudioMixer::SetFloat).Params({"parameter", "value"}).Doc("false when the parameter is not exposed");
  c.Method("GetFloat", &AudioMixer::GetFloat)
      .Params({"parameter"})
      .Doc("found, value: `local ok, v = mixer:GetFloat(name)`; false, 0 when not exposed");
  c.Method("ClearFloat", &AudioMixer::ClearFloat).Params({"parameter"}).Doc("back to the default; false when not exposed");
}

}  // namespace engine
