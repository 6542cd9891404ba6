// The notice dialog on a view built like its template: the three show forms, the answer
// a sequence waits for while the test presses a button, hiding, and the view hand-over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoticeView.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Widgets.h"
#include "launch/UINoticeTip.h"
#include "services/Logger.h"
#include "support/EngineFixture.h"

using launch::UINoticeTip;
using services::Logger;

using namespace engine;

namespace {

// A bare component that gives the tests something to start their sequences on. It sits on an
// object of its own, apart from the view, which the dialog switches on and off.
class Host : public Component {};

// Each test gets a new view and host, but the view is not handed to the dialog here: every test
// calls SetViewObject itself, because some check what happens before that call.
class NoticeTest : public testsupport::EngineTest {
 protected:
  // The test without a view counts pending errors and expects exactly one, so errors left by an
  // earlier test must not carry over.
  NoticeTest() { Logger::ResetState(); }

  // Asks for the instance on every call instead of keeping a reference, since DestroySelf ends one
  // instance and the next read yields another.
  UINoticeTip& Tip() { return *UINoticeTip::Instance(); }
  GameObject& view = noticetest::MakeView();
  Host& host = GameObject::Create("host").AddComponent<Host>();

  // Null when the view has no such path. TextOf and Shown dereference the result directly, so they
  // need paths that exist in the view.
  GameObject* Part(const std::string& path) {
    Transform* t = view.GetTransform().Find(path);
    return t ? &t->GetGameObject() : nullptr;
  }
  std::string TextOf(const std::string& path) { return Part(path)->GetComponent<Text>()->GetText(); }
  bool Shown(const std::string& path) { return Part(path)->ActiveSelf(); }
  bool Press(const std::string& button) { return noticetest::Press(view, button); }
  // Which of the three button objects are shown, as "1.3" for the outer two.
  std::string ShownButtons() {
    // The two dots are added whatever is shown, so a position identifies its button: ".2." is the
    // middle one alone and ".." is none.
    std::string out;
    if (Shown("ContentRoot/ButtonOne")) out += "1";
    out += ".";
    if (Shown("ContentRoot/ButtonTwo")) out += "2";
    out += ".";
    if (Shown("ContentRoot/ButtonThree")) out += "3";
    return out;
  }
};

TEST_F(NoticeTest, AHandedOverViewStartsHidden) {
  Tip().SetViewObject(&view);
  EXPECT_EQ(Tip().ViewObject(), &view);
  EXPECT_FALSE(view.ActiveSelf());
  EXPECT_FALSE(Tip().IsShowing());
  // Zero is also the value before any dialog, so it does not by itself prove a press; an open,
  // unanswered dialog reads -1.
  EXPECT_EQ(UINoticeTip::LastClickIndex(), 0);
}

TEST_F(NoticeTest, WaitingBeforeAnyDialogEndsAtOnce) {
  Tip().SetViewObject(&view);
  int64_t resumed = -1;
  auto wait = [&]() -> Sequence {
    co_await Tip().WaitForResponse();
    resumed = Time::FrameCount();
  };
  // One frame first, so the expected count of 1 differs from the initial -1 and from frame 0. No
  // step follows StartCoroutine: the wait must let the sequence through within that call.
  Step();
  host.StartCoroutine(wait());
  EXPECT_EQ(resumed, 1);
  EXPECT_TRUE(Tip().isDone());
}

TEST_F(NoticeTest, OneButtonTipWaitsForTheMiddleButton) {
  Tip().SetViewObject(&view);
  std::vector<std::string> order;
  auto ask = [&]() -> Sequence {
    Tip().ShowOneButtonTip("Network Error", "Failed to detect the update", "Retry", [&] { order.push_back("callback"); });
    co_await Tip().WaitForResponse();
    order.push_back("answered " + std::to_string(UINoticeTip::LastClickIndex()));
  };
  // The sequence runs up to its first wait inside this call, so the dialog can be checked without
  // stepping.
  host.StartCoroutine(ask());
  EXPECT_TRUE(view.ActiveSelf());
  EXPECT_TRUE(Tip().IsShowing());
  EXPECT_EQ(ShownButtons(), ".2.");
  EXPECT_EQ(TextOf("BgRoot/BgParent/m_WinTitle"), "Network Error");
  EXPECT_EQ(TextOf("ContentRoot/m_NoticeInfo"), "Failed to detect the update");
  EXPECT_EQ(TextOf("ContentRoot/ButtonTwo/Button/m_text"), "Retry");
  EXPECT_EQ(UINoticeTip::LastClickIndex(), -1);
  EXPECT_FALSE(Tip().isDone());

  Step(10);
  EXPECT_TRUE(order.empty());
  // The press runs the callback and closes the dialog at once, while the waiting sequence resumes
  // only in the next step. Hence "callback" stands alone until then.
  ASSERT_TRUE(Press("ButtonTwo"));
  EXPECT_EQ(order, (std::vector<std::string>{"callback"}));
  EXPECT_EQ(UINoticeTip::LastClickIndex(), 0);
  EXPECT_FALSE(view.ActiveSelf());
  EXPECT_FALSE(Tip().IsShowing());
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"callback", "answered 0"}));
}

