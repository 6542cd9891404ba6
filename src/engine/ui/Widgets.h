#pragma once
// The interface widgets the host's components drive: labels, buttons, images with fill,
// sliders and transparency groups (scroll bars and scroll views: Scrollbar.h,
// ScrollRect.h). They hold state and raise events; the renderer draws the images and
// labels when frames are drawn (render/gl/GlRenderer.h).

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Sprite.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A text label. With rich text on, markup tags such as <color=#ff0000>, <b> and <size=30>
// are part of the text and are left out of PlainText().
class Text : public Graphic {
  SCRIPT_CLASS(Text)

 public:
  Text();
  std::string_view TypeName() const override { return "Text"; }
  const std::string& GetText() const {
    HOTFIX(GetText);
    return text_;
  }
  void SetText(std::string text);
  bool SupportRichText() const {
    HOTFIX(SupportRichText);
    return richText_;
  }
  void SetSupportRichText(bool on) {
    HOTFIX(SetSupportRichText, on);
    richText_ = on;
  }
  std::string PlainText() const;
  int FontSize() const {
    HOTFIX(FontSize);
    return fontSize_;
  }
  void SetFontSize(int size) {
    HOTFIX(SetFontSize, size);
    fontSize_ = size;
  }
  // Raised with the new text whenever it changes (presenters listen).
  Event<const std::string&> onTextChanged;

 private:
  std::string text_;
  bool richText_ = true;
  int fontSize_ = 24;
};

// Removes markup tags (<tag>, <tag=value>, </tag>) from rich text.
std::string StripRichText(std::string_view text);

// A clickable button. Press() is what a tap on it does: when the button is interactable,
// enabled, active in the hierarchy and not under a canvas group that is not interactable,
// it raises onClick. A tap is a pointer pressed and released over it without a drag in
// between (see EventSystem).
class Button : public Component, public IPointerClickHandler {
  SCRIPT_CLASS(Button)

 public:
  Button();
  std::string_view TypeName() const override { return "Button"; }
  Event<> onClick;
  bool Interactable() const {
    HOTFIX(Interactable);
    return interactable_;
  }
  void SetInteractable(bool on) {
    HOTFIX(SetInteractable, on);
    interactable_ = on;
  }
  // Its own flag, and the canvas groups' above it.
  bool IsInteractable() const;
  // False when the press was ignored (inactive, disabled or not interactable).
  bool Press();
  void OnPointerClick(const PointerEventData& data) override;

 private:
  bool interactable_ = true;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// An interface image showing a sprite tinted by its colour. A Filled image shows the part
// fillAmount (0..1) of the sprite: by fillMethod, from the side or corner fillOrigin names
// (Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial90: the corners 0 bottom
// left, 1 top left, 2 top right, 3 bottom right; Radial180: the edges 0 bottom, 1 left,
// 2 top, 3 right; Radial360: the starting directions 0 bottom, 1 right, 2 top, 3 left),
// turning clockwise or not for the radial methods. The fill is kept whatever the type, so
// a tween can run before the type is set. spriteName is the sprite's name, or a name
// given alone (templates name a sprite of an atlas that is bound later).
class Image : public Graphic {
  SCRIPT_CLASS(Image)

 public:
  Image();
  std::string_view TypeName() const override { return "Image"; }
  const std::shared_ptr<const Sprite>& GetSprite() const {
    HOTFIX(GetSprite);
    return sprite_;
  }
  // Also sets spriteName to the sprite's name (empty for none).
  void SetSprite(std::shared_ptr<const Sprite> sprite);
  const std::string& SpriteName() const {
    HOTFIX(SpriteName);
    return spriteName_;
  }
  void SetSpriteName(std::string name) {
    HOTFIX(SetSpriteName, name);
    spriteName_ = std::move(name);
  }
  ImageType GetType() const {
    HOTFIX(GetType);
    return type_;
  }
  void SetType(ImageType t) {
    HOTFIX(SetType, t);
    type_ = t;
  }
  float FillAmount() const {
    HOTFIX(FillAmount);
    return fillAmount_;
  }
  // Clamped to 0..1 (not a number leaves it as it was).
  void SetFillAmount(float v);
  FillMethod GetFillMethod() const {
    HOTFIX(GetFillMethod);
    return fillMethod_;
  }
  // Also puts fillOrigin back to 0, as each method numbers its origins its own way.
  void SetFillMethod(FillMethod m);
  int FillOrigin() const {
    HOTFIX(FillOrigin);
    return fillOrigin_;
  }
  // Kept within the method's origins (0..1 for Horizontal and Vertical, else 0..3).
  void SetFillOrigin(int origin);
  bool FillClockwise() const {
    HOTFIX(FillClockwise);
    return fillClockwise_;
  }
  void SetFillClockwise(bool on) {
    HOTFIX(SetFillClockwise, on);
    fillClockwise_ = on;
  }

