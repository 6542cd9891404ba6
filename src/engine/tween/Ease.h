#pragma once
// The shapes a tween's progress can take over its duration, and how loops repeat.

#include <cstdint>

namespace engine {

enum class Ease : uint8_t { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad };

// The ease of a tween that names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress for the linear progress t: exactly 0 for t <= 0 and exactly 1 for
// t >= 1, so that a tween's ends are its values, never a rounding of them.
float EaseValue(Ease ease, float t);

// Restart plays every loop from the start value to the end value; Yoyo plays every
// second loop backwards, from the end value to the start value.
enum class LoopType : uint8_t { Restart, Yoyo };

}  // namespace engine
