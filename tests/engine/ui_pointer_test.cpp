// Pointers on the interface: what lies under a point (raycast targets, transparency
// groups that block or let through, the order of canvases), and taps and drags delivered
// to buttons, sliders, scroll bars and scroll views.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Drives small canvases with injected touches and mouse positions, then checks what the event
// system finds and how the widgets react. Elements are placed by their offset from the parent's
// centre, and the same canvas points, turned into pixels, feed the tap and drag helpers, which run
// a frame after each change of the touch. Hits are asked of the event system directly, while
// clicks and drags are counted in callbacks. The pixel arithmetic needs an unscaled canvas on the
// design screen, so the canvases get no scaler and the tests leave the resolution alone.
class UiPointerTest : public testsupport::EngineTest {
 protected:
  // An overlay canvas on the 750 x 1334 design screen: canvas units are pixels, and the
  // canvas centre is (375, 667).
  Canvas& MakeCanvas(const std::string& name = "UIRoot") {
    GameObject& root = GameObject::Create(name);
    root.AddComponent<RectTransform>();
    return root.AddComponent<Canvas>();
  }
  // Parents first with the local pose kept, then sizes and places the rectangle under its default
  // anchors, so `centre` counts from the parent's centre. Passing false for `image` makes a bare
  // container that can hold children or groups without being hit itself.
  GameObject& MakeElement(const std::string& name, Component& parent, Vector2 centre, Vector2 size, bool image = true) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(centre);
    if (image) go.AddComponent<Image>();
    return go;
  }
  // The canvas centre is the origin of canvas points, the lower left corner that of screen points:
  // {10, 310} becomes (385, 977).
  static Vector2 Screen(Vector2 canvasPoint) { return canvasPoint + Vector2(375, 667); }
  // The frame between down and up lets the press be handled before the release arrives. The second
  // frame delivers the release, so a click has been counted by the time this returns.
  void Tap(Vector2 at, int finger = 0) {
    Input& in = E().GetInput();
    in.BeginTouch(finger, at);
    Step();
    in.EndTouch(finger);
    Step();
  }
  // A drag in `steps` frames from `from` to `to`, released at the end.
  void Drag(Vector2 from, Vector2 to, int steps = 5, int finger = 0) {
    Input& in = E().GetInput();
    in.BeginTouch(finger, from);
    Step();
    // Counting from 1 makes the last move land exactly on `to` before the finger lifts. A 300
    // pixel drag in 5 steps moves 60 pixels a frame, and something that takes drags hears one
    // OnDrag for each of these moves.
    for (int i = 1; i <= steps; ++i) {
      in.MoveTouch(finger, from + (to - from) * (float(i) / float(steps)));
      Step();
    }
    in.EndTouch(finger);
    Step();
  }
};

