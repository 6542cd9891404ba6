#pragma once
// Shows the launcher's interface on the terminal while `ironvale run` plays it headless:
// the launch view's status text whenever it changes, its progress bar (a live bar on a
// terminal, a line per tenth otherwise), and the notice dialog with its title, text and
// buttons. A dialog is answered with its first shown button after a settable delay, or,
// in interactive runs, by the key of a button (1, 2, 3; Enter for the first).

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Widgets.h"

namespace launch {
class UINoticeTip;
}  // namespace launch

namespace app {

struct ConsoleViewOptions {
  FILE* out = stdout;
  bool liveBar = false;       // redraw the bar in place (a terminal)
  bool interactive = false;   // a person answers dialogs from standard input
  float answerDelay = 1.0f;   // headless answer after this many real seconds
};

class ConsoleLaunchView : public engine::Component {
 public:
  std::string_view TypeName() const override { return "ConsoleLaunchView"; }
  void Configure(ConsoleViewOptions options) { options_ = options; }

  void Update() override;
  void OnDestroy() override;

 private:
  void TrackLaunchView();
  void TrackDialog();
  void PrintDialog();
  void AnswerDialog();
  int ReadKey();
  void EndBar();

  ConsoleViewOptions options_;
  engine::Ref<engine::Text> status_;
  engine::Ref<engine::Slider> slider_;
  std::string lastStatus_;
  int lastTenth_ = -1;
  bool barShown_ = false;
  engine::Ref<launch::UINoticeTip> tip_;
  bool dialogOpen_ = false;
  float dialogSince_ = 0;
  std::vector<engine::Ref<engine::Button>> buttons_;  // shown buttons, left to right
  int64_t nextSearchFrame_ = 0;
};

}  // namespace app
