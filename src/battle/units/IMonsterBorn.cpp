/*
 * Lets scripts step a monster's birth motion; the call goes through the virtual Update, so the
 * concrete kind's step runs.
 */
#include "battle/units/IMonsterBorn.h"

#include "engine/reflect/ClassBuilder.h"

namespace battle {

void IMonsterBorn::Bind(engine::reflect::ClassBuilder<IMonsterBorn>& c) {
  c.Doc("A monster's birth motion: Update steps one frame until it calls the monster's BornOver.");
  c.Method("Update", [](IMonsterBorn& born) { born.Update(); }).Doc("one frame");
}

}  // namespace battle
