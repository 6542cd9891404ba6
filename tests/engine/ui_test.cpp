// Interface objects: rectangle offsets, the canvas scaler, rich text, buttons, sliders.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Checks interface objects through direct calls, with no frames run and no pointer input. Setters
// must therefore take effect at once: a new scaler setting shows in the canvas's factor, and
// offsets show in the rectangle. Events are counted through callbacks, which also shows when a
// call must stay silent.
class UiTest : public testsupport::EngineTest {};

TEST_F(UiTest, ZeroOffsetsFillTheParent) {
  Screen::SetResolution(1080, 1920);
  GameObject& layer = GameObject::Create("LaunchLayer");
  layer.AddComponent<RectTransform>();
  Canvas& canvas = layer.AddComponent<Canvas>();
  CanvasScaler& scaler = layer.AddComponent<CanvasScaler>();
  scaler.SetMatchWidthOrHeight(0);  // match width: 1080 / 750
  EXPECT_NEAR(canvas.ScaleFactor(), 1.44f, 1e-4f);
  EXPECT_NEAR(canvas.Size().x, 750.0f, 1e-3f);

  GameObject& view = GameObject::Create("UILaunch");
  view.GetTransform().SetParent(&layer.GetTransform());
  RectTransform& rt = view.AddComponent<RectTransform>();
  rt.SetAnchorMin({0, 0});
  rt.SetAnchorMax({1, 1});
  // With the anchors on the parent's corners, the offsets are the distances from those corners.
  // Both at zero give a size delta of zero and a rectangle as large as the canvas, 750 x 1333.33.
  rt.SetOffsetMin({0, 0});
  rt.SetOffsetMax({0, 0});
  EXPECT_EQ(rt.SizeDelta(), Vector2(0, 0));
  EXPECT_NEAR(rt.GetRect().width, 750.0f, 1e-3f);
  EXPECT_NEAR(rt.GetRect().height, 1920.0f / 1.44f, 1e-2f);
  rt.SetOffsetMin({10, 20});  // keeps the upper corner
  EXPECT_EQ(rt.OffsetMax(), Vector2(0, 0));
  EXPECT_EQ(rt.OffsetMin(), Vector2(10, 20));

  scaler.SetMatchWidthOrHeight(1);  // match height: 1920 / 1334
  EXPECT_NEAR(canvas.ScaleFactor(), 1920.0f / 1334.0f, 1e-4f);
  // Halfway is the geometric mean of both factors. They are close, 1.44 and about 1.4393, so the
  // tolerance has to be as small as 1e-4 to tell the three settings apart.
  scaler.SetMatchWidthOrHeight(0.5f);
  EXPECT_NEAR(canvas.ScaleFactor(), std::sqrt(1.44f * 1920.0f / 1334.0f), 1e-4f);
}

TEST_F(UiTest, RichTextAndLabels) {
  // columns: rich text, plain text
  struct Case {
    const char* rich;
    const char* plain;
  } cases[] = {
      {"<color=#ff0000>12</color> MB", "12 MB"},
      {"<b>bold</b> and <size=30>big</size>", "bold and big"},
      {"a < b > c", "a < b > c"},  // not markup
      {"<unknown>x</unknown>", "<unknown>x</unknown>"},
  };
  // Known tags go and the text between them stays. A lone angle bracket or an unknown tag is kept
  // as it is written.
  for (const Case& c : cases) EXPECT_EQ(StripRichText(c.rich), c.plain);
  Text& t = GameObject::Create("m_LoadingDesc").AddComponent<Text>();
  std::vector<std::string> seen;
  t.onTextChanged.Add([&](const std::string& s) { seen.push_back(s); });
  t.SetText("Checking");
  // Setting the same text again must not raise the event.
  t.SetText("Checking");
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(UiTest, ButtonsAndSliders) {
  GameObject& go = GameObject::Create("Button");
  Button& b = go.AddComponent<Button>();
  int clicks = 0;
  b.onClick.Add([&] { ++clicks; });
  EXPECT_TRUE(b.Press());
  go.SetActive(false);
  EXPECT_FALSE(b.Press());
  // Active again, so the next refusal comes from the interactable switch alone.
  go.SetActive(true);
  b.SetInteractable(false);
  EXPECT_FALSE(b.Press());
  EXPECT_EQ(clicks, 1);

  Slider& s = GameObject::Create("SliderBar").AddComponent<Slider>();
  std::vector<float> values;
  s.onValueChanged.Add([&](float v) { values.push_back(v); });
  s.SetValue(0.5f);
  s.SetValue(2.0f);  // clamped
  s.SetValue(1.0f);  // unchanged: no event
  // The second event carries the clamped 1, not the 2 that was asked for.
  EXPECT_EQ(values, (std::vector<float>{0.5f, 1.0f}));
}

}  // namespace
