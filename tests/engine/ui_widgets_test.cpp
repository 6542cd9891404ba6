// Interface widgets: rows and columns of a layout group, sliders and scroll bars keeping
// their values and raising their events, scroll views' bounds and bars, image fills.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Widgets.h"
#include "support/EngineFixture.h"
#include "support/MathExpect.h"

using namespace engine;
using testsupport::ExpectNear2;

namespace {

class UiWidgetsTest : public testsupport::EngineTest {
 protected:
  Canvas& MakeCanvas() {
    GameObject& root = GameObject::Create("UIRoot");
    root.AddComponent<RectTransform>();
    return root.AddComponent<Canvas>();
  }
  RectTransform& MakeRect(const std::string& name, Component& parent, Vector2 size) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    return rt;
  }
  // Where a child's rectangle lies in its parent's, from the parent's upper-left corner
  // (x right, y down), and its size.
  static Rect PlaceInParent(const RectTransform& child, const RectTransform& parent) {
    const Rect p = parent.GetRect();
    const Rect c = child.GetRect();
    const Vector3 local = child.GetTransform().LocalPosition();
    const float left = local.x + c.XMin() - p.XMin();
    const float top = p.YMax() - (local.y + c.YMax());
    return {left, top, c.width, c.height};
  }
};

TEST_F(UiWidgetsTest, LayoutGroupsPlaceTheirChildren) {
  // columns: vertical, alignment, control width, control height, expand width, expand
  // height, reverse, expected places (x, y from the upper left, width, height)
  struct Case {
    const char* what;
    bool vertical;
    TextAnchor align;
    bool controlW, controlH, expandW, expandH, reverse;
    std::vector<Rect> places;
  } cases[] = {
      {"a row at the upper left", false, TextAnchor::UpperLeft, false, false, false, false, false,
       {{10, 5, 100, 40}, {120, 5, 50, 60}, {180, 5, 80, 20}}},
      {"a row in the middle", false, TextAnchor::MiddleCenter, false, false, false, false, false,
       {{100, 42.5f, 100, 40}, {210, 32.5f, 50, 60}, {270, 52.5f, 80, 20}}},
      {"a row at the lower right, reversed", false, TextAnchor::LowerRight, false, false, false, false, true,
       {{340, 80, 100, 40}, {280, 60, 50, 60}, {190, 100, 80, 20}}},
      {"a row sharing the width", false, TextAnchor::UpperLeft, true, true, true, true, false,
       {{10, 5, 136.667f, 115}, {156.667f, 5, 136.667f, 115}, {303.333f, 5, 136.667f, 115}}},
      {"a row with the room in the slots", false, TextAnchor::UpperCenter, false, false, true, false, false,
       {{40, 5, 100, 40}, {210, 5, 50, 60}, {330, 5, 80, 20}}},
      {"a column at the upper left", true, TextAnchor::UpperLeft, false, false, false, false, false,
       {{10, 5, 100, 40}, {10, 55, 50, 60}, {10, 125, 80, 20}}},
      {"a column centred across", true, TextAnchor::UpperCenter, true, false, false, false, false,
       {{175, 5, 100, 40}, {200, 55, 50, 60}, {185, 125, 80, 20}}},
  };
  Canvas& canvas = MakeCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform& panel = MakeRect("Panel", canvas, {440, 120});
    HorizontalOrVerticalLayoutGroup* group = c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(
                                                              &panel.GetGameObject().AddComponent<VerticalLayoutGroup>())
                                                        : &panel.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    group->SetPadding({10, 0, 5, 0});
    group->SetSpacing(10);
    group->SetChildAlignment(c.align);
    group->SetChildControlWidth(c.controlW);
    group->SetChildControlHeight(c.controlH);
    group->SetChildForceExpandWidth(c.expandW);
    group->SetChildForceExpandHeight(c.expandH);
    group->SetReverseArrangement(c.reverse);
    std::vector<RectTransform*> items;
    for (Vector2 size : {Vector2{100, 40}, Vector2{50, 60}, Vector2{80, 20}}) {
      items.push_back(&MakeRect("Item", panel, size));
      items.back()->SetPivot({0.3f, 0.8f});  // the place does not depend on the pivot
    }
    MakeRect("Hidden", panel, {500, 500}).GetGameObject().SetActive(false);
    Step();  // the layout pass
    for (size_t i = 0; i < items.size(); ++i) {
      const Rect got = PlaceInParent(*items[i], panel);
      EXPECT_NEAR(got.x, c.places[i].x, 1e-2f) << i;
      EXPECT_NEAR(got.y, c.places[i].y, 1e-2f) << i;
      EXPECT_NEAR(got.width, c.places[i].width, 1e-2f) << i;
      EXPECT_NEAR(got.height, c.places[i].height, 1e-2f) << i;
    }
    GameObject::DestroyImmediate(&panel.GetGameObject());
  }
}

