/*
 * Adds up the lengths of a monster's moves and turns the sum into evenly spaced distance marks.
 * Start zeroes the sums and switches counting on, Move adds to them and raises onMove for each
 * mark passed, and Stop switches counting off but leaves the sums readable. Listeners run in the
 * middle of Move, so its loop checks its own state again after each event.
 */
#include "battle/units/MonsterMoveEventGen.h"

#include "battle/framework/BattleConfig.h"
#include "battle/units/MonsterScript.h"
#include "engine/core/Ref.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

MonsterMoveEventGen::MonsterMoveEventGen() { HOTFIX_CTOR(); }

void MonsterMoveEventGen::Start() {
  HOTFIX(Start);
  _on = true;
  _totalDis = 0;
  _lastEventDis = 0;
}

void MonsterMoveEventGen::Stop() {
  HOTFIX(Stop);
  _on = false;
}

void MonsterMoveEventGen::Move(MonsterScript& monster, engine::Vector3 motion) {
  HOTFIX(Move, monster, motion);
  if (!_on) return;
  // Full length, height included; it is added even when the interval below allows no events.
  _totalDis += glm::length(motion);
  const float interval = BattleConfig::MoveEventInterval;
  // A non-positive interval would mark forever: it raises nothing.
  if (!(interval > 0)) return;
  const engine::Ref<MonsterScript> self(monster);
  // With an interval of 0.5, a first move of 1.2 raises 0.5 and 1.0, and the remaining 0.2 counts
  // towards 1.5. A total of exactly 0.5 raises nothing yet. A listener that calls Start sets both
  // sums to 0, which ends the loop too.
  while (_on && _totalDis - _lastEventDis > interval) {
    // Moved on before the event, so LastEventDis already gives this mark to listeners.
    _lastEventDis += interval;
    monster.onMove.Raise(_lastEventDis);
    // A listener may have stopped the generator, or retired or destroyed the monster
    // (this generator with it).
    if (!self.Get() || monster.MoveEvent().get() != this) return;
  }
}

bool MonsterMoveEventGen::On() const {
  HOTFIX(On);
  return _on;
}

float MonsterMoveEventGen::TotalDis() const {
  HOTFIX(TotalDis);
  return _totalDis;
}

float MonsterMoveEventGen::LastEventDis() const {
  HOTFIX(LastEventDis);
  return _lastEventDis;
}

void MonsterMoveEventGen::Bind(engine::reflect::ClassBuilder<MonsterMoveEventGen>& c) {
  c.Doc(
      "A monster's distance counter: while on, raises the monster's onMove(mark) each time another "
      "BattleConfig.MoveEventInterval was travelled since Start (0.5, 1.0, ...).");
  c.Method("Start", &MonsterMoveEventGen::Start).Doc("on, both totals 0");
  c.Method("Stop", &MonsterMoveEventGen::Stop).Doc("off");
  c.Method("Move", &MonsterMoveEventGen::Move).Params({"monster", "motion"}).Doc("counts a move of the monster");
  c.Property("On", &MonsterMoveEventGen::On);
  c.Property("TotalDis", &MonsterMoveEventGen::TotalDis).Doc("distance travelled since the last Start");
  c.Property("LastEventDis", &MonsterMoveEventGen::LastEventDis).Doc("the mark of the last onMove");
}

}  // namespace battle
