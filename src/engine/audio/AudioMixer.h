#pragma once
// An audio mixer asset: groups of sound with parameters that the game changes at run
// time. Only exposed parameters (floats, volumes in decibels and the like) can be read
// and set by name. Shared by the host (std::shared_ptr); scripts see it by handle.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/hotfix/Hotfix.h"

namespace engine {

class AudioMixer final : public Object, public std::enable_shared_from_this<AudioMixer> {
  SCRIPT_CLASS(AudioMixer)

 public:
  explicit AudioMixer(std::string name);
  std::string_view TypeName() const override { return "AudioMixer"; }

  // Makes `parameter` settable by name, starting at `defaultValue`.
  void ExposeParameter(std::string parameter, float defaultValue);

  // False when the mixer exposes no parameter of that name.
  bool SetFloat(std::string_view parameter, float value);
  bool GetFloat(std::string_view parameter, float& value) const;
  // Returns the parameter to its default; false when it is not exposed.
  bool ClearFloat(std::string_view parameter);

 private:
  struct Parameter {
    float defaultValue;
    float value;
  };
  std::map<std::string, Parameter, std::less<>> parameters_;
};

}  // namespace engine
