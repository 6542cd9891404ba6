/*
 * Lays out the interface trees, finds the graphics under a screen point and turns touches and the
 * mouse into calls on handler components. OnFrameStart runs the layout first, so that pointer
 * tests see this frame's rectangles. Raycast gathers candidates from the root canvases and sorts
 * them; TopHit takes the first for Press and Release, which look for handlers from there upwards.
 * A pointer's state stays in pointers_ from its press on and is copied out and erased before
 * Release calls any handler.
 */
#include "engine/ui/InterfaceSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// Calls `fn` on every live component of `go` that takes handler I; whether there was one.
template <class I, class Fn>
bool ExecuteOn(GameObject* go, Fn fn) {
  // Callers hand over handles that may have gone null; nothing is called then.
  if (!go) return false;
  bool any = false;
  // By index and handle: a handler may add or destroy components.
  std::vector<Ref<Component>> comps;
  for (const auto& c : go->Components()) {
    if (dynamic_cast<I*>(c.get())) comps.emplace_back(c.get());
  }
  for (const Ref<Component>& ref : comps) {
    Component* c = ref.Get();
    // Checked right before each call, since a handler that ran just before may have destroyed this
    // component or switched it off.
    if (!c || !c->IsActiveAndEnabled()) continue;
    fn(*dynamic_cast<I*>(c));
    any = true;
  }
  return any;
}

// The first object from `go` up through its parents with a live component taking I.
template <class I>
GameObject* FindHandler(GameObject* go) {
  // The nearest taker wins: a press on a label inside a button finds the button when the label's
  // object has no handler of its own.
  for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent()) {
    for (const auto& c : t->GetGameObject().Components()) {
      if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return &t->GetGameObject();
    }
  }
  return nullptr;
}

}  // namespace

void InterfaceSystem::Register(Canvas& canvas) {
  Ref<Canvas> ref(canvas);
  // A canvas listed twice would be laid out twice and report its hits twice. The place in this
  // list also breaks ties between canvases in Raycast.
  if (std::find(canvases_.begin(), canvases_.end(), ref) == canvases_.end()) canvases_.push_back(ref);
}

void InterfaceSystem::Unregister(Canvas& canvas) { std::erase(canvases_, Ref<Canvas>(canvas)); }

void InterfaceSystem::OnFrameStart() {
  LayoutAll();
  ProcessPointers();
}

namespace {

// The components the layout pass looks for on an object, found in one walk over them.
struct Parts {
  RectTransform* rect = nullptr;
  ContentSizeFitter* fitter = nullptr;
  HorizontalOrVerticalLayoutGroup* group = nullptr;
};

// The first of each kind counts. A fitter or group must be active and enabled, while a rectangle
// counts in any case.
Parts PartsOf(const GameObject& go) {
  Parts p;
  for (const auto& c : go.Components()) {
    Component* comp = c.get();
    if (auto* rt = dynamic_cast<RectTransform*>(comp)) {
      if (!p.rect) p.rect = rt;
    } else if (auto* f = dynamic_cast<ContentSizeFitter*>(comp)) {
      if (!p.fitter && f->IsActiveAndEnabled()) p.fitter = f;
    } else if (auto* g = dynamic_cast<HorizontalOrVerticalLayoutGroup*>(comp)) {
      if (!p.group && g->IsActiveAndEnabled()) p.group = g;
    }
  }
  return p;
}

}  // namespace

void InterfaceSystem::LayoutAll() {
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  // An index stays usable if the list grows during the loop, which an iterator might not.
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* canvas = canvases_[i].Get();
    if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
    canvas->Refresh();
    const Parts parts = PartsOf(canvas->GetGameObject());
    if (parts.rect) parts.rect->Place();  // notes a new size
    if (parts.fitter) parts.fitter->Fit();
    if (parts.group) parts.group->Arrange();
    const Vector2 size = canvas->Size();
    // Without a rectangle the area is centred on the origin: a size of 800 x 600 starts at (-400,
    // -300).
    const Rect own = parts.rect ? parts.rect->GetRect() : Rect{-size * 0.5f, size};
    for (Transform* child : canvas->GetTransform().Children()) LayoutNode(*child, own);
  }
}

// Works from the top down, because each rectangle is placed inside its parent's. `own` is read
// only after Fit and Arrange, so the children get the size those two leave behind.
void InterfaceSystem::LayoutNode(Transform& t, const Rect& parentRect) {
  const Parts parts = PartsOf(t.GetGameObject());
  if (parts.rect) {
    parts.rect->PlaceIn(parentRect);
    if (parts.fitter) parts.fitter->Fit();
    if (parts.group) parts.group->Arrange();
    const Rect own = parts.rect->RectIn(parentRect);
    for (Transform* child : t.Children()) LayoutNode(*child, own);
    return;
  }
  // Below an object without a rectangle, each child finds its parent's rectangle itself.
  for (Transform* child : t.Children()) LayoutNode(*child, RectTransform::ParentRectOf(*child));
}

