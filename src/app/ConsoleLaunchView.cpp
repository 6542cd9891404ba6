/*
 * Mirrors the launch view and notice dialog as terminal text, working from Update once a frame.
 * Update looks the widgets up by path, prints a changed status, draws the progress, and then lets
 * TrackDialog print a newly opened dialog and try to answer it. What was last printed is kept in
 * members, so unchanged state is not printed line after line. A live bar leaves its line
 * unfinished, so EndBar must run before a status or a dialog is printed.
 */
#include "app/ConsoleLaunchView.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "launch/UINoticeTip.h"

using launch::UINoticeTip;

namespace app {

using engine::GameObject;
using engine::Text;
using engine::Transform;

namespace {
constexpr int kBarWidth = 30;
constexpr std::string_view kStatusPath = "ContentRoot/m_LoadingDesc";
constexpr std::string_view kSliderPath = "ContentRoot/SliderBar";
constexpr std::string_view kLayerPath = "UIRoot/LaunchLayer";

// Gives an empty string when the path or its Text is missing, so a dialog lacking a part still
// prints.
std::string ChildText(GameObject& root, std::string_view path) {
  Transform* t = root.GetTransform().Find(path);
  Text* text = t ? t->GetGameObject().GetComponent<Text>() : nullptr;
  return text ? text->PlainText() : std::string();
}
}  // namespace

void ConsoleLaunchView::Update() {
  // Every frame until the launch view is found, then every tenth: a status the view shows
  // for a frame or two right after it appears (as "Checking..." when the server fails at
  // once) is still printed.
  if (!status_ || engine::Time::FrameCount() >= nextSearchFrame_) {
    TrackLaunchView();
    if (!tip_) tip_ = engine::Engine::Current().FindObjectOfType<UINoticeTip>(true);
    nextSearchFrame_ = engine::Time::FrameCount() + 10;
  }
  // lastStatus_ starts empty, so a status that is still blank prints nothing.
  if (Text* status = status_.Get(); status && status->PlainText() != lastStatus_) {
    EndBar();
    lastStatus_ = status->PlainText();
    fmt::print(options_.out, "{}\n", lastStatus_);
  }
  if (engine::Slider* slider = slider_.Get(); slider && slider->GetGameObject().ActiveInHierarchy()) {
    float v = std::clamp(slider->NormalizedValue(), 0.0f, 1.0f);
    // The small addition keeps a value just under a tenth from being cut to the one below:
    // 0.699995 gives 7.00005, hence 70%.
    int tenth = int(v * 10.0f + 1e-4f);
    if (options_.liveBar) {
      // Rounds to the nearest cell: 0.42 gives 13 of 30 filled and 17 dashes. The clamp above
      // keeps both counts from going negative.
      int filled = int(v * kBarWidth + 0.5f);
      fmt::print(options_.out, "\r[{}{}] {:3d}%", std::string(size_t(filled), '#'),
                 std::string(size_t(kBarWidth - filled), '-'), int(v * 100.0f + 0.5f));
      barShown_ = true;
    } else if (tenth != lastTenth_) {
      fmt::print(options_.out, "progress {}%\n", tenth * 10);
    }
    lastTenth_ = tenth;
    std::fflush(options_.out);
  }
  TrackDialog();
}

void ConsoleLaunchView::TrackLaunchView() {
  // Searching goes on until both widgets are found; the first child of the layer that has each one
  // wins.
  if (status_ && slider_) return;
  GameObject* layer = GameObject::Find(kLayerPath);
  if (!layer) return;
  for (Transform* view : layer->GetTransform().Children()) {
    if (Transform* t = view->Find(kStatusPath); t && !status_) status_ = t->GetGameObject().GetComponent<Text>();
    if (Transform* t = view->Find(kSliderPath); t && !slider_) {
      slider_ = t->GetGameObject().GetComponent<engine::Slider>();
    }
  }
}

void ConsoleLaunchView::TrackDialog() {
  UINoticeTip* tip = tip_.Get();
  // PrintDialog dereferences the view object, so a tip without one counts as closed.
  bool open = tip && tip->IsShowing() && tip->ViewObject();
  if (open && !dialogOpen_) {
    dialogOpen_ = true;
    dialogSince_ = engine::Time::RealtimeSinceStartup();
    PrintDialog();
  } else if (!open) {
    dialogOpen_ = false;
  }
  if (dialogOpen_) AnswerDialog();
}

void ConsoleLaunchView::PrintDialog() {
  EndBar();
  GameObject& view = *tip_->ViewObject();
  buttons_.clear();
  std::vector<std::string> labels;
  // Hidden buttons are skipped and the rest numbered without gaps: if the first is hidden, the
  // second prints as [1]. buttons_ and labels grow together, so a printed number always matches
  // its button.
  for (std::string_view path : {UINoticeTip::kButtonOnePath, UINoticeTip::kButtonTwoPath, UINoticeTip::kButtonThreePath}) {
    Transform* holder = view.GetTransform().Find(path);
    if (!holder || !holder->GetGameObject().ActiveSelf()) continue;
    Transform* button = holder->Find("Button");
    if (!button) continue;
    buttons_.emplace_back(button->GetGameObject().GetComponent<engine::Button>());
    labels.push_back(ChildText(button->GetGameObject(), "m_text"));
  }
  fmt::print(options_.out, "+-- {} --\n| {}\n", ChildText(view, UINoticeTip::kTitlePath),
             ChildText(view, UINoticeTip::kNoticePath));
  std::string line = "|";
  for (size_t i = 0; i < labels.size(); ++i) line += fmt::format(" [{}] {}", i + 1, labels[i]);
  fmt::print(options_.out, "{}\n+--\n", line);
  std::fflush(options_.out);
}

void ConsoleLaunchView::AnswerDialog() {
  if (buttons_.empty()) return;
  int choice = -1;
  if (options_.interactive) {
    int key = ReadKey();
    if (key == '\n' || key == '\r') choice = 0;
    if (key >= '1' && key <= '3') choice = key - '1';
  } else if (engine::Time::RealtimeSinceStartup() - dialogSince_ >= options_.answerDelay) {
    choice = 0;
  }
  // Ignores a key beyond the shown buttons, such as 3 when there are two.
  if (choice < 0 || size_t(choice) >= buttons_.size()) return;
  engine::Button* button = buttons_[size_t(choice)].Get();
  fmt::print(options_.out, "| answered [{}]\n", choice + 1);
  // If the tip still shows at the next Update, it is taken as a new dialog, printed again and
  // timed afresh.
  dialogOpen_ = false;
  if (button) button->Press();
}

int ConsoleLaunchView::ReadKey() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  // The zero timeout keeps the frame loop from waiting for a key; -1 means there is none.
  if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return -1;
  char c = 0;
  return ::read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

void ConsoleLaunchView::EndBar() {
  if (!barShown_) return;
  fmt::print(options_.out, "\n");
  barShown_ = false;
}

void ConsoleLaunchView::OnDestroy() { EndBar(); }

}  // namespace app
