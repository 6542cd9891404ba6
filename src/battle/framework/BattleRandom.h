#pragma once
// The battle's one random generator. Every random choice of the battle (a crook bullet's
// bend speed, a Bezier bullet's control points, and whatever later battle pieces draw)
// comes from here, so that a battle started with the same seed and fed the same inputs
// plays out identically, frame by frame. The scripts seed it when a battle starts.
//
// The stream is a PCG32 generator (64-bit state, fixed increment) with our own mapping to
// floats, so the numbers do not depend on the standard library. It belongs to the running
// engine: a new engine starts from seed 0, as SetSeed(0) does.

#include <cstdint>

#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace battle {

class BattleRandom {
  SCRIPT_CLASS(BattleRandom)

 public:
  // Restarts the stream: the same seed gives the same numbers from here on.
  static void SetSeed(int64_t seed);
  // The seed last set.
  static int64_t Seed();
  // Numbers drawn since the seed was set (for checking that two runs drew alike).
  static int64_t Draws();

  // A float in [0, 1], both ends included, in 2^24 even steps.
  static float Value();
  // A float in [min, max], both ends included.
  static float Range(float min, float max);
  // An integer in [min, max): max excluded; min when max is not above it.
  static int RangeInt(int min, int max);
  // A unit vector, uniform over the sphere.
  static engine::Vector3 OnUnitSphere();

  // The next 32 random bits.
  static uint32_t NextBits();
};

}  // namespace battle