 private:
  std::shared_ptr<const Sprite> sprite_;
  std::string spriteName_;
  ImageType type_ = ImageType::Simple;
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A slider between a minimum and a maximum. The value is kept within the range (rounded
// to whole numbers when wholeNumbers is on); onValueChanged is raised with the new value
// whenever it changes, except through SetValueWithoutNotify. When set, the fill rectangle
// spans the filled part along the direction (its anchors are 0..normalizedValue of its
// parent) and the handle rectangle sits at the value (both anchors at normalizedValue).
// Pressing or dragging a pointer on an interactable slider moves the value to the
// pointer's place along the slider's own rectangle.
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
  SCRIPT_CLASS(Slider)

 public:
  Slider();
  std::string_view TypeName() const override { return "Slider"; }
  float Value() const {
    HOTFIX(Value);
    return value_;
  }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float MinValue() const {
    HOTFIX(MinValue);
    return min_;
  }
  float MaxValue() const {
    HOTFIX(MaxValue);
    return max_;
  }
  // A maximum below the minimum is taken as the minimum; the value is kept in range.
  void SetRange(float min, float max);
  bool WholeNumbers() const {
    HOTFIX(WholeNumbers);
    return wholeNumbers_;
  }
  void SetWholeNumbers(bool on);
  float NormalizedValue() const {
    HOTFIX(NormalizedValue);
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
  }
  void SetNormalizedValue(float v);
  SliderDirection Direction() const {
    HOTFIX(Direction);
    return direction_;
  }
  void SetDirection(SliderDirection d);
  bool Interactable() const {
    HOTFIX(Interactable);
    return interactable_;
  }
  void SetInteractable(bool on) {
    HOTFIX(SetInteractable, on);
    interactable_ = on;
  }
  RectTransform* FillRect() const {
    HOTFIX(FillRect);
    return fillRect_.Get();
  }
  void SetFillRect(RectTransform* rect);
  RectTransform* HandleRect() const {
    HOTFIX(HandleRect);
    return handleRect_.Get();
  }
  void SetHandleRect(RectTransform* rect);
  Event<float> onValueChanged;

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void FollowPointer(const PointerEventData& data);

  float value_ = 0, min_ = 0, max_ = 1;
  bool wholeNumbers_ = false;
  bool interactable_ = true;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
};

// The transparency and interaction switch of an interface subtree. What counts for an
// element is the product of the alphas of the enabled groups on its object and above it,
// and whether all of them are interactable and block raycasts; a group with
// ignoreParentGroups stops the walk up at itself. Alpha is kept within 0..1.
class CanvasGroup : public Component {
  SCRIPT_CLASS(CanvasGroup)

 public:
  CanvasGroup();
  std::string_view TypeName() const override { return "CanvasGroup"; }
  float Alpha() const {
    HOTFIX(Alpha);
    return alpha_;
  }
  void SetAlpha(float a);
  bool Interactable() const {
    HOTFIX(Interactable);
    return interactable_;
  }
  void SetInteractable(bool on) {
    HOTFIX(SetInteractable, on);
    interactable_ = on;
  }
  bool BlocksRaycasts() const {
    HOTFIX(BlocksRaycasts);
    return blocksRaycasts_;
  }
  void SetBlocksRaycasts(bool on) {
    HOTFIX(SetBlocksRaycasts, on);
    blocksRaycasts_ = on;
  }
  bool IgnoreParentGroups() const {
    HOTFIX(IgnoreParentGroups);
    return ignoreParentGroups_;
  }
  void SetIgnoreParentGroups(bool on) {
    HOTFIX(SetIgnoreParentGroups, on);
    ignoreParentGroups_ = on;
  }

  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // What the groups at and above `go` make of it.
  static State StateOf(const GameObject& go);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
