/*
 * Registers a component without state or behaviour of its own: its presence on an object is the
 * whole signal other code looks for.
 */
#include "battle/units/MonsterLod.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

MonsterLod::MonsterLod() { HOTFIX_CTOR(); }

void MonsterLod::Bind(engine::reflect::ClassBuilder<MonsterLod>& c) {
  c.Base<engine::Component>().Doc(
      "A marker: animation controllers on or below an object carrying it report to no monster (no onAnimHit, no "
      "onAnimReset), even under a MonsterScript.");
}

}  // namespace battle
