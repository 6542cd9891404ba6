#include "engine/audio/AudioMixer.h"

namespace engine {

void AudioMixer::ExposeParameter(std::string parameter, float defaultValue) {
  parameters_[std::move(parameter)] = {defaultValue, defaultValue};
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  it->second.value = value;
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  value = it->second.value;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  it->second.value = it->second.defaultValue;
  return true;
}

}  // namespace engine