TEST_F(UiWidgetsTest, AContentSizeFitterHoldsItsRow) {
  Canvas& canvas = MakeCanvas();
  RectTransform& content = MakeRect("Content", canvas, {0, 0});
  auto& row = content.GetGameObject().AddComponent<HorizontalLayoutGroup>();
  row.SetSpacing(20);
  row.SetPadding({5, 5, 0, 0});
  row.SetChildForceExpandWidth(false);
  auto& fitter = content.GetGameObject().AddComponent<ContentSizeFitter>();
  fitter.SetHorizontalFit(FitMode::PreferredSize);
  for (int i = 0; i < 5; ++i) MakeRect("Chapter", content, {150, 300});
  Step();
  ExpectNear2(content.GetRect().Size(), {5 + 5 * 150 + 4 * 20 + 5, 0});
  ExpectNear2(row.PreferredSize(), {840, 300});
}

TEST_F(UiWidgetsTest, SlidersKeepTheirValueInRangeAndReportChanges) {
  Slider& s = MakeRect("SliderBar", MakeCanvas(), {600, 24}).GetGameObject().AddComponent<Slider>();
  std::vector<float> seen;
  s.onValueChanged.Add([&](float v) { seen.push_back(v); });
  // columns: what happens, value after, whether it is reported
  struct Case {
    std::function<void()> act;
    float value;
    bool reported;
  } cases[] = {
      {[&] { s.SetValue(0.5f); }, 0.5f, true},
      {[&] { s.SetValue(2.0f); }, 1.0f, true},   // kept at the maximum
      {[&] { s.SetValue(1.0f); }, 1.0f, false},  // unchanged
      {[&] { s.SetValue(-3); }, 0.0f, true},
      {[&] { s.SetValueWithoutNotify(0.25f); }, 0.25f, false},
      {[&] { s.SetValue(NAN); }, 0.25f, false},
      {[&] { s.SetRange(1, 3); }, 1.0f, true},   // the range moved past the value
      {[&] { s.SetWholeNumbers(true); s.SetValue(2.4f); }, 2.0f, true},
      {[&] { s.SetNormalizedValue(0.8f); }, 3.0f, true},  // 2.6, whole: 3
      {[&] { s.SetRange(5, 2); }, 5.0f, true},   // a maximum below the minimum is the minimum
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const size_t before = seen.size();
    cases[i].act();
    EXPECT_EQ(s.Value(), cases[i].value) << i;
    EXPECT_EQ(seen.size() - before, cases[i].reported ? 1u : 0u) << i;
    if (cases[i].reported) {
      EXPECT_EQ(seen.back(), cases[i].value) << i;
    }
  }
  EXPECT_EQ(s.MaxValue(), 5.0f);
  EXPECT_EQ(s.NormalizedValue(), 0.0f);
}

TEST_F(UiWidgetsTest, SliderAndScrollbarRectanglesFollowTheValue) {
  Canvas& canvas = MakeCanvas();
  RectTransform& track = MakeRect("SliderBar", canvas, {600, 24});
  RectTransform& fill = MakeRect("Fill", track, {0, 0});
  RectTransform& handle = MakeRect("Handle", track, {20, 20});
  Slider& s = track.GetGameObject().AddComponent<Slider>();
  s.SetFillRect(&fill);
  s.SetHandleRect(&handle);
  s.SetValue(0.3f);
  ExpectNear2(fill.AnchorMax(), {0.3f, 1});
  EXPECT_NEAR(fill.GetRect().width, 180, 1e-3f);
  ExpectNear2(handle.AnchorMin(), {0.3f, 0});
  s.SetDirection(SliderDirection::TopToBottom);
  ExpectNear2(fill.AnchorMin(), {0, 0.7f});
  ExpectNear2(fill.AnchorMax(), {1, 1});

  RectTransform& barRect = MakeRect("Scrollbar", canvas, {400, 20});
  RectTransform& knob = MakeRect("Handle", barRect, {0, 0});
  Scrollbar& bar = barRect.GetGameObject().AddComponent<Scrollbar>();
  bar.SetHandleRect(&knob);
  bar.SetSize(0.25f);
  std::vector<float> seen;
  bar.onValueChanged.Add([&](float v) { seen.push_back(v); });
  bar.SetValue(1.5f);
  bar.SetValue(1.0f);
  ExpectNear2(knob.AnchorMin(), {0.75f, 0});
  ExpectNear2(knob.AnchorMax(), {1, 1});
  bar.SetNumberOfSteps(5);
  bar.SetValue(0.3f);  // the nearest of 0, 0.25, 0.5, 0.75, 1
  bar.SetSize(2);
  EXPECT_EQ(bar.Size(), 1.0f);
  EXPECT_EQ(seen, (std::vector<float>{1.0f, 0.25f}));
}

