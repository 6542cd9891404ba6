#include "engine/render/ParticleSystem.h"

#include "engine/reflect/ClassBuilder.h"

namespace engine {

ParticleSystem::ParticleSystem() { HOTFIX_CTOR(); }

void ParticleSystem::Bind(reflect::ClassBuilder<ParticleSystem>& c) {
  c.Namespace("Engine").Base<Component>().Doc("A particle effect.");
  c.Property("scalingMode", &ParticleSystem::ScalingMode, &ParticleSystem::SetScalingMode)
      .Doc("how the transform's scale reaches the particles");
  c.Property("playOnAwake", &ParticleSystem::PlayOnAwake, &ParticleSystem::SetPlayOnAwake);
  c.Property("isPlaying", &ParticleSystem::IsPlaying);
  c.Property("particleCount", &ParticleSystem::ParticleCount);
  c.Method("Play", &ParticleSystem::Play);
  c.Method("Stop", &ParticleSystem::Stop);
  c.Method("Clear", &ParticleSystem::Clear).Doc("removes the particles alive");
}

}  // namespace engine
