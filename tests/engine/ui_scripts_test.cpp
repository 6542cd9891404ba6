// Cameras, the interface's conversions, pointers and widgets as scripts reach them under
// Engine.*, touches reaching scripts frame by frame, and replacing their methods.

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Widgets.h"
#include "support/ScriptFixture.h"

using namespace engine;

namespace {

// Runs Lua chunks against the engine's script interface, with most checks written as asserts
// inside the chunks. C++ works between the chunks, feeding touches and stepping frames, so a value
// that a later chunk needs is a Lua global, while locals end with their chunk. The last test goes
// the other way: Lua functions replace engine methods, and C++ callers must get the replaced
// results until the replacements are cleared.
class UiScripts : public testsupport::ScriptTest {};

// Checks the conversions against each other rather than against fixed pixels: a point goes to the
// screen and back, first in perspective and then in orthographic projection. The chosen point has
// y = 0, so the ray through its screen point must meet it at t = -origin.y / direction.y, where
// the ray crosses the ground plane. The point looked at must land in the middle of the viewport.
TEST_F(UiScripts, CamerasConvertAndCastRays) {
  Screen::SetResolution(1080, 1920);
  Run(R"lua(
    local go = Engine.GameObject("Main Camera")
    go.tag = "MainCamera"
    go.transform.position = Engine.Vector3(0, 10, -10)
    go.transform:LookAt(Engine.Vector3(0, 0, 0))
    local cam = go:AddComponent(Engine.Camera)
    cam.fieldOfView = 22
    assert(Engine.Camera.main == cam and math.abs(cam.aspect - 1080 / 1920) < 1e-6)
    local p = Engine.Vector3(3, 0, 5)
    local s = cam:WorldToScreenPoint(p)
    local back = cam:ScreenToWorldPoint(s)
    assert((back - p).magnitude < 1e-3, tostring(back))
    local v = cam:WorldToViewportPoint(Engine.Vector3(0, 0, 0))
    assert(math.abs(v.x - 0.5) < 1e-5 and math.abs(v.y - 0.5) < 1e-5)
    local ray = cam:ScreenPointToRay(Engine.Vector2(s.x, s.y))
    local t = -ray.origin.y / ray.direction.y
    assert((ray:GetPoint(t) - p).magnitude < 1e-3)
    cam.orthographic = true
    assert((cam:ViewportToWorldPoint(cam:WorldToViewportPoint(p)) - p).magnitude < 1e-3)
    assert(cam.targetTexture == nil and cam.pixelWidth == 1080)
  )lua");
}

TEST_F(UiScripts, ScriptsConvertScreenPointsAndSeeWhatIsUnderTheirTouches) {
  // The root has no scaler, so canvas units are pixels on the 750 x 1334 screen. The button's
  // centre is at (375 + 100, 667) and it spans x 375 to 575, which puts (485, 677) at local (10,
  // 10), 570 inside and 580 outside. An overlay canvas has no event camera, hence the nil camera
  // arguments. OnFrame, seen and clicks are globals because later chunks use them.
  Run(R"lua(
    local root = Engine.GameObject("UIRoot")
    root:AddComponent(Engine.RectTransform)
    canvas = root:AddComponent(Engine.Canvas)
    local go = Engine.GameObject("Button")
    go.transform:SetParent(root.transform, false)
    rect = go:AddComponent(Engine.RectTransform)
    rect.sizeDelta = Engine.Vector2(200, 100)
    rect.anchoredPosition = Engine.Vector2(100, 0)
    go:AddComponent(Engine.Image)
    button = go:AddComponent(Engine.Button)
    clicks = 0
    button.onClick:Add(function() clicks = clicks + 1 end)
    local ok, local_ = Engine.RectTransformUtility.ScreenPointToLocalPointInRectangle(rect, Engine.Vector2(485, 677), nil)
    assert(ok and math.abs(local_.x - 10) < 1e-3 and math.abs(local_.y - 10) < 1e-3, tostring(local_))
    assert(Engine.RectTransformUtility.RectangleContainsScreenPoint(rect, Engine.Vector2(570, 667), nil))
    assert(not Engine.RectTransformUtility.RectangleContainsScreenPoint(rect, Engine.Vector2(580, 667), nil))
    assert(canvas.eventCamera == nil)

    seen = {}
    function OnFrame()  -- what a script's Update does with the touches
      for i = 0, Engine.Input.touchCount - 1 do
        local touch = Engine.Input.GetTouch(i)
        seen[#seen + 1] = string.format("%d %s %s", touch.fingerId, tostring(touch.phase),
                                        tostring(Engine.EventSystem.IsPointerOverGameObject(touch.fingerId)))
      end
    end
  )lua");
  Input& in = E().GetInput();
  in.BeginTouch(7, {475, 667});  // on the button
  in.BeginTouch(8, {100, 100});  // on nothing
  // The touches become readable to scripts with the frame. OnFrame has to run once after each
  // Step, since a phase such as Began describes that one frame.
  Step();
  Run("OnFrame()");
  // The lifted finger is still listed in the next frame, with phase Ended and still over the
  // button, so a script can react to the release. Finger 8 moves 20 pixels and stays off the
  // button.
  in.EndTouch(7);
  in.MoveTouch(8, {120, 100});
  Step();
  Run("OnFrame()");
  // Two touches in two frames give four entries, in the order the fingers went down. The list of
  // hits counts from 0, unlike a Lua table, and holds the button alone because the root has no
  // Image.
  Run(R"lua(
    local want = {"7 " .. tostring(Engine.TouchPhase.Began) .. " true", "8 " .. tostring(Engine.TouchPhase.Began) .. " false",
                  "7 " .. tostring(Engine.TouchPhase.Ended) .. " true", "8 " .. tostring(Engine.TouchPhase.Moved) .. " false"}
    assert(#seen == 4, #seen)
    for i = 1, 4 do assert(seen[i] == want[i], seen[i] .. " ~= " .. want[i]) end
    assert(clicks == 1, "the tap clicked the button")
    local hits = Engine.EventSystem.RaycastAll(Engine.Vector2(475, 667))
    assert(hits.Count == 1 and hits[0].name == "Button")
  )lua");
}

TEST_F(UiScripts, WidgetsAndLayoutFromScripts) {
  // The scroll bar starts with no steps, and 3 is kept to 1. Three steps allow 0, 0.5 and 1; the
  // bar is already on one of them, so setting the step count raises no event, and 0.3 then goes to
  // the nearest, 0.5. A group's alpha is likewise kept to at most 1. The image's alpha in the
  // hierarchy is its colour's alpha times the group's: 0.5 * 0.5 = 0.25.
  Run(R"lua(
    local root = Engine.GameObject("UIRoot")
    root:AddComponent(Engine.RectTransform)
    root:AddComponent(Engine.Canvas)
    local list = Engine.GameObject("List")
    list.transform:SetParent(root.transform, false)
    local rt = list:AddComponent(Engine.RectTransform)
    rt.sizeDelta = Engine.Vector2(300, 400)
    local column = list:AddComponent(Engine.VerticalLayoutGroup)
    column.padding = Engine.RectOffset(0, 0, 10, 0)
    column.spacing = 5
    column.childControlWidth = true
    column.childForceExpandHeight = false  -- no room shared out along the column
    items = {}
    for i = 1, 3 do
      local item = Engine.GameObject("Item" .. i)
      item.transform:SetParent(list.transform, false)
      local irt = item:AddComponent(Engine.RectTransform)
      irt.sizeDelta = Engine.Vector2(50, 40)
      items[i] = irt
    end

    local bar = Engine.GameObject("Bar"):AddComponent(Engine.Scrollbar)
    values = {}
    bar.onValueChanged:Add(function(v) values[#values + 1] = v end)
    bar.value = 3
    bar.numberOfSteps = 3
    bar.value = 0.3
    assert(#values == 2 and values[1] == 1 and values[2] == 0.5 and bar.direction == Engine.Scrollbar.Direction.LeftToRight)

    local group = list:AddComponent(Engine.CanvasGroup)
    group.alpha = 2
    assert(group.alpha == 1)
    local image = list:AddComponent(Engine.Image)
    image.type = Engine.Image.Type.Filled
    image.fillOrigin = 7
    assert(image.fillOrigin == 1 and image.raycastTarget and image.sprite == nil)
    image.color = Engine.Color(1, 1, 1, 0.5)
    group.alpha = 0.5
    assert(image:AlphaInHierarchy() == 0.25)
  )lua");
  // The column places its items during the frame, so their positions are checked in a second
  // chunk, which finds them through the global items.
  Step();
  // The upper edge is worked out from the pivot, so the check holds wherever the pivot lies. Each
  // item is 40 high with 5 between, so the tops step down by 45 from the padding of 10: 190, 145
  // and 100. The items were made 50 wide and become 300 because the column controls their width.
  Run(R"lua(
    -- A column from the top (the list is 400 high, its top at y = 200 from its centre),
    -- each item the list's width across.
    for i = 1, 3 do
      local top = items[i].transform.localPosition.y + items[i].rect.height * (1 - items[i].pivot.y)
      assert(math.abs(top - (200 - 10 - (i - 1) * 45)) < 1e-3, i .. ": " .. top)
      assert(math.abs(items[i].rect.width - 300) < 1e-3)
    end
  )lua");
}

TEST_F(UiScripts, ReplacedCameraAndConversionMethodsReachHostCallers) {
  GameObject& go = GameObject::Create("UICamera");
  Camera& cam = go.AddComponent<Camera>();
  M().SetGlobal<Camera*>("cam", &cam);
  // A replaced instance method gets the object as its first argument, self; the static conversion
  // gets just its own parameters. The conversion's two Lua results come back to C++ as the return
  // value and the output point.
  Run(R"lua(
    hotfix.set("Engine.Camera", "WorldToScreenPoint", function(self, p) return Engine.Vector3(1, 2, 3) end)
    hotfix.set("Engine.RectTransformUtility", "ScreenPointToLocalPointInRectangle",
               function(rect, point, camera) return true, Engine.Vector2(point.x * 2, 0) end)
  )lua");
  // The interface's own conversion goes through the camera's replaced method.
  EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(&cam, {5, 5, 5}), Vector2(1, 2));
  Vector2 local;
  // The null rectangle is fine here because the replacement never touches it. It doubles x, so 21
  // comes back as 42.
  EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {21, 0}, nullptr, local));
  EXPECT_EQ(local, Vector2(42, 0));
  Run(R"lua(
    hotfix.clear("Engine.Camera", "WorldToScreenPoint")
    hotfix.clear("Engine.RectTransformUtility", "ScreenPointToLocalPointInRectangle")
  )lua");
  // The same arguments now reach the engine's own method, which returns false for a null
  // rectangle. This shows that the replacement is really gone.
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {21, 0}, nullptr, local));
}

}  // namespace