TEST_F(UiWidgetsTest, ScrollViewBoundsPositionsAndBars) {
  Canvas& canvas = MakeCanvas();
  RectTransform& view = MakeRect("ScrollView", canvas, {400, 200});
  ScrollRect& scroll = view.GetGameObject().AddComponent<ScrollRect>();
  RectTransform& content = MakeRect("Content", view, {1000, 300});
  content.SetPivot({0, 1});
  content.SetAnchorMin({0, 1});
  content.SetAnchorMax({0, 1});
  content.SetAnchoredPosition({0, 0});
  scroll.SetContent(&content);
  RectTransform& barRect = MakeRect("Scrollbar Horizontal", view, {400, 20});
  Scrollbar& bar = barRect.GetGameObject().AddComponent<Scrollbar>();
  scroll.SetHorizontalScrollbar(&bar);
  std::vector<Vector2> moves;
  scroll.onValueChanged.Add([&](Vector2 p) { moves.push_back(p); });

  // The content's left and top edges at the view's: x at 0, y at 1 (the view's top).
  const Rect bounds = scroll.ContentBounds();
  EXPECT_NEAR(bounds.XMin(), -200, 1e-3f);
  EXPECT_NEAR(bounds.YMax(), 100, 1e-3f);
  EXPECT_NEAR(bounds.width, 1000, 1e-3f);
  EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 0, 1e-5f);
  EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1, 1e-5f);
  EXPECT_NEAR(bar.Size(), 0.4f, 1e-5f);

  // columns: normalised x set, content's anchored x after, bar value after
  struct Case {
    float set, x, value;
  } cases[] = {{0.5f, -300, 0.5f}, {1, -600, 1}, {0, 0, 0}, {1.5f, -900, 1}};
  for (const Case& c : cases) {
    scroll.SetHorizontalNormalizedPosition(c.set);
    EXPECT_NEAR(content.AnchoredPosition().x, c.x, 1e-3f) << c.set;
    EXPECT_NEAR(bar.Value(), c.value, 1e-5f) << c.set;
  }
  EXPECT_EQ(moves.size(), 4u);
  // The bar moves the content.
  bar.SetValue(0.25f);
  EXPECT_NEAR(content.AnchoredPosition().x, -150, 1e-3f);
  EXPECT_NEAR(moves.back().x, 0.25f, 1e-5f);

  // An elastic view brings content dragged or set past its edge back.
  scroll.SetHorizontalNormalizedPosition(-0.5f);
  EXPECT_NEAR(content.AnchoredPosition().x, 300, 1e-3f);
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_NEAR(content.AnchoredPosition().x, 0, 0.02f);
  EXPECT_NEAR(bar.Value(), 0, 1e-4f);

  // A content no larger than the view stays by its pivot.
  content.SetSizeDelta({300, 100});
  EXPECT_NEAR(scroll.ContentBounds().width, 400, 1e-3f);
  EXPECT_NEAR(scroll.ContentBounds().XMin(), -200, 1e-3f);
  Step();  // the bars follow in LateUpdate
  EXPECT_EQ(bar.Size(), 1.0f);
}

TEST_F(UiWidgetsTest, ImageFills) {
  Image& image = MakeRect("Cur", MakeCanvas(), {200, 20}).GetGameObject().AddComponent<Image>();
  image.SetType(ImageType::Filled);
  // columns: fill amount set, kept
  struct Case {
    float set, kept;
  } cases[] = {{0.05f, 0.05f}, {1.5f, 1}, {-1, 0}, {NAN, 0}};
  for (const Case& c : cases) {
    image.SetFillAmount(c.set);
    EXPECT_EQ(image.FillAmount(), c.kept);
  }
  image.SetFillMethod(FillMethod::Radial360);
  image.SetFillOrigin(3);
  EXPECT_EQ(image.FillOrigin(), 3);
  image.SetFillMethod(FillMethod::Horizontal);
  EXPECT_EQ(image.FillOrigin(), 0) << "each method numbers its origins its own way";
  image.SetFillOrigin(3);
  EXPECT_EQ(image.FillOrigin(), 1);
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "hp_bar";
  image.SetSprite(sprite);
  EXPECT_EQ(image.SpriteName(), "hp_bar");
  image.SetSprite(nullptr);
  EXPECT_EQ(image.SpriteName(), "");
}

}  // namespace
