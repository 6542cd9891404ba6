#pragma once
// The two rim-light flashes of a unit. The hit flash shows that the unit was hit: a white
// rim for four frames, a red one for four, then none. The dying flash runs while the unit
// waits for its death: red, white and off in turns of two frames, ever brighter, until
// the scripts remove the unit.
//
// The rim light is the colour "_RimColor" and the strength "_RimPower" (0: no rim) of each
// renderer's own material instance; both flashes drive the renderers the hit flash
// collected once, when it was made, so flashing allocates nothing per frame.

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/reflect/Script.h"

namespace engine {
class GameObject;
class MeshRenderer;
class SkinnedMeshRenderer;
}  // namespace engine

namespace battle {

class PawnHitFlash : public std::enable_shared_from_this<PawnHitFlash> {
  SCRIPT_CLASS(PawnHitFlash)

 public:
  static constexpr float _rimPower = 2.0f;

  // Collects the mesh and skinned mesh renderers of `unit` and its active descendants.
  explicit PawnHitFlash(engine::GameObject& unit);

  // Starts the flash again from its first frame.
  void Show();
  // One frame of the flash; nothing once it is over.
  void Update();
  // Sets the rim on every collected renderer, mesh renderers first, in collection order.
  void SetRimLight(engine::Color color, float power);
  // Forgets the collected renderers.
  void Clear();

  bool Over() const;
  int Frame() const;

 private:
  std::vector<engine::Ref<engine::MeshRenderer>> _meshRenderer;
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> _skinMeshRenderer;
  int _frame = 0;
  bool _over = true;
};

class PawnWaitDeadFlash : public std::enable_shared_from_this<PawnWaitDeadFlash> {
  SCRIPT_CLASS(PawnWaitDeadFlash)

 public:
  // Drives the renderers of `hitFlash` (none when it is null).
  explicit PawnWaitDeadFlash(std::shared_ptr<PawnHitFlash> hitFlash);

  // One frame of the dying flash; it never ends by itself.
  void Update();
  int Frame() const;

 private:
  std::shared_ptr<PawnHitFlash> _hitFlash;
  int _frame = 0;
};

}  // namespace battle
