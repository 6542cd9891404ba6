#include "engine/ui/Widgets.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  onTextChanged.Raise(text_);
}

std::string Text::PlainText() const { return richText_ ? StripRichText(text_) : text_; }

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

bool Button::Press() {
  if (!interactable_ || !GetGameObject().ActiveInHierarchy() || !Enabled()) return false;
  onClick.Raise();
  return true;
}

void Image::SetFillAmount(float v) { fillAmount_ = std::clamp(v, 0.0f, 1.0f); }

void Slider::SetRange(float min, float max) {
  min_ = min;
  max_ = std::max(min, max);
  SetValue(value_);
}

void Slider::SetValue(float v) {
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  onValueChanged.Raise(value_);
}

}  // namespace engine
