/*
 * Keeps the state of labels, buttons, images, sliders and canvas groups within its limits, raises
 * their events and registers them for reflection. Slider input, from code or pointer, ends in
 * Slider::Set, which limits the value, moves the fill and handle and then notifies. Buttons and
 * sliders ask CanvasGroup::StateOf, which walks up the transforms, before they react to a pointer.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

Text::Text() { HOTFIX_CTOR(); }

void Text::SetText(std::string text) {
  HOTFIX(SetText, text);
  // Setting the same text again stops here, so listeners hear only of real changes.
  if (text == text_) return;
  text_ = std::move(text);
  onTextChanged.Raise(text_);
}

// Worked out afresh on each call, so it follows the current text and rich text flag.
std::string Text::PlainText() const {
  HOTFIX(PlainText);
  return richText_ ? StripRichText(text_) : text_;
}

// Copies the text while skipping known tags, without checking that they pair up. "<b>Hi</b> <3"
// gives "Hi <3", and an unknown tag such as "<x>" stays as written. Names must match exactly, so
// "<B>" stays too.
std::string StripRichText(std::string_view text) {
  static constexpr std::string_view kTags[] = {"b", "i", "color", "size", "material", "quad"};
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view inner = text.substr(i + 1, close - i - 1);
        if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
        // Without '=' the find gives npos and substr takes the whole of inner, so "color=#ff0000"
        // and "color" both yield "color".
        std::string_view name = inner.substr(0, inner.find('='));
        if (std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags)) {
          i = close + 1;
          continue;
        }
      }
    }
    // Only one character is copied after a failed match, so a later '<' gets its own try: "<<b>"
    // leaves "<".
    out += text[i++];
  }
  return out;
}

Button::Button() { HOTFIX_CTOR(); }

bool Button::IsInteractable() const {
  HOTFIX(IsInteractable);
  return interactable_ && CanvasGroup::StateOf(GetGameObject()).interactable;
}

// The state is checked at the moment of the press, so a press from code is refused under the same
// conditions as a tap.
bool Button::Press() {
  HOTFIX(Press);
  if (!IsActiveAndEnabled() || !IsInteractable()) return false;
  onClick.Raise();
  return true;
}

void Button::OnPointerClick([[maybe_unused]] const PointerEventData& data) {
  HOTFIX(OnPointerClick, data);
  Press();
}

Image::Image() { HOTFIX_CTOR(); }

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
  HOTFIX(SetSprite, sprite);
  // The name must be read before the move on the next line, which leaves the parameter null.
  spriteName_ = sprite ? sprite->name : std::string();
  sprite_ = std::move(sprite);
}

void Image::SetFillAmount(float v) {
  HOTFIX(SetFillAmount, v);
  // std::clamp would let not a number through, so it is turned away first.
  if (std::isnan(v)) return;
  fillAmount_ = std::clamp(v, 0.0f, 1.0f);
}

void Image::SetFillMethod(FillMethod m) {
  HOTFIX(SetFillMethod, m);
  // Setting the same method again keeps the origin.
  if (m != fillMethod_) fillOrigin_ = 0;
  fillMethod_ = m;
}

// The limit comes from the current method, so set the method first: an origin of 3 given under
// Horizontal is cut to 1, and a later change of method resets it.
void Image::SetFillOrigin(int origin) {
  HOTFIX(SetFillOrigin, origin);
  const int last = fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical ? 1 : 3;
  fillOrigin_ = std::clamp(origin, 0, last);
}

Slider::Slider() { HOTFIX_CTOR(); }

// The one place that writes value_. The limits must be in order (min_ not above max_) for
// std::clamp, which SetRange sees to.
void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) return;
  v = std::clamp(v, min_, max_);
  if (wholeNumbers_) {
    // The nearest whole number in the range (a range without one keeps v).
    float whole = std::round(v);
    // Rounding can leave a range with fractional ends. In 0.4..2.6, 0.4 rounds to 0 and is raised
    // to 1, while 2.6 rounds to 3 and is lowered to 2. In 0.2..0.8 neither correction lands
    // inside, so the check below leaves v alone.
    if (whole < min_) whole = std::ceil(min_);
    if (whole > max_) whole = std::floor(max_);
    if (whole >= min_ && whole <= max_) v = whole;
  }
  if (v == value_) return;
  value_ = v;
  // Visuals come before the event, so listeners see the rectangles at the new value.
  UpdateVisuals();
  if (notify) onValueChanged.Raise(value_);
}

void Slider::SetValue(float v) {
  HOTFIX(SetValue, v);
  Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
  HOTFIX(SetValueWithoutNotify, v);
  Set(v, false);
}

// Not a number in either limit leaves the whole range as it was.
void Slider::SetRange(float min, float max) {
  HOTFIX(SetRange, min, max);
  if (std::isnan(min) || std::isnan(max)) return;
  min_ = min;
  max_ = std::max(min, max);
  Set(value_, true);
  // Set returns early when the value still fits, yet its share of the range may differ: 5 in 0..10
  // is 0.5, but in 0..20 it is 0.25. The rectangles therefore need this second update.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  HOTFIX(SetWholeNumbers, on);
  wholeNumbers_ = on;
  // Turning the flag on rounds the current value at once and notifies if it moved; turning it off
  // leaves the value where it is.
  Set(value_, true);
}

void Slider::SetNormalizedValue(float v) {
  HOTFIX(SetNormalizedValue, v);
  // Maps a share onto the range: 0.25 in 10..30 gives 15, which Set may still round.
  Set(min_ + (max_ - min_) * std::clamp(v, 0.0f, 1.0f), true);
}

void Slider::SetDirection(SliderDirection d) {
  HOTFIX(SetDirection, d);
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
  HOTFIX(SetFillRect, rect);
  fillRect_ = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  HOTFIX(SetHandleRect, rect);
  handleRect_ = rect;
  UpdateVisuals();
}

namespace {

bool Horizontal(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

// Writes only the anchors that differ, so an update that moves nothing sets nothing on the
// rectangle.
void SetAnchors(RectTransform& rt, Vector2 min, Vector2 max) {
  if (rt.AnchorMin() != min) rt.SetAnchorMin(min);
  if (rt.AnchorMax() != max) rt.SetAnchorMax(max);
}

}  // namespace

// Both rectangles are optional, and the axis across the slider keeps its full 0..1 span. At a
// normalized value of 0.3 the fill spans 0..0.3 and the handle sits at 0.3; reversed, they become
// 0.7..1 and 0.7.
void Slider::UpdateVisuals() {
  const int axis = Horizontal(direction_) ? 0 : 1;
  const float n = NormalizedValue();
  if (RectTransform* fill = fillRect_.Get()) {
    Vector2 min{0, 0}, max{1, 1};
    if (Reversed(direction_)) {
      min[axis] = 1 - n;
    } else {
      max[axis] = n;
    }
    SetAnchors(*fill, min, max);
  }
  if (RectTransform* handle = handleRect_.Get()) {
    Vector2 min{0, 0}, max{1, 1};
    const float at = Reversed(direction_) ? 1 - n : n;
    // Equal anchors on this axis make the handle a point on the parent rather than a stretched
    // span.
    min[axis] = max[axis] = at;
    SetAnchors(*handle, min, max);
  }
}

// Places the value under the pointer, wherever the handle was. A pointer that cannot be put on the
// rectangle, or a slider without length, changes nothing.
void Slider::FollowPointer(const PointerEventData& data) {
  if (!interactable_ || !CanvasGroup::StateOf(GetGameObject()).interactable) return;
  auto* rect = GetGameObject().GetComponent<RectTransform>();
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, data.position, data.pressEventCamera.Get(), local)) return;
  const int axis = Horizontal(direction_) ? 0 : 1;
  const Rect r = rect->GetRect();
  const float length = r.Size()[axis];
  if (length <= 0) return;
  // Local coordinates need not start at 0, so the rectangle's minimum is taken off: 50 in
  // -100..100 gives 150 / 200 = 0.75, or 0.25 when reversed. A pointer beyond an end counts as
  // that end.
  float t = std::clamp((local[axis] - r.Min()[axis]) / length, 0.0f, 1.0f);
  if (Reversed(direction_)) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
  HOTFIX(OnPointerDown, data);
  FollowPointer(data);
}

void Slider::OnDrag(const PointerEventData& data) {
  HOTFIX(OnDrag, data);
  FollowPointer(data);
}

CanvasGroup::CanvasGroup() { HOTFIX_CTOR(); }

void CanvasGroup::SetAlpha(float a) {
  HOTFIX(SetAlpha, a);
  if (std::isnan(a)) return;
  alpha_ = std::clamp(a, 0.0f, 1.0f);
}

// Starts from full alpha with everything allowed, which is the answer when no enabled group is
// found. Alphas of 0.5 and 0.8 along the way give 0.4, and one group that is not interactable
// settles it for the element.
CanvasGroup::State CanvasGroup::StateOf(const GameObject& go) {
  State s;
  for (const Transform* t = &go.GetTransform(); t; t = t->Parent()) {
    const GameObject& here = t->GetGameObject();
    bool stop = false;
    for (const auto& c : here.Components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      // A disabled group is skipped entirely, so its ignoreParentGroups does not stop the walk
      // either.
      if (!group || !group->Enabled()) continue;
      s.alpha *= group->alpha_;
      s.interactable = s.interactable && group->interactable_;
      s.blocksRaycasts = s.blocksRaycasts && group->blocksRaycasts_;
      stop = stop || group->ignoreParentGroups_;
    }
    // Tested after the component loop, so the other groups on the same object still count whatever
    // their order.
    if (stop) break;
  }
  return s;
}

void Text::Bind(reflect::ClassBuilder<Text>& c) {
  c.Namespace("Engine").Base<Graphic>().Doc("A text label; with rich text on, markup tags are part of the text.");
  c.Property("text", &Text::GetText, &Text::SetText);
  c.Property("supportRichText", &Text::SupportRichText, &Text::SetSupportRichText);
  c.Property("fontSize", &Text::FontSize, &Text::SetFontSize);
  c.Method("PlainText", &Text::PlainText).Doc("the text without its markup tags (when rich text is on)");
  c.Event("onTextChanged", &Text::onTextChanged).Doc("raised with the new text whenever it changes");
}

void Button::Bind(reflect::ClassBuilder<Button>& c) {
  c.Namespace("Engine").Base<Component>().Doc("A clickable button: a tap on it (pressed and released over it, no drag) presses it.");
  c.Event("onClick", &Button::onClick).Doc("raised by a press of an interactable, active button");
  c.Property("interactable", &Button::Interactable, &Button::SetInteractable).Doc("its own flag");
  c.Method("IsInteractable", &Button::IsInteractable).Doc("its own flag and the canvas groups' above it");
  c.Method("Press", &Button::Press).Doc("what a tap does; false when it was ignored (inactive, disabled or not interactable)");
}

void Image::Bind(reflect::ClassBuilder<Image>& c) {
  c.Namespace("Engine").Base<Graphic>().Doc("An interface image: a sprite tinted by its colour, whole or filled in part.");
  c.NestedEnum<ImageType>([](reflect::EnumBuilder<ImageType>& e) {
    e.Name("Type").Doc("How an image shows its sprite.");
    e.Value("Simple", ImageType::Simple).Value("Sliced", ImageType::Sliced).Value("Tiled", ImageType::Tiled);
    e.Value("Filled", ImageType::Filled);
  });
  c.NestedEnum<FillMethod>([](reflect::EnumBuilder<FillMethod>& e) {
    e.Name("FillMethod").Doc("How an image fills.");
    e.Value("Horizontal", FillMethod::Horizontal).Value("Vertical", FillMethod::Vertical);
    e.Value("Radial90", FillMethod::Radial90).Value("Radial180", FillMethod::Radial180).Value("Radial360", FillMethod::Radial360);
  });
  c.Property("sprite", &Image::GetSprite, &Image::SetSprite).Doc("setting it sets spriteName too");
  c.Property("spriteName", &Image::SpriteName, &Image::SetSpriteName).Doc("the sprite's name, or a name given alone");
  c.Property("type", &Image::GetType, &Image::SetType);
  c.Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount).Doc("0..1, clamped");
  c.Property("fillMethod", &Image::GetFillMethod, &Image::SetFillMethod).Doc("setting another one puts fillOrigin back to 0");
  c.Property("fillOrigin", &Image::FillOrigin, &Image::SetFillOrigin)
      .Doc("where the fill starts: 0..1 for Horizontal (left, right) and Vertical (bottom, top), else 0..3");
  c.Property("fillClockwise", &Image::FillClockwise, &Image::SetFillClockwise).Doc("for the radial fills");
}

void Slider::Bind(reflect::ClassBuilder<Slider>& c) {
  c.Namespace("Engine").Base<Component>().Doc("A slider between a minimum and a maximum.");
  c.NestedEnum<SliderDirection>([](reflect::EnumBuilder<SliderDirection>& e) {
    e.Name("Direction").Doc("Which way a slider's value grows.");
    e.Value("LeftToRight", SliderDirection::LeftToRight).Value("RightToLeft", SliderDirection::RightToLeft);
    e.Value("BottomToTop", SliderDirection::BottomToTop).Value("TopToBottom", SliderDirection::TopToBottom);
  });
  c.Property("value", &Slider::Value, &Slider::SetValue).Doc("kept within minValue..maxValue");
  c.Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify).Params({"value"});
  // A minimum above the maximum pushes the maximum up with it: 5 on the range 0..1 gives 5..5.
  c.Property("minValue", &Slider::MinValue, [](Slider& s, float v) { s.SetRange(v, std::max(v, s.MaxValue())); });
  // Likewise, a maximum below the minimum pulls the minimum down: -2 on 0..1 gives -2..-2.
  // SetRange alone would raise the maximum to the minimum instead.
  c.Property("maxValue", &Slider::MaxValue, [](Slider& s, float v) { s.SetRange(std::min(v, s.MinValue()), v); });
  c.Property("wholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers);
  c.Property("normalizedValue", &Slider::NormalizedValue, &Slider::SetNormalizedValue).Doc("0..1 across the range");
  c.Property("direction", &Slider::Direction, &Slider::SetDirection);
  c.Property("interactable", &Slider::Interactable, &Slider::SetInteractable);
  c.Property("fillRect", &Slider::FillRect, &Slider::SetFillRect).Doc("spans the filled part");
  c.Property("handleRect", &Slider::HandleRect, &Slider::SetHandleRect).Doc("sits at the value");
  c.Method("SetRange", &Slider::SetRange).Params({"min", "max"});
  c.Event("onValueChanged", &Slider::onValueChanged).Doc("raised with the new value when it changes");
}

void CanvasGroup::Bind(reflect::ClassBuilder<CanvasGroup>& c) {
  c.Namespace("Engine").Base<Component>().Doc(
      "The transparency and interaction switch of an interface subtree; groups above multiply their alphas and "
      "must all be interactable and block raycasts, up to one that ignores its parents.");
  c.Property("alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha).Doc("0..1, clamped");
  c.Property("interactable", &CanvasGroup::Interactable, &CanvasGroup::SetInteractable);
  c.Property("blocksRaycasts", &CanvasGroup::BlocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
      .Doc("false: pointer tests and taps pass through the elements below it");
  c.Property("ignoreParentGroups", &CanvasGroup::IgnoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}

}  // namespace engine
