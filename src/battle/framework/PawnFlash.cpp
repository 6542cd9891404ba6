/*
 * Drives the rim light of a unit's renderers, frame by frame, for two effects. PawnHitFlash owns
 * the list of renderers and counts through one short flash. PawnWaitDeadFlash has no renderers of
 * its own and paints through the hit flash it shares, so clearing that one leaves it nothing to
 * light. Timing counts Update calls, not seconds, so its speed follows the caller's rate.
 */
#include "battle/framework/PawnFlash.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace battle {

namespace {

constexpr engine::Color kWhite = engine::Color::White();
constexpr engine::Color kRed = engine::Color::Red();

void SetRim(engine::Renderer* renderer, engine::Color color, float power) {
  if (!renderer) return;
  engine::Material* material = renderer->GetMaterial();
  if (!material) return;
  material->SetColor("_RimColor", color);
  material->SetFloat("_RimPower", power);
}

// Fills `out` afresh, replacing what it held. The false argument leaves out inactive children, so
// a renderer activated later isn't lit.
template <class R>
void Collect(engine::GameObject& unit, std::vector<engine::Ref<R>>& out) {
  std::vector<R*> found;
  unit.GetComponentsInChildren<R>(found, false);
  out.assign(found.begin(), found.end());
}

}  // namespace

PawnHitFlash::PawnHitFlash(engine::GameObject& unit) {
  HOTFIX_CTOR(unit);
  Collect(unit, _meshRenderer);
  Collect(unit, _skinMeshRenderer);
}

// Only rewinds the counter; the rim changes at the next Update. A call in mid-flash starts again
// at white.
void PawnHitFlash::Show() {
  HOTFIX(Show);
  _frame = 0;
  _over = false;
}

void PawnHitFlash::Update() {
  HOTFIX(Update);
  if (_over) return;
  // The rim is written only on the frames where it changes, 0, 4 and 8, and the material keeps it
  // in between. After frame 8 the counter rests at 9 until Show.
  if (_frame == 0) {
    SetRimLight(kWhite, _rimPower);
  } else if (_frame == 4) {
    SetRimLight(kRed, _rimPower);
  } else if (_frame == 8) {
    SetRimLight(kWhite, 0.0f);
    _over = true;
  }
  ++_frame;
}

void PawnHitFlash::SetRimLight(engine::Color color, float power) {
  HOTFIX(SetRimLight, color, power);
  for (const auto& r : _meshRenderer) SetRim(r.Get(), color, power);
  for (const auto& r : _skinMeshRenderer) SetRim(r.Get(), color, power);
}

// Leaves the rim as last set, so it has to be switched off before this call, while the renderers
// are still known.
void PawnHitFlash::Clear() {
  HOTFIX(Clear);
  _meshRenderer.clear();
  _skinMeshRenderer.clear();
}

bool PawnHitFlash::Over() const {
  HOTFIX(Over);
  return _over;
}

int PawnHitFlash::Frame() const {
  HOTFIX(Frame);
  return _frame;
}

PawnWaitDeadFlash::PawnWaitDeadFlash(std::shared_ptr<PawnHitFlash> hitFlash) : _hitFlash(hitFlash) {
  HOTFIX_CTOR(hitFlash);
}

void PawnWaitDeadFlash::Update() {
  HOTFIX(Update);
  // Counts on even without a hit flash to paint through.
  const int f = _frame++;
  if (!_hitFlash) return;
  // The power grows by 0.2 every three frames, without limit.
  const float power = float(f / 3) * 0.2f;
  // Frame 7 gives 7 / 3 = 2 in whole numbers, so power 0.4, and 7 % 6 = 1, so red. Frames 0 to 2
  // have power 0, and the first visible rim is the white one of frame 3, at 0.2.
  switch (f % 6) {
    case 0:
    case 1:
      _hitFlash->SetRimLight(kRed, power);
      break;
    case 2:
    case 3:
      _hitFlash->SetRimLight(kWhite, power);
      break;
    default:
      _hitFlash->SetRimLight(kWhite, 0.0f);
      break;
  }
}

int PawnWaitDeadFlash::Frame() const {
  HOTFIX(Frame);
  return _frame;
}

void PawnHitFlash::Bind(engine::reflect::ClassBuilder<PawnHitFlash>& c) {
  c.Doc(
      "A unit's hit flash: a white rim for frames 0 to 3, a red one for 4 to 7, none from 8; made by "
      "PawnScript.Init over the unit's renderers.");
  c.Method("Show", &PawnHitFlash::Show).Doc("starts the flash again from frame 0");
  c.Method("Update", &PawnHitFlash::Update).Doc("one frame of the flash");
  c.Method("SetRimLight", &PawnHitFlash::SetRimLight)
      .Params({"color", "power"})
      .Doc("\"_RimColor\" and \"_RimPower\" on every collected renderer's own material");
  c.Method("Clear", &PawnHitFlash::Clear).Doc("forgets the collected renderers");
  c.Property("Over", &PawnHitFlash::Over).Doc("no flash runs");
  c.Property("Frame", &PawnHitFlash::Frame).Doc("frames since the flash started");
}

void PawnWaitDeadFlash::Bind(engine::reflect::ClassBuilder<PawnWaitDeadFlash>& c) {
  c.Doc("A dying unit's flash: red, white and off in turns of two frames, brighter by 0.2 every three frames.");
  c.Method("Update", &PawnWaitDeadFlash::Update).Doc("one frame of the flash");
  c.Property("Frame", &PawnWaitDeadFlash::Frame).Doc("frames since the flash started");
}

}  // namespace battle
