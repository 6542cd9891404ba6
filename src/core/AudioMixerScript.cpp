#include "core/AudioMixerScript.h"

#include "engine/core/Log.h"

void AudioMixerScript::SetBGMOn(bool on) { SetVolume("BGMVolume", on); }

void AudioMixerScript::SetAudioOn(bool on) { SetVolume("AudioVolume", on); }

void AudioMixerScript::SetVolume(std::string_view parameter, bool on) {
  if (!mixer) {
    engine::Log::Warningf("AudioMixerScript on '{}' has no mixer: {} stays as it is", Name(), parameter);
    return;
  }
  if (!mixer->SetFloat(parameter, on ? kOnVolume : kOffVolume)) {
    engine::Log::Warningf("the mixer '{}' exposes no parameter {}", mixer->Name(), parameter);
  }
}
