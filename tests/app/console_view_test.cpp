// The terminal view of the launcher: status changes, the progress bar, and the notice
// dialog printed and answered.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/ConsoleLaunchView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Widgets.h"
#include "launch/UINoticeTip.h"
#include "support/EngineFixture.h"

using launch::UINoticeTip;

using namespace engine;

namespace {

// Creates the object and hangs it under the parent, returning it so that calls can be nested into
// a path.
GameObject& Child(GameObject& parent, const std::string& name) {
  GameObject& go = GameObject::Create(name);
  go.GetTransform().SetParent(&parent.GetTransform());
  return go;
}

class ConsoleViewTest : public testsupport::EngineTest {
 protected:
  // Builds by hand the object tree that the view is to find by name, so the names and nesting here
  // must match what the view looks for.
  ConsoleViewTest() {
    GameObject& layer = Child(GameObject::Create("UIRoot"), "LaunchLayer");
    GameObject& content = Child(Child(layer, "UILaunch(Clone)"), "ContentRoot");
    status = &Child(content, "m_LoadingDesc").AddComponent<Text>();
    slider = &Child(content, "SliderBar").AddComponent<Slider>();
    slider->GetGameObject().SetActive(false);  // the updater shows the bar when it downloads

    GameObject& dialog = Child(layer, "UINoticeTip(Clone)");
    Child(Child(Child(dialog, "BgRoot"), "BgParent"), "m_WinTitle").AddComponent<Text>();
    GameObject& dc = Child(dialog, "ContentRoot");
    Child(dc, "m_NoticeInfo").AddComponent<Text>();
    for (const char* name : {"ButtonOne", "ButtonTwo", "ButtonThree"}) {
      GameObject& button = Child(Child(dc, name), "Button");
      button.AddComponent<Button>();
      Child(button, "m_text").AddComponent<Text>();
    }
    // The tip is reached through a shared Instance(), so each test points it at the dialog just
    // built.
    UINoticeTip::Instance()->SetViewObject(&dialog);

    out = std::tmpfile();
    view = &GameObject::Create("console").AddComponent<app::ConsoleLaunchView>();
    // The last value is the delay in seconds before a dialog is answered, which the dialog test
    // below counts in frames.
    view->Configure({out, false, false, 0.5f});
  }
  ~ConsoleViewTest() override { std::fclose(out); }

  // Returns everything printed since the test began, not just what is new. The flush and rewind
  // are needed because the same stream is first written and then read.
  std::string Output() {
    std::fflush(out);
    std::rewind(out);
    std::string s;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) s.append(buf, n);
    return s;
  }

  Text* status;
  Slider* slider;
  app::ConsoleLaunchView* view;
  FILE* out;
};

TEST_F(ConsoleViewTest, StatusChangesAndProgressInTenths) {
  status->SetText("Checking...");
  Step();
  // The colour tags are markup for the screen and must be missing from the printed line.
  status->SetText("<color=#ffffff>Updating...</color>");
  slider->SetValue(0.0f);
  slider->GetGameObject().SetActive(true);
  Step();
  slider->SetValue(0.05f);  // same tenth: no line
  Step();
  // Progress is rounded down to a tenth, so 0.52 prints as 50%.
  slider->SetValue(0.52f);
  Step();
  slider->SetValue(1.0f);
  Step();
  EXPECT_EQ(Output(), "Checking...\nUpdating...\nprogress 0%\nprogress 50%\nprogress 100%\n");
}

// A launch view that appears after the console view started and shows its first status
// for one frame only, as when the update server fails at once.
TEST_F(ConsoleViewTest, AStatusShownForOneFrameByALaterLaunchViewIsPrinted) {
  // Switches off the fixture's launch layer, so that the second tree, built under the same path,
  // is the one the view has to pick up.
  GameObject::Find("UIRoot/LaunchLayer")->SetActive(false);
  Step(3);
  GameObject& layer = Child(GameObject::Create("UIRoot"), "LaunchLayer");
  Text& later = Child(Child(Child(layer, "UILaunch(Clone)"), "ContentRoot"), "m_LoadingDesc").AddComponent<Text>();
  later.SetText("Checking...");
  Step();
  later.SetText("Loading...");
  Step();
  EXPECT_EQ(Output(), "Checking...\nLoading...\n");
}

TEST_F(ConsoleViewTest, ADialogIsPrintedAndAnsweredWithItsFirstButtonAfterTheDelay) {
  int pressed = -1;
  UINoticeTip::Instance()->ShowTwoButtonTip("Update Notice", "This update need consume 1.5M data.", "SURE", "Later",
                                            [&] { pressed = 0; }, [&] { pressed = 1; });
  // At about 1/60 s a frame, 28 frames have passed since the dialog was seen, just under the delay
  // of 0.5 s.
  Step(29);  // seen in frame 1, 0.47 s ago
  EXPECT_EQ(pressed, -1);
  // Three more frames make 31, or about 0.52 s, which is past the delay.
  Step(3);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(UINoticeTip::LastClickIndex(), 0);
  EXPECT_EQ(Output(),
            "+-- Update Notice --\n| This update need consume 1.5M data.\n| [1] SURE [2] Later\n+--\n| answered [1]\n");
}

}  // namespace
