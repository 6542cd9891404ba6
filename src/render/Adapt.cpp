#include "render/Adapt.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"

namespace {

struct Values {
  float devWidth = 750.0f;
  float devHeight = 1334.0f;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  float screenRate = 0;
  float heightRate = 0;
  float widthRate = 0;

  void Read() {
    if (engine::Engine::TryCurrent()) {
      screenWidth = engine::Screen::Width();
      screenHeight = engine::Screen::Height();
    } else {
      const engine::ScreenSettings defaults;
      screenWidth = defaults.width;
      screenHeight = defaults.height;
    }
    const float w = float(screenWidth), h = float(screenHeight);
    screenRate = h / w;
    heightRate = devHeight / (devWidth / w * h);
    widthRate = devWidth / (devHeight / h * w);
  }
};

Values& V() {
  static Values v = [] {
    Values first;
    first.Read();
    return first;
  }();
  return v;
}

}  // namespace

float& Adapt::DevWidth() { return V().devWidth; }
float& Adapt::DevHeight() { return V().devHeight; }
int32_t& Adapt::ScreenWidth() { return V().screenWidth; }
int32_t& Adapt::ScreenHeight() { return V().screenHeight; }
float& Adapt::ScreenRate() { return V().screenRate; }
float& Adapt::CameraRectHeightRate() { return V().heightRate; }
float& Adapt::CameraRectWidthRate() { return V().widthRate; }
float Adapt::DevRate() { return V().devHeight / V().devWidth; }
bool Adapt::WidthBlackAdapt() { return V().screenRate < DevRate(); }
void Adapt::Refresh() { V().Read(); }

engine::Rect Adapt::NarrowedRect() {
  const float w = CameraRectWidthRate();
  return {(1.0f - w) * 0.5f, 0.0f, w, 1.0f};
}
