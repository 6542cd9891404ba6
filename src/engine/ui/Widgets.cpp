#include "engine/ui/Widgets.h"

#include <algorithm>

#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

Text::Text() { HOTFIX_CTOR(); }

void Text::SetText(std::string text) {
  HOTFIX(SetText, text);
  if (text == text_) return;
  text_ = std::move(text);
  onTextChanged.Raise(text_);
}

std::string Text::PlainText() const {
  HOTFIX(PlainText);
  return richText_ ? StripRichText(text_) : text_;
}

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
        std::string_view name = inner.substr(0, inner.find('='));
        if (std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags)) {
          i = close + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

Button::Button() { HOTFIX_CTOR(); }

bool Button::Press() {
  HOTFIX(Press);
  if (!interactable_ || !GetGameObject().ActiveInHierarchy() || !Enabled()) return false;
  onClick.Raise();
  return true;
}

Image::Image() { HOTFIX_CTOR(); }

void Image::SetFillAmount(float v) {
  HOTFIX(SetFillAmount, v);
  fillAmount_ = std::clamp(v, 0.0f, 1.0f);
}

Slider::Slider() { HOTFIX_CTOR(); }

void Slider::SetRange(float min, float max) {
  HOTFIX(SetRange, min, max);
  min_ = min;
  max_ = std::max(min, max);
  SetValue(value_);
}

void Slider::SetValue(float v) {
  HOTFIX(SetValue, v);
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  onValueChanged.Raise(value_);
}

CanvasGroup::CanvasGroup() { HOTFIX_CTOR(); }

void Text::Bind(reflect::ClassBuilder<Text>& c) {
  c.Namespace("Engine").Base<Component>().Doc("A text label; with rich text on, markup tags are part of the text.");
  c.Property("text", &Text::GetText, &Text::SetText);
  c.Property("supportRichText", &Text::SupportRichText, &Text::SetSupportRichText);
  c.Property("color", &Text::GetColor, &Text::SetColor);
  c.Property("fontSize", &Text::FontSize, &Text::SetFontSize);
  c.Method("PlainText", &Text::PlainText).Doc("the text without its markup tags (when rich text is on)");
  c.Event("onTextChanged", &Text::onTextChanged).Doc("raised with the new text whenever it changes");
}

void Button::Bind(reflect::ClassBuilder<Button>& c) {
  c.Namespace("Engine").Base<Component>().Doc("A clickable button.");
  c.Event("onClick", &Button::onClick).Doc("raised by a press of an interactable, active button");
  c.Property("interactable", &Button::Interactable, &Button::SetInteractable);
  c.Method("Press", &Button::Press).Doc("what a tap does; false when it was ignored (inactive or not interactable)");
}

void Image::Bind(reflect::ClassBuilder<Image>& c) {
  c.Namespace("Engine").Base<Component>().Doc("An interface image with a fill amount.");
  c.NestedEnum<FillMethod>([](reflect::EnumBuilder<FillMethod>& e) {
    e.Name("FillMethod").Doc("How an image fills.");
    e.Value("Horizontal", FillMethod::Horizontal).Value("Vertical", FillMethod::Vertical);
    e.Value("Radial90", FillMethod::Radial90).Value("Radial180", FillMethod::Radial180).Value("Radial360", FillMethod::Radial360);
  });
  c.Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount).Doc("0..1, clamped");
  c.Property("fillMethod", &Image::GetFillMethod, &Image::SetFillMethod);
  c.Property("spriteName", &Image::SpriteName, &Image::SetSpriteName);
  c.Property("color", &Image::GetColor, &Image::SetColor);
}

void Slider::Bind(reflect::ClassBuilder<Slider>& c) {
  c.Namespace("Engine").Base<Component>().Doc("A slider between a minimum and a maximum.");
  c.Property("value", &Slider::Value, &Slider::SetValue).Doc("clamped to minValue..maxValue");
  c.Property("minValue", &Slider::MinValue, [](Slider& s, float v) { s.SetRange(v, std::max(v, s.MaxValue())); });
  c.Property("maxValue", &Slider::MaxValue, [](Slider& s, float v) { s.SetRange(std::min(v, s.MinValue()), v); });
  c.Property("normalizedValue", &Slider::NormalizedValue).Doc("0..1 across the range");
  c.Method("SetRange", &Slider::SetRange).Params({"min", "max"});
  c.Event("onValueChanged", &Slider::onValueChanged).Doc("raised with the new value when it changes");
}

void CanvasGroup::Bind(reflect::ClassBuilder<CanvasGroup>& c) {
  c.Namespace("Engine").Base<Component>().Doc("The transparency and interaction switch of an interface subtree.");
  c.Field("alpha", &CanvasGroup::alpha);
  c.Field("interactable", &CanvasGroup::interactable);
  c.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace engine
