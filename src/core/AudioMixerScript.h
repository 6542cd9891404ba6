#pragma once
// The music and sound switches: the mixer's exposed volumes "BGMVolume" and
// "AudioVolume" at -2 dB when on and -80 dB (silent) when off.

#include <memory>
#include <string_view>

#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

namespace core {

class AudioMixerScript : public engine::Component {
  SCRIPT_CLASS(AudioMixerScript)

 public:
  AudioMixerScript();
  std::string_view TypeName() const override { return "AudioMixerScript"; }

  // The mixer asset set in the scene.
  std::shared_ptr<engine::AudioMixer> mixer;

  void Init() { HOTFIX(Init); }
  void SetBGMOn(bool on);
  void SetAudioOn(bool on);

  static constexpr float kOnVolume = -2.0f;
  static constexpr float kOffVolume = -80.0f;

 private:
  void SetVolume(std::string_view parameter, bool on);
};

}  // namespace core
