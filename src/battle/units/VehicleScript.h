#pragma once
// The hull's looks of the player's tank: where the gun sits (TurretAnchor), the track
// textures that scroll with the distance driven (or slowly while it stands, WaitSpeed),
// and the exhaust trails switched by ShowTail. Track materials are the renderers' own
// instances, collected once before the first frame; the scroll runs after every frame's
// updates, so it sees the move of that frame.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Material;
class ParticleSystem;
class Renderer;
}  // namespace engine

namespace battle {

class VehicleScript : public engine::Component {
  SCRIPT_CLASS(VehicleScript)

 public:
  // The track texture whose offset scrolls.
  static constexpr std::string_view kTrackTexture = "_Main_Tex";

  VehicleScript();
  std::string_view TypeName() const override { return "VehicleScript"; }

  engine::Ref<engine::GameObject> TurretAnchor;
  // Sign (and factor) of the scroll direction.
  float Dir = 1.0f;
  // Texture offset per world unit driven.
  float SpeedRate = 0.3f;
  // Kept for the scripts; no component reads it.
  float TailRate = 8.0f;
  // Texture offset per second while the tank stands; 0: the tracks stand still.
  float WaitSpeed = 0.0f;

  std::vector<engine::Renderer*> TrackRender() const;
  void SetTrackRender(const std::vector<engine::Renderer*>& renderers);
  std::vector<engine::ParticleSystem*> Tail() const;
  void SetTail(const std::vector<engine::ParticleSystem*>& tails);

  // Switches every trail's object on or off.
  void ShowTail(bool show);
  engine::Vector2 UvOffset() const;
  // The collected track materials.
  int TrackMaterialCount() const;

  void Start() override;
  void LateUpdate() override;

 private:
  void SetOffsets();

  std::vector<engine::Ref<engine::Renderer>> trackRender_;
  std::vector<engine::Ref<engine::ParticleSystem>> tail_;
  std::vector<std::shared_ptr<engine::Material>> _trackMaterial;
  engine::Vector2 _uvOffset{0.0f};
  engine::Vector3 _lastPosition{0.0f};
};

}  // namespace battle