TEST_F(UiPointerTest, TransparencyGroupsThatBlockOrLetThrough) {
  // columns: outer blocks, outer enabled, inner blocks, inner ignores its parents, icon
  // raycast target, icon active, expected: the icon is under the pointer
  struct Case {
    bool outerBlocks, outerEnabled, innerBlocks, innerIgnores, target, active, over;
  } cases[] = {
      {true, true, true, false, true, true, true},
      {false, true, true, false, true, true, false},  // an outer group lets through whatever the inner says
      {true, true, false, false, true, true, false},
      {false, true, true, true, true, true, true},    // unless the inner one ignores its parents
      {false, false, true, false, true, true, true},  // a switched-off group counts for nothing
      {true, true, true, false, false, true, false},  // not a raycast target
      {true, true, true, false, true, false, false},  // inactive
  };
  Canvas& canvas = MakeCanvas();
  GameObject& outer = MakeElement("Outer", canvas, {0, 0}, {750, 1334}, false);
  GameObject& inner = MakeElement("Inner", outer.GetTransform(), {0, 300}, {400, 400}, false);
  GameObject& icon = MakeElement("Icon", inner.GetTransform(), {0, 0}, {100, 100});
  CanvasGroup& og = outer.AddComponent<CanvasGroup>();
  CanvasGroup& ig = inner.AddComponent<CanvasGroup>();
  og.SetAlpha(0.5f);
  ig.SetAlpha(0.5f);
  Input& in = E().GetInput();
  // The icon spans x -50 to 50 and y 250 to 350 on the canvas, so this finger rests inside it. It
  // stays down through all the cases.
  in.BeginTouch(4, Screen({10, 310}));
  Step();
  for (const Case& c : cases) {
    // Each row sets all six switches, so nothing carries over from the row before. No frame runs
    // between the changes and the question: the answer has to follow the current state of the
    // groups, not one kept from the last Step.
    og.SetBlocksRaycasts(c.outerBlocks);
    og.SetEnabled(c.outerEnabled);
    ig.SetBlocksRaycasts(c.innerBlocks);
    ig.SetIgnoreParentGroups(c.innerIgnores);
    icon.GetComponent<Image>()->SetRaycastTarget(c.target);
    icon.SetActive(c.active);
    EXPECT_EQ(EventSystem::IsPointerOverGameObject(4), c.over)
        << c.outerBlocks << c.outerEnabled << c.innerBlocks << c.innerIgnores << c.target << c.active;
  }
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(5)) << "no such finger";
  // Undoes the last row, which left the icon inactive. That row also left the inner group heeding
  // its parents, which the alpha products below depend on.
  icon.SetActive(true);
  og.SetEnabled(false);
  EXPECT_NEAR(icon.GetComponent<Image>()->AlphaInHierarchy(), 0.5f, 1e-6f) << "the outer group is switched off";
  og.SetEnabled(true);
  // Both groups count again: 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(icon.GetComponent<Image>()->AlphaInHierarchy(), 0.25f, 1e-6f);
  // The mouse is pointer -1.
  in.SetMousePosition(Screen({0, 0}));
  Step();
  // The outer group blocks here, so the miss below comes from the position alone. The outer and
  // inner rectangles have no Image and are no targets, although the outer one covers this point.
  og.SetBlocksRaycasts(true);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  // 10 units inside the icon's left and top edges, at x -50 and y 350.
  in.SetMousePosition(Screen({-40, 340}));
  Step();
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(-1));
}

// The order is decided by canvas first, then by drawing order within a canvas. Child lies above
// its parent Back but below Front, because Front is a later sibling of Back and is drawn after
// Back's whole subtree.
TEST_F(UiPointerTest, RaycastsListTheTopElementFirst) {
  Canvas& low = MakeCanvas("Low");
  Canvas& high = MakeCanvas("High");
  high.SetSortingOrder(5);
  GameObject& back = MakeElement("Back", low, {0, 0}, {300, 300});
  GameObject& front = MakeElement("Front", low, {0, 0}, {100, 100});  // a later sibling: drawn above
  GameObject& child = MakeElement("Child", back.GetTransform(), {0, 0}, {50, 50});
  GameObject& popup = MakeElement("Popup", high, {0, 0}, {60, 60});
  // A canvas seen through a camera lies below the overlays.
  GameObject& camGo = GameObject::Create("UICamera");
  camGo.GetTransform().SetPosition({0, 0, -500});
  Canvas& world = MakeCanvas("Seen");
  world.SetRenderMode(RenderMode::ScreenSpaceCamera);
  world.SetWorldCamera(&camGo.AddComponent<Camera>());
  GameObject& behind = MakeElement("Behind", world, {0, 0}, {750, 1334});
  // No touch is needed for RaycastAll, but a frame is run first so that the canvas seen through
  // the camera is laid out before it is asked about.
  Step();
  auto names = [](const std::vector<GameObject*>& objects) {
    std::vector<std::string> out;
    for (GameObject* go : objects) out.push_back(go->Name());
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(EventSystem::RaycastAll(Screen({0, 0}))), (Names{"Popup", "Front", "Child", "Back", "Behind"}));
  // The half sizes pick the hits: 40 is outside Popup (30) and Child (25) but inside Front (50)
  // and Back (150). At 140 just Back is left of the overlay elements, and at 200 none of them.
  EXPECT_EQ(names(EventSystem::RaycastAll(Screen({40, 40}))), (Names{"Front", "Back", "Behind"}));
  EXPECT_EQ(names(EventSystem::RaycastAll(Screen({140, -140}))), (Names{"Back", "Behind"}));
  EXPECT_EQ(names(EventSystem::RaycastAll(Screen({200, 0}))), (Names{"Behind"}));
  // Switching the canvas off takes its elements out of the hits; Popup goes and the rest keep
  // their order.
  high.SetEnabled(false);
  EXPECT_EQ(names(EventSystem::RaycastAll(Screen({0, 0}))), (Names{"Front", "Child", "Back", "Behind"}));
  (void)front, (void)child, (void)popup, (void)behind;
}

