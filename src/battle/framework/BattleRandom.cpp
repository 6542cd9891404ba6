/*
 * Keeps one PCG32 stream per running engine and maps its 32-bit outputs to floats, integers and
 * directions. Every draw goes through NextBits and advances the same state, so one extra or
 * missing draw shifts all later results until the next SetSeed. Value and Range take one draw,
 * OnUnitSphere two, and RangeInt one, or none for an empty range.
 */
#include "battle/framework/BattleRandom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineLocal.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;  // odd: the stream's fixed sequence

struct Stream {
  int64_t seed = 0;
  int64_t draws = 0;
  uint64_t state = 0;
  bool seeded = false;

  void Reset(int64_t s) {
    seed = s;
    draws = 0;
    // The PCG seeding steps: start at 0, step, add the seed, step.
    state = 0;
    Step();
    state += uint64_t(s);
    Step();
    seeded = true;
  }
  // Unsigned overflow wraps modulo 2^64, which the generator relies on.
  void Step() { state = state * kMultiplier + kIncrement; }
  // The output is made from the state before the step, and its top five bits choose the rotation.
  // Masking with 31 keeps the left shift at 0 when rot is 0, since shifting a 32-bit value by 32
  // is undefined.
  uint32_t Next() {
    // A stream nobody seeded starts here, with the same numbers as after SetSeed(0).
    if (!seeded) Reset(0);
    const uint64_t old = state;
    Step();
    ++draws;
    const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
};

Stream& Current() { return engine::EngineLocal<Stream>(); }

}  // namespace

void BattleRandom::SetSeed(int64_t seed) {
  HOTFIX_STATIC(SetSeed, seed);
  Current().Reset(seed);
}

int64_t BattleRandom::Seed() {
  HOTFIX_STATIC(Seed);
  return Current().seed;
}

int64_t BattleRandom::Draws() {
  HOTFIX_STATIC(Draws);
  return Current().draws;
}

uint32_t BattleRandom::NextBits() {
  HOTFIX_STATIC(NextBits);
  return Current().Next();
}

float BattleRandom::Value() {
  HOTFIX_STATIC(Value);
  // 24 bits: every step is exact in a float, and the top one is exactly 1.
  return float(NextBits() >> 8) * (1.0f / 16777215.0f);
}

// Takes a draw even when min equals max, unlike RangeInt.
float BattleRandom::Range(float min, float max) {
  HOTFIX_STATIC(Range, min, max);
  return min + (max - min) * Value();
}

int BattleRandom::RangeInt(int min, int max) {
  HOTFIX_STATIC(RangeInt, min, max);
  if (max <= min) return min;
  // Widened first, because max - min can overflow an int.
  const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
  // Scales the bits to the span and keeps the high half: for 2 to 5 the span is 3, and bits of
  // 2^31 give 1, hence 3.
  return int(int64_t(min) + int64_t((uint64_t(NextBits()) * span) >> 32));
}

engine::Vector3 BattleRandom::OnUnitSphere() {
  HOTFIX_STATIC(OnUnitSphere);
  // Uniform height and longitude give a uniform point on the sphere (Archimedes).
  const float y = Range(-1.0f, 1.0f);
  const float phi = Value() * 2.0f * engine::math::kPi;
  // The clamp keeps rounding from handing sqrt a negative number.
  const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
  return {r * std::cos(phi), y, r * std::sin(phi)};
}

void BattleRandom::Bind(engine::reflect::ClassBuilder<BattleRandom>& c) {
  c.Doc(
      "The battle's one random generator: every random choice of the battle comes from it, so a battle with the "
      "same seed and the same inputs replays identically. Seed it when a battle starts; a new engine starts from "
      "seed 0.");
  c.Static("SetSeed", &BattleRandom::SetSeed).Params({"seed"}).Doc("restarts the stream from this seed");
  c.StaticProperty("Seed", &BattleRandom::Seed).Doc("the seed last set");
  c.StaticProperty("Draws", &BattleRandom::Draws).Doc("numbers drawn since the seed was set");
  c.Static("Value", &BattleRandom::Value).Doc("a float in [0, 1], both ends included");
  c.Static("Range", &BattleRandom::Range).Params({"min", "max"}).Doc("a float in [min, max], both ends included");
  c.Static("RangeInt", &BattleRandom::RangeInt)
      .Params({"min", "max"})
      .Doc("an integer in [min, max), max excluded; min when max is not above it");
  c.Static("OnUnitSphere", &BattleRandom::OnUnitSphere).Doc("a unit vector, uniform over the sphere");
}

}  // namespace battle
