/*
 * Scrolls the track textures by how far the tank's transform has moved since the last frame, and
 * switches the exhaust trails. Start collects the materials and the first position; LateUpdate
 * then adds to one shared offset and SetOffsets writes it to all the collected materials.
 * Renderers and trails are held as references that may have gone empty, so each use checks them
 * first.
 */
#include "battle/units/VehicleScript.h"

#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

VehicleScript::VehicleScript() { HOTFIX_CTOR(); }

std::vector<engine::Renderer*> VehicleScript::TrackRender() const {
  HOTFIX(TrackRender);
  std::vector<engine::Renderer*> out;
  // An entry whose renderer is gone comes out as null and is not dropped, so positions in the copy
  // match those in the stored list.
  for (const auto& r : trackRender_) out.push_back(r.Get());
  return out;
}

void VehicleScript::SetTrackRender(const std::vector<engine::Renderer*>& renderers) {
  HOTFIX(SetTrackRender, renderers);
  // Only the list changes here. The materials are collected in Start, so renderers set after it do
  // not scroll until Start runs again.
  trackRender_.assign(renderers.begin(), renderers.end());
}

std::vector<engine::ParticleSystem*> VehicleScript::Tail() const {
  HOTFIX(Tail);
  std::vector<engine::ParticleSystem*> out;
  for (const auto& t : tail_) out.push_back(t.Get());
  return out;
}

void VehicleScript::SetTail(const std::vector<engine::ParticleSystem*>& tails) {
  HOTFIX(SetTail, tails);
  tail_.assign(tails.begin(), tails.end());
}

void VehicleScript::ShowTail(bool show) {
  HOTFIX(ShowTail, show);
  for (const auto& t : tail_) {
    if (engine::ParticleSystem* p = t.Get()) p->GetGameObject().SetActive(show);
  }
}

engine::Vector2 VehicleScript::UvOffset() const {
  HOTFIX(UvOffset);
  return _uvOffset;
}

int VehicleScript::TrackMaterialCount() const {
  HOTFIX(TrackMaterialCount);
  return int(_trackMaterial.size());
}

void VehicleScript::Start() {
  HOTFIX(Start);
  // Start may run again without collecting a material twice.
  _trackMaterial.clear();
  for (const auto& ref : trackRender_) {
    engine::Renderer* r = ref.Get();
    if (!r) continue;
    // The renderer's own instance of its first slot, so that the scroll touches this
    // tank only.
    if (engine::Material* m = r->GetMaterial()) _trackMaterial.push_back(m->shared_from_this());
  }
  // Without this the first LateUpdate would measure from the origin and make the tracks jump.
  _lastPosition = GetTransform().Position();
}

void VehicleScript::LateUpdate() {
  HOTFIX(LateUpdate);
  const engine::Vector3 p = GetTransform().Position();
  // A distance has no sign, so driving backwards scrolls the same way as driving forwards unless
  // Dir is switched. Height counts too, as the distance is taken in all three axes.
  const float d = glm::distance(p, _lastPosition);
  if (d > 0) {
    // Two units driven at the default rate and Dir 1 add 0.6 to the offset.
    _uvOffset.y += d * SpeedRate * Dir;
    SetOffsets();
  } else if (WaitSpeed > 0) {
    // Scaled by the frame time, since this is a rate per second, while the driven scroll already
    // follows the distance: a WaitSpeed of 0.5 over a 0.02 s frame adds 0.01.
    _uvOffset.y += WaitSpeed * engine::Time::DeltaTime() * Dir;
    SetOffsets();
  }
  _lastPosition = p;
}

void VehicleScript::SetOffsets() {
  HOTFIX(SetOffsets);
  // All tracks get the same offset, so they run in step even when the tank turns.
  for (const auto& m : _trackMaterial) m->SetTextureOffset(kTrackTexture, _uvOffset);
}

void VehicleScript::Bind(engine::reflect::ClassBuilder<VehicleScript>& c) {
  using V = VehicleScript;
  c.Base<engine::Component>().Doc(
      "The hull's looks of the player's tank: the gun's anchor, track textures that scroll with the distance driven, "
      "exhaust trails.");
  c.Field("TurretAnchor", &V::TurretAnchor).Doc("where the gun sits on the hull");
  c.Field("Dir", &V::Dir).Doc("sign (and factor) of the track scroll (1)");
  c.Field("SpeedRate", &V::SpeedRate).Doc("texture offset per world unit driven (0.3)");
  c.Field("TailRate", &V::TailRate).Doc("kept for the scripts (8)");
  c.Field("WaitSpeed", &V::WaitSpeed).Doc("texture offset per second while standing; 0: still (0)");
  c.Property("TrackRender", &V::TrackRender, &V::SetTrackRender).Doc("the track renderers; a copy");
  c.Property("Tail", &V::Tail, &V::SetTail).Doc("the trail particle systems; a copy");
  c.Method("ShowTail", &V::ShowTail).Params({"show"}).Doc("switches every trail's object on or off");
  c.Property("UvOffset", &V::UvOffset).Doc("the current track texture offset");
  c.Property("TrackMaterialCount", &V::TrackMaterialCount).Doc("how many track materials were collected");
}

}  // namespace battle