// The rows share one button and run in order, so what a row adds stays for the later ones. The row
// that makes the button not interactable has to come last.
TEST_F(UiPointerTest, ATapOnAButtonClicksItOnce) {
  Canvas& canvas = MakeCanvas();
  GameObject& go = MakeElement("Button", canvas, {0, 0}, {200, 100});
  Button& button = go.AddComponent<Button>();
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });
  Input& in = E().GetInput();
  // columns: what the finger does, clicks it makes
  struct Case {
    const char* what;
    std::function<void()> act;
    int clicks;
  } cases[] = {
      {"a tap", [&] { Tap(Screen({0, 0})); }, 1},
      {"a tap on a label inside", [&] {
         // The label is hit first and has no click handler of its own, so the click must pass up
         // to the button that is its parent.
         MakeElement("Label", go.GetTransform(), {50, 0}, {80, 40}).AddComponent<Text>();
         Tap(Screen({50, 0}));
       }, 1},
      {"down and up before a frame sees it", [&] {
         // Both changes come before any Step. The press must not be lost because the finger is
         // already up when the frame runs; two frames are allowed for the click to arrive.
         in.BeginTouch(1, Screen({10, 10}));
         in.EndTouch(1);
         Step();
         Step();
       }, 1},
      {"down outside, up over it", [&] { Drag(Screen({300, 300}), Screen({0, 0})); }, 0},
      {"down over it, up outside", [&] { Drag(Screen({0, 0}), Screen({300, 300})); }, 0},
      {"a small wobble", [&] { Drag(Screen({0, 0}), Screen({6, 6})); }, 1},
      {"canceled", [&] {
         // The press is seen over the button, and the finger never leaves it. The cancel alone
         // must keep the click from happening.
         in.BeginTouch(2, Screen({0, 0}));
         Step();
         in.CancelTouch(2);
         Step();
       }, 0},
      {"under a group that is not interactable", [&] {
         go.AddComponent<CanvasGroup>().SetInteractable(false);
         Tap(Screen({0, 0}));
       }, 0},
  };
  for (const Case& c : cases) {
    // The counter starts from zero for each row, so a row's count does not include earlier clicks.
    clicks = 0;
    c.act();
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
}