TEST_F(NoticeTest, EachButtonOfTheTwoAndThreeButtonFormsReportsItsIndex) {
  Tip().SetViewObject(&view);
  struct Case {
    int buttons;          // the show form
    const char* press;    // the button object pressed
    int index;            // LastClickIndex afterwards
    const char* shown;    // the button objects shown while open
  };
  // The index counts the buttons of the form from the left, not the button objects: ButtonThree
  // reports 1 in the two-button form and 2 in the three-button form.
  const Case cases[] = {{2, "ButtonOne", 0, "1..3"}, {2, "ButtonThree", 1, "1..3"}, {3, "ButtonOne", 0, "1.2.3"},
                        {3, "ButtonTwo", 1, "1.2.3"}, {3, "ButtonThree", 2, "1.2.3"}};
  for (const Case& c : cases) {
    std::vector<int> called;
    // The index is captured by value because the parameter is gone once cb returns; the list is
    // shared by reference. A single entry in it shows that no other button's callback ran.
    auto cb = [&](int i) { return [&called, i] { called.push_back(i); }; };
    if (c.buttons == 2) {
      Tip().ShowTwoButtonTip("T", "C", "Left", "Right", cb(0), cb(1));
      EXPECT_EQ(TextOf("ContentRoot/ButtonOne/Button/m_text"), "Left");
      EXPECT_EQ(TextOf("ContentRoot/ButtonThree/Button/m_text"), "Right");
    } else {
      Tip().ShowThreeButtonTip("T", "C", "A", "B", "D", cb(0), cb(1), cb(2));
      EXPECT_EQ(TextOf("ContentRoot/ButtonTwo/Button/m_text"), "B");
    }
    EXPECT_EQ(ShownButtons(), c.shown) << c.press;
    ASSERT_TRUE(Press(c.press));
    EXPECT_EQ(UINoticeTip::LastClickIndex(), c.index) << c.press;
    EXPECT_EQ(called, (std::vector<int>{c.index})) << c.press;
    EXPECT_EQ(ShownButtons(), "..") << c.press;
  }
}

TEST_F(NoticeTest, HidingKeepsTheDialogOpenAndTheSequenceWaiting) {
  Tip().SetViewObject(&view);
  bool answered = false;
  auto ask = [&]() -> Sequence {
    Tip().ShowOneButtonTip("T", "C", "OK", nullptr);
    co_await Tip().WaitForResponse();
    answered = true;
  };
  host.StartCoroutine(ask());
  // Hiding switches off only the view. The dialog still counts as open with index -1, so the
  // sequence goes on waiting through the ten steps.
  Tip().HideTip();
  EXPECT_FALSE(view.ActiveSelf());
  EXPECT_TRUE(Tip().IsShowing());
  EXPECT_EQ(UINoticeTip::LastClickIndex(), -1);
  Step(10);
  EXPECT_FALSE(answered);
  // A hidden button cannot be pressed; the dialog shown again can.
  EXPECT_FALSE(Press("ButtonTwo"));
  // Activates the object directly instead of calling a show form, so the press answers the
  // original dialog. Its callback is null, and the answer still arrives.
  view.SetActive(true);
  EXPECT_TRUE(Press("ButtonTwo"));
  Step();
  EXPECT_TRUE(answered);
}

TEST_F(NoticeTest, ShowingAgainReplacesContentAndHandlers) {
  Tip().SetViewObject(&view);
  std::vector<std::string> called;
  Tip().ShowTwoButtonTip("T", "C", "a", "b", [&] { called.push_back("first"); }, nullptr);
  // The first dialog is still unanswered here. Its callback must be dropped, not run, which is why
  // only "second" is recorded.
  Tip().ShowOneButtonTip("T2", "C2", "ok", [&] { called.push_back("second"); });
  EXPECT_EQ(ShownButtons(), ".2.");
  EXPECT_FALSE(Press("ButtonOne"));  // hidden now, and unbound
  EXPECT_TRUE(Press("ButtonTwo"));
  EXPECT_EQ(called, (std::vector<std::string>{"second"}));
}

TEST_F(NoticeTest, ShowingWithoutAViewIsLoggedAndChangesNothing) {
  Tip().ShowOneButtonTip("T", "C", "OK", nullptr);
  // A refused show leaves the index at 0 instead of the -1 of an open dialog.
  EXPECT_EQ(UINoticeTip::LastClickIndex(), 0);
  EXPECT_FALSE(Tip().IsShowing());
  EXPECT_FALSE(Tip().isDone());  // no view: never done
  ASSERT_EQ(Logger::PendingErrors().size(), 1u);
  EXPECT_NE(Logger::PendingErrors()[0].find("set ViewObject first"), std::string::npos);
}

TEST_F(NoticeTest, AViewHandedOverWhileOpenShowsTheOpenState) {
  Tip().ShowOneButtonTip("T", "C", "OK", nullptr);  // no view yet: nothing opens
  Tip().SetViewObject(&view);
  EXPECT_FALSE(view.ActiveSelf());
  GameObject& second = noticetest::MakeView();
  // This time a view is present, so the dialog opens on the first one. Handing over the second
  // must then activate it, whereas the earlier hand-over, with nothing open, left its view hidden.
  Tip().ShowOneButtonTip("T", "C", "OK", nullptr);
  Tip().SetViewObject(&second);
  EXPECT_TRUE(second.ActiveSelf());
  EXPECT_TRUE(Tip().IsShowing());
}

TEST_F(NoticeTest, DestroySelfDisposesTheView) {
  Tip().SetViewObject(&view);
  // Taken before the destruction so the test can ask afterwards whether the object still exists;
  // the plain reference must not be used after that.
  Ref<GameObject> viewRef(view);
  UINoticeTip* first = &Tip();
  first->DestroySelf();
  Step();
  EXPECT_FALSE(viewRef);
  // Has to come before the next Instance call, which would create a new object.
  EXPECT_EQ(GameObject::Find("Boot/UINoticeTip"), nullptr);
  EXPECT_NE(UINoticeTip::Instance(), nullptr);  // a fresh one on the next read
  EXPECT_EQ(Tip().ViewObject(), nullptr);
}

}  // namespace