// Walks the tree parent first and numbers the hits as it goes, so children and later siblings get
// higher numbers and sort above. `blocks` is passed by value: a group's setting reaches its object
// and everything below, but not its siblings. The hit test waits until all components are seen, so
// their order on the object does not matter to the group setting.
void InterfaceSystem::Collect(Transform& t, const Transform& root, const Rect& parentRect, const ui_detail::ScreenLine& line,
                              Camera* camera, bool blocks, const Candidate& key, int& order) {
  GameObject& go = t.GetGameObject();
  if (!go.ActiveInHierarchy()) return;
  RectTransform* rt = nullptr;
  bool hasTarget = false;
  for (const auto& c : go.Components()) {
    Component* comp = c.get();
    if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
      // A group that ignores its parents starts again from true: under a parent that stops
      // raycasts, it lets its own branch be found if it blocks raycasts itself. A disabled group
      // changes nothing.
      if (group->Enabled()) blocks = (group->IgnoreParentGroups() ? true : blocks) && group->BlocksRaycasts();
    } else if (auto* r = dynamic_cast<RectTransform*>(comp)) {
      if (!rt) rt = r;
    } else if (auto* nested = dynamic_cast<Canvas*>(comp)) {
      // A nested canvas that is switched off hides what is below it.
      if (&t != &root && !nested->Enabled()) return;
    } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
      hasTarget = hasTarget || (g->IsActiveAndEnabled() && g->RaycastTarget());
    }
  }
  const Rect own = rt ? rt->RectIn(parentRect) : Rect{};
  if (blocks && hasTarget && rt) {
    Vector2 local;
    // Tested in the rectangle's own coordinates, so that turned and scaled elements are hit where
    // they appear. No local point means no hit.
    if (ui_detail::LocalPointOnRectangle(*rt, line, local) && own.Contains(local)) {
      for (const auto& c : go.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->IsActiveAndEnabled() || !g->RaycastTarget()) continue;
        Candidate cand = key;
        cand.hit = {g, camera};
        cand.order = order++;
        candidates_.push_back(cand);
      }
    }
  }
  for (Transform* child : t.Children()) {
    Collect(*child, root, rt ? own : RectTransform::ParentRectOf(*child), line, camera, blocks, key, order);
  }
}

void InterfaceSystem::Raycast(Vector2 screenPoint, std::vector<InterfaceHit>& out) {
  out.clear();
  candidates_.clear();
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* canvas = canvases_[i].Get();
    if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
    // Brings the canvas up to date first, as a test may come between layout passes, after a change
    // of screen size or camera.
    canvas->Refresh();
    Camera* camera = canvas->EventCamera();
    Candidate key{};
    // Canvases without an event camera lie above all that are seen through one.
    key.tier = camera ? 0 : 1;
    key.depth = camera ? camera->Depth() : 0.0f;
    key.sorting = canvas->SortingOrder();
    key.canvas = int(i);
    int order = 0;
    Collect(canvas->GetTransform(), canvas->GetTransform(), RectTransform::ParentRectOf(canvas->GetTransform()),
            ui_detail::LineThrough(screenPoint, camera), camera, true, key, order);
  }
  // Sorts the topmost first. Tier comes before sorting order, so an overlay of order 0 beats a
  // camera canvas of order 10. The walk number is unique within a canvas, so two candidates never
  // tie on every key.
  std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
    if (a.tier != b.tier) return a.tier > b.tier;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.sorting != b.sorting) return a.sorting > b.sorting;
    if (a.canvas != b.canvas) return a.canvas > b.canvas;
    return a.order > b.order;
  });
  for (const Candidate& c : candidates_) out.push_back(c.hit);
}

bool InterfaceSystem::AnyHit(Vector2 screenPoint) {
  // hits_ is shared with TopHit and overwritten by each test, so nothing may rely on it across
  // calls.
  Raycast(screenPoint, hits_);
  return !hits_.empty();
}

GameObject* InterfaceSystem::TopHit(Vector2 screenPoint, Camera** camera) {
  Raycast(screenPoint, hits_);
  if (hits_.empty()) {
    if (camera) *camera = nullptr;
    return nullptr;
  }
  if (camera) *camera = hits_.front().camera;
  return &hits_.front().graphic->GetGameObject();
}