TEST_F(UiPointerTest, ADragInsideAScrollViewMovesItsContentAndClicksNothing) {
  Canvas& canvas = MakeCanvas();
  GameObject& view = MakeElement("ScrollView", canvas, {0, 0}, {400, 200});
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  scroll.SetVertical(false);
  // Without inertia the content stays where the finger leaves it, so the exact positions below
  // hold after the release frame.
  scroll.SetInertia(false);
  scroll.SetMovementType(MovementType::Clamped);
  GameObject& content = MakeElement("Content", view.GetTransform(), {0, 0}, {1200, 200}, false);
  RectTransform& crt = *content.GetComponent<RectTransform>();
  // Pivot and anchors at the left edge make anchored x the distance between the content's left
  // edge and the view's. The position is set after them, since it is measured from them; x then
  // runs from 0 down to 400 - 1200 = -800.
  crt.SetPivot({0, 0.5f});
  crt.SetAnchorMin({0, 0.5f});
  crt.SetAnchorMax({0, 0.5f});
  crt.SetAnchoredPosition({0, 0});
  scroll.SetContent(&crt);
  // The content's centre is 400 right of the view's at the start, so the item sits at 400 - 450 =
  // -50, inside the 400 wide view where it can be pressed.
  GameObject& item = MakeElement("Item", content.GetTransform(), {-450, 0}, {100, 100});
  Button& button = item.AddComponent<Button>();
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });
  Step();
  const Vector2 itemAt = Vector2(item.GetTransform().Position());
  EXPECT_FLOAT_EQ(scroll.HorizontalNormalizedPosition(), 0);
  // The press lands on the item's button, which takes no drags, so the drag goes up to the scroll
  // view and the click is dropped. The content moves by the full 300, and 300 of the 800 it can
  // travel gives 0.375.
  Drag(itemAt, itemAt - Vector2(300, 0));
  EXPECT_EQ(clicks, 0) << "the drag went to the scroll view";
  EXPECT_NEAR(crt.AnchoredPosition().x, -300, 1e-3f);
  EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 300.0f / 800.0f, 1e-4f);
  // Clamped: a long drag stops with the content's right edge at the view's.
  Drag(Screen({0, 0}), Screen({-700, 0}));
  // Unclamped, the content would be at -300 - 700 = -1000.
  EXPECT_NEAR(crt.AnchoredPosition().x, -800, 1e-3f);
  EXPECT_FLOAT_EQ(scroll.HorizontalNormalizedPosition(), 1);
  // A drag on something inside that takes drags itself stays there.
  struct Sink : Component, IDragHandler {
    int drags = 0;
    void OnDrag(const PointerEventData&) override { ++drags; }
  };
  Sink& sink = item.AddComponent<Sink>();
  scroll.SetHorizontalNormalizedPosition(0);
  EXPECT_NEAR(crt.AnchoredPosition().x, 0, 1e-3f);
  const Vector2 now = Vector2(item.GetTransform().Position());
  Drag(now, now + Vector2(200, 0));
  // One OnDrag for each of Drag's five default steps: the item is nearer to the pointer than the
  // scroll view and takes them all.
  EXPECT_EQ(sink.drags, 5);
  EXPECT_NEAR(crt.AnchoredPosition().x, 0, 1e-3f);
}

TEST_F(UiPointerTest, SlidersAndScrollBarsFollowThePointer) {
  Canvas& canvas = MakeCanvas();
  GameObject& sliderGo = MakeElement("SliderBar", canvas, {0, 0}, {600, 24});
  Slider& slider = sliderGo.AddComponent<Slider>();
  slider.SetRange(0, 10);
  std::vector<float> values;
  slider.onValueChanged.Add([&](float v) { values.push_back(v); });
  Tap(Screen({150, 0}));  // three quarters along
  // The bar runs from -300 to 300, so 150 is 450 / 600 = 0.75 of the way, and the range of 10
  // makes that 7.5. A press alone sets the value.
  EXPECT_NEAR(slider.Value(), 7.5f, 1e-4f);
  Drag(Screen({-300, 0}), Screen({-900, 0}));  // past the start: kept at the minimum
  EXPECT_EQ(slider.Value(), 0.0f);
  slider.SetInteractable(false);
  // A tap at the centre would give 5 if the slider still listened.
  Tap(Screen({0, 0}));
  EXPECT_EQ(slider.Value(), 0.0f);

  GameObject& barGo = MakeElement("Scrollbar", canvas, {0, -300}, {500, 30});
  Scrollbar& bar = barGo.AddComponent<Scrollbar>();
  // The handle takes 0.2 of 500 = 100 units and leaves 400 to travel. At value 0 it spans -250 to
  // -150, so the first drag starts beside it: the value follows the distance dragged and does not
  // jump to the press.
  bar.SetSize(0.2f);
  Drag(Screen({0, -300}), Screen({200, -300}));  // 200 of the 400 the handle can travel
  EXPECT_NEAR(bar.Value(), 0.5f, 1e-4f);
  // Starting from 0.5, another 600 / 400 would lead to 2; the value stops at 1.
  Drag(Screen({0, -300}), Screen({600, -300}));
  EXPECT_EQ(bar.Value(), 1.0f);
}

}  // namespace
