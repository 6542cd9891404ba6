#pragma once
// The interface widgets the host's components drive: labels, buttons, images with fill,
// sliders and transparency groups. They hold state and raise events; drawing is left to
// whatever presents the interface (the terminal view of a headless run, a debug view).

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// A text label. With rich text on, markup tags such as <color=#ff0000>, <b> and <size=30>
// are part of the text and are left out of PlainText().
class Text : public Component {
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
  Color GetColor() const {
    HOTFIX(GetColor);
    return color_;
  }
  void SetColor(Color c) {
    HOTFIX(SetColor, c);
    color_ = c;
  }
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
  Color color_ = Color::White();
  int fontSize_ = 24;
};

// Removes markup tags (<tag>, <tag=value>, </tag>) from rich text.
std::string StripRichText(std::string_view text);

// A clickable button. Press() is what a tap on it does: when the button is interactable
// and active in the hierarchy, it raises onClick.
class Button : public Component {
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
  // False when the press was ignored (inactive or not interactable).
  bool Press();

 private:
  bool interactable_ = true;
};

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Component {
  SCRIPT_CLASS(Image)

 public:
  Image();
  std::string_view TypeName() const override { return "Image"; }
  float FillAmount() const {
    HOTFIX(FillAmount);
    return fillAmount_;
  }
  void SetFillAmount(float v);
  FillMethod GetFillMethod() const {
    HOTFIX(GetFillMethod);
    return fillMethod_;
  }
  void SetFillMethod(FillMethod m) {
    HOTFIX(SetFillMethod, m);
    fillMethod_ = m;
  }
  const std::string& SpriteName() const {
    HOTFIX(SpriteName);
    return sprite_;
  }
  void SetSpriteName(std::string name) {
    HOTFIX(SetSpriteName, name);
    sprite_ = std::move(name);
  }
  Color GetColor() const {
    HOTFIX(GetColor);
    return color_;
  }
  void SetColor(Color c) {
    HOTFIX(SetColor, c);
    color_ = c;
  }

 private:
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  std::string sprite_;
  Color color_ = Color::White();
};

// A slider between a minimum and a maximum; onValueChanged is raised when the value
// changes.
class Slider : public Component {
  SCRIPT_CLASS(Slider)

 public:
  Slider();
  std::string_view TypeName() const override { return "Slider"; }
  float Value() const {
    HOTFIX(Value);
    return value_;
  }
  void SetValue(float v);
  float MinValue() const {
    HOTFIX(MinValue);
    return min_;
  }
  float MaxValue() const {
    HOTFIX(MaxValue);
    return max_;
  }
  void SetRange(float min, float max);
  float NormalizedValue() const {
    HOTFIX(NormalizedValue);
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
  }
  Event<float> onValueChanged;

 private:
  float value_ = 0, min_ = 0, max_ = 1;
};

class CanvasGroup : public Component {
  SCRIPT_CLASS(CanvasGroup)

 public:
  CanvasGroup();
  std::string_view TypeName() const override { return "CanvasGroup"; }
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