// Fills in the whole event before calling OnPointerDown, as handlers read it. The down, click and
// drag takers are found separately and may be three different objects.
void InterfaceSystem::Press(PointerState& p) {
  PointerEventData& d = p.data;
  Camera* camera = nullptr;
  GameObject* hit = TopHit(d.position, &camera);
  d.pressEventCamera = camera;
  d.pressPosition = d.position;
  d.delta = {0, 0};
  d.dragging = false;
  d.pointerDrag.Reset();
  GameObject* down = FindHandler<IPointerDownHandler>(hit);
  GameObject* click = FindHandler<IPointerClickHandler>(hit);
  p.clickTarget = click;
  p.dragTarget = FindHandler<IDragHandler>(hit);
  // Without a down handler the click taker counts as pressed, so it still gets OnPointerUp.
  d.pointerPress = down ? down : click;
  ExecuteOn<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void InterfaceSystem::Move(PointerState& p) {
  PointerEventData& d = p.data;
  // With a threshold of 10, a move from (100, 100) to (106, 108) covers exactly 10 and starts the
  // drag.
  if (!d.dragging && p.dragTarget && glm::distance(d.position, d.pressPosition) >= dragThreshold_) {
    d.dragging = true;
    d.pointerDrag = p.dragTarget;
    ExecuteOn<IBeginDragHandler>(d.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    if (d.pointerPress.Get() != d.pointerDrag.Get()) {
      // The press turned into a drag of something else: it ends here, without a click.
      ExecuteOn<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      // Clearing both keeps Release from sending a second OnPointerUp or a click. When one object
      // takes press and drag they stay set, and a release over the click target still clicks after
      // the drag.
      d.pointerPress.Reset();
      p.clickTarget.Reset();
    }
  }
  // The frame that starts a drag also sends its first OnDrag; a pointer at rest sends none.
  if (d.dragging && d.delta != Vector2(0.0f)) {
    ExecuteOn<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
  }
}

// The order is up, click, end of drag. The click taker is looked up anew after OnPointerUp, so a
// release elsewhere, or over an element that handler deactivated, gives no click.
void InterfaceSystem::Release(PointerState& p, bool canceled) {
  PointerEventData& d = p.data;
  ExecuteOn<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  if (!canceled && p.clickTarget) {
    GameObject* under = FindHandler<IPointerClickHandler>(TopHit(d.position, nullptr));
    if (under == p.clickTarget.Get()) {
      ExecuteOn<IPointerClickHandler>(under, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
  }
  if (d.dragging) ExecuteOn<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
}

void InterfaceSystem::ProcessPointers() {
  const Input& in = engine_.GetInput();
  auto find = [&](int id) {
    return std::find_if(pointers_.begin(), pointers_.end(), [id](const PointerState& s) { return s.data.pointerId == id; });
  };
  // Fingers that are gone without an end (a new frame's input lost them) are canceled.
  for (size_t i = 0; i < pointers_.size();) {
    const int id = pointers_[i].data.pointerId;
    // The mouse has no touch entry, so its negative id always counts as present.
    const bool present = id < 0 || std::any_of(in.Touches().begin(), in.Touches().end(), [id](const Touch& t) { return t.fingerId == id; });
    if (present) {
      ++i;
      continue;
    }
    PointerState gone = pointers_[i];
    // Erasing moves the next entry to index i, which is why i does not advance here.
    pointers_.erase(pointers_.begin() + std::ptrdiff_t(i));
    Release(gone, true);
  }
  // A copy: handlers may inject input (it takes effect next frame) but not change this frame's.
  const std::vector<Touch> touches = in.Touches();
  for (const Touch& t : touches) {
    auto it = find(t.fingerId);
    if (t.phase == TouchPhase::Began) {
      // A finger id that begins again while its old pointer is still listed cancels that one
      // first, so no two states share an id.
      if (it != pointers_.end()) {
        PointerState old = *it;
        pointers_.erase(it);
        Release(old, true);
      }
      PointerState s;
      s.data.pointerId = t.fingerId;
      s.data.position = t.position;
      pointers_.push_back(s);
      Press(pointers_.back());
      continue;
    }
    // A finger whose beginning was not taken up here is ignored until it begins anew.
    if (it == pointers_.end()) continue;
    it->data.position = t.position;
    it->data.delta = t.deltaPosition;
    // Runs in the ending frame too, so the last stretch of movement arrives before the release.
    Move(*it);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      // Looked up again because Move ran handlers in between.
      it = find(t.fingerId);
      if (it == pointers_.end()) continue;
      PointerState done = *it;
      pointers_.erase(it);
      Release(done, t.phase == TouchPhase::Canceled);
    }
  }
  // The mouse's primary button is pointer -1.
  const Vector2 mouse = in.MousePosition();
  auto m = find(-1);
  // Press and release are never handled in the same frame: a button pressed and let go within one
  // frame is pressed now and released in the next.
  if (in.GetMouseButtonDown(0) && m == pointers_.end()) {
    PointerState s;
    s.data.pointerId = -1;
    s.data.position = mouse;
    pointers_.push_back(s);
    Press(pointers_.back());
  } else if (m != pointers_.end()) {
    // Taken before the position is overwritten: from (10, 10) to (14, 10) the delta is (4, 0).
    m->data.delta = mouse - m->data.position;
    m->data.position = mouse;
    Move(*m);
    if (!in.GetMouseButton(0)) {
      m = find(-1);
      if (m != pointers_.end()) {
        PointerState done = *m;
        pointers_.erase(m);
        Release(done, false);
      }
    }
  }
}

}  // namespace engine
