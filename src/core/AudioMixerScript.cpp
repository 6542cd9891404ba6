/*
 * Switches music and sound by writing one of two fixed volumes to a named mixer parameter. Both
 * public switches go through SetVolume, which logs a warning and leaves things as they are when
 * the volume cannot be set; the caller gets no result.
 */
#include "core/AudioMixerScript.h"

#include "engine/core/Log.h"
#include "engine/reflect/ClassBuilder.h"

namespace core {

AudioMixerScript::AudioMixerScript() { HOTFIX_CTOR(); }

void AudioMixerScript::SetBGMOn(bool on) {
  HOTFIX(SetBGMOn, on);
  // The name must match a parameter exposed by the mixer asset, or SetFloat fails and only the
  // warning tells of it.
  SetVolume("BGMVolume", on);
}

void AudioMixerScript::SetAudioOn(bool on) {
  HOTFIX(SetAudioOn, on);
  SetVolume("AudioVolume", on);
}

void AudioMixerScript::SetVolume(std::string_view parameter, bool on) {
  HOTFIX(SetVolume, parameter, on);
  if (!mixer) {
    engine::Log::Warningf("AudioMixerScript on '{}' has no mixer: {} stays as it is", Name(), parameter);
    return;
  }
  if (!mixer->SetFloat(parameter, on ? kOnVolume : kOffVolume)) {
    engine::Log::Warningf("the mixer '{}' exposes no parameter {}", mixer->Name(), parameter);
  }
}

void AudioMixerScript::Bind(engine::reflect::ClassBuilder<AudioMixerScript>& c) {
  c.Base<engine::Component>().Doc("The music and sound switches of the scene's mixer (-2 dB on, -80 dB off).");
  c.Field("mixer", &AudioMixerScript::mixer).Doc("the mixer asset set in the scene");
  // Init does nothing of its own beyond its hotfix hook, but scripts can call it.
  c.Method("Init", &AudioMixerScript::Init);
  c.Method("SetBGMOn", &AudioMixerScript::SetBGMOn).Params({"on"}).Doc("\"BGMVolume\"");
  c.Method("SetAudioOn", &AudioMixerScript::SetAudioOn).Params({"on"}).Doc("\"AudioVolume\"");
}

}  // namespace core
