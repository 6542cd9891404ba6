#pragma once
// The design resolution (750 x 1334, portrait) and the screen's ratio values that fit it
// to screens wider in proportion: there the picture is narrowed to the design's aspect
// ratio, centred, with black bars at the sides. The values are read from the screen
// when the class is first used (or on Refresh) and stay writable.

#include <cstdint>

#include "engine/math/Rect.h"
#include "engine/reflect/Script.h"

namespace render {

class Adapt {
  SCRIPT_CLASS(Adapt)

 public:
  static float& DevWidth();                // 750
  static float& DevHeight();               // 1334
  static int32_t& ScreenWidth();
  static int32_t& ScreenHeight();
  static float& ScreenRate();              // screen height / screen width
  static float& CameraRectHeightRate();    // DevHeight / (DevWidth / width * height)
  static float& CameraRectWidthRate();     // DevWidth / (DevHeight / height * width)
  static float DevRate();                  // DevHeight / DevWidth
  // The screen is wider than the design in proportion.
  static bool WidthBlackAdapt();

  // Reads the screen again and recomputes the values (after a resolution change).
  static void Refresh();

  // The centred, full-height rectangle of the design's ratio: x = (1 - w) / 2, w =
  // CameraRectWidthRate.
  static engine::Rect NarrowedRect();
};

// The assumed processor of the platform.
class DeviceUtil {
  SCRIPT_CLASS(DeviceUtil)

 public:
  // The maximum processor frequency in kHz.
  static int32_t PlugingetMaxCpuFreq();
};

}  // namespace render
