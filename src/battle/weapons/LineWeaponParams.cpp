/*
 * Makes the two weapon records available to scripts: each Bind registers a constructor without
 * arguments and the public fields, so a script creates a record, fills it in and hands it to the
 * weapon's Init.
 */
#include "battle/weapons/LineWeaponParams.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

LaserParam::LaserParam() { HOTFIX_CTOR(); }

DrawLineParam::DrawLineParam() { HOTFIX_CTOR(); }

// LaserScript reads Time, Radius and TargetLayerMask from the record every frame, so changing a
// field while a beam runs affects that beam. A Radius set to 0 after Init is not replaced by the
// default until the next Init.
void LaserParam::Bind(engine::reflect::ClassBuilder<LaserParam>& c) {
  c.Doc("What starts a laser beam (LaserScript.Init). Shared: the beam keeps this record.");
  c.Constructor<>();
  c.Field("Time", &LaserParam::Time).Doc("how long the beam lasts, seconds");
  c.Field("Radius", &LaserParam::Radius).Doc("the hit sweep's radius; 0 or less: BattleConfig.BulletRadius, written back");
  c.Field("TargetLayerMask", &LaserParam::TargetLayerMask).Doc("what the beam hits");
}

void DrawLineParam::Bind(engine::reflect::ClassBuilder<DrawLineParam>& c) {
  c.Doc("What starts a drawn line (DrawLineScript.Init). Shared: the line keeps this record.");
  c.Constructor<>();
  c.Field("Origin", &DrawLineParam::Origin).Doc("where the drawn end starts");
  c.Field("Dir", &DrawLineParam::Dir).Doc("the direction it moves in; its length scales the speed");
  c.Field("WaitTime", &DrawLineParam::WaitTime).Doc("delay before the drawing starts, seconds");
  c.Field("DrawTime", &DrawLineParam::DrawTime).Doc("duration of the drawing, seconds; 0 or less: drawn at once");
  c.Field("DrawDis", &DrawLineParam::DrawDis).Doc("distance the drawn end covers in DrawTime");
  c.Field("TargetLayerMask", &DrawLineParam::TargetLayerMask).Doc("what the line hits");
}

}  // namespace battle
