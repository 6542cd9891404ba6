/*
 * Keeps the design size, the screen size and three ratios derived from them in one shared record,
 * and hands out references to its fields, so a write through an accessor or script property is
 * seen by later reads. The ratios are computed only when the screen is read: at first use and in
 * Refresh. Writing DevWidth or ScreenWidth therefore leaves the stored ratios alone, while DevRate
 * and WidthBlackAdapt are worked out on each call.
 */
#include "render/Adapt.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace render {

namespace {

// Read never touches the design size, so a design size set by a script survives Refresh and enters
// the new ratios. Written screen sizes and ratios are overwritten.
struct Values {
  float devWidth = 750.0f;
  float devHeight = 1334.0f;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  float screenRate = 0;
  float heightRate = 0;
  float widthRate = 0;

  // A 1000 x 1000 screen with the default design gives screenRate 1, heightRate 1334 / 750 = 1.779
  // and widthRate 750 / 1334 = 0.562.
  void Read() {
    if (engine::Engine::TryCurrent()) {
      screenWidth = engine::Screen::Width();
      screenHeight = engine::Screen::Height();
    } else {
      const engine::ScreenSettings defaults;
      screenWidth = defaults.width;
      screenHeight = defaults.height;
    }
    // Converted before dividing, since integer division would drop the fraction: 1334 / 750 would
    // become 1.
    const float w = float(screenWidth), h = float(screenHeight);
    screenRate = h / w;
    heightRate = devHeight / (devWidth / w * h);
    widthRate = devWidth / (devHeight / h * w);
  }
};

// The static is built on the first call, not at program start, so the screen is not asked before
// something needs the values.
Values& V() {
  static Values v = [] {
    Values first;
    first.Read();
    return first;
  }();
  return v;
}

}  // namespace

float& Adapt::DevWidth() {
  HOTFIX_STATIC(DevWidth);
  return V().devWidth;
}
float& Adapt::DevHeight() {
  HOTFIX_STATIC(DevHeight);
  return V().devHeight;
}
int32_t& Adapt::ScreenWidth() {
  HOTFIX_STATIC(ScreenWidth);
  return V().screenWidth;
}
int32_t& Adapt::ScreenHeight() {
  HOTFIX_STATIC(ScreenHeight);
  return V().screenHeight;
}
float& Adapt::ScreenRate() {
  HOTFIX_STATIC(ScreenRate);
  return V().screenRate;
}
float& Adapt::CameraRectHeightRate() {
  HOTFIX_STATIC(CameraRectHeightRate);
  return V().heightRate;
}
float& Adapt::CameraRectWidthRate() {
  HOTFIX_STATIC(CameraRectWidthRate);
  return V().widthRate;
}
float Adapt::DevRate() {
  HOTFIX_STATIC(DevRate);
  return V().devHeight / V().devWidth;
}
// A smaller height / width means a wider screen: a square one has 1, below the design's 1.779, so
// this is true.
bool Adapt::WidthBlackAdapt() {
  HOTFIX_STATIC(WidthBlackAdapt);
  return V().screenRate < DevRate();
}
void Adapt::Refresh() {
  HOTFIX_STATIC(Refresh);
  V().Read();
}

// For the square screen w is 0.562 and x is 0.219, leaving equal margins at both sides. The
// rectangle stays within 0 to 1 only while w is at most 1, so check WidthBlackAdapt before using
// it.
engine::Rect Adapt::NarrowedRect() {
  HOTFIX_STATIC(NarrowedRect);
  const float w = CameraRectWidthRate();
  return {(1.0f - w) * 0.5f, 0.0f, w, 1.0f};
}

int32_t DeviceUtil::PlugingetMaxCpuFreq() {
  HOTFIX_STATIC(PlugingetMaxCpuFreq);
  return 1600000;
}

namespace {

// The writable values as script properties: the getter reads through the value's
// function (and so its hotfix slot), the setter writes through it.
template <auto kValue>
auto Read() {
  return kValue();
}
template <auto kValue, class T>
void Write(T v) {
  kValue() = v;
}

}  // namespace

void Adapt::Bind(engine::reflect::ClassBuilder<Adapt>& c) {
  c.Doc("The design resolution (750 x 1334) and the screen's ratio values, read from the screen at first use. "
        "All but DevRate and WidthBlackAdapt are writable.");
  c.StaticProperty("DevWidth", &Read<&Adapt::DevWidth>, &Write<&Adapt::DevWidth, float>);
  c.StaticProperty("DevHeight", &Read<&Adapt::DevHeight>, &Write<&Adapt::DevHeight, float>);
  c.StaticProperty("ScreenWidth", &Read<&Adapt::ScreenWidth>, &Write<&Adapt::ScreenWidth, int32_t>);
  c.StaticProperty("ScreenHeight", &Read<&Adapt::ScreenHeight>, &Write<&Adapt::ScreenHeight, int32_t>);
  c.StaticProperty("ScreenRate", &Read<&Adapt::ScreenRate>, &Write<&Adapt::ScreenRate, float>).Doc("screen height / width");
  c.StaticProperty("CameraRectHeightRate", &Read<&Adapt::CameraRectHeightRate>, &Write<&Adapt::CameraRectHeightRate, float>)
      .Doc("DevHeight / (DevWidth / width * height)");
  c.StaticProperty("CameraRectWidthRate", &Read<&Adapt::CameraRectWidthRate>, &Write<&Adapt::CameraRectWidthRate, float>)
      .Doc("DevWidth / (DevHeight / height * width)");
  c.StaticProperty("DevRate", &Adapt::DevRate).Doc("DevHeight / DevWidth");
  c.StaticProperty("WidthBlackAdapt", &Adapt::WidthBlackAdapt).Doc("the screen is wider than the design in proportion");
  c.Static("Refresh", &Adapt::Refresh).Doc("reads the screen again and recomputes the values");
  c.Static("NarrowedRect", &Adapt::NarrowedRect).Doc("the centred full-height rectangle of the design's ratio");
}

void DeviceUtil::Bind(engine::reflect::ClassBuilder<DeviceUtil>& c) {
  c.Doc("The assumed processor of the platform.");
  c.Static("PlugingetMaxCpuFreq", &DeviceUtil::PlugingetMaxCpuFreq).Doc("the maximum processor frequency in kHz: 1600000");
}

}  // namespace render
