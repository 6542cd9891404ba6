/*
 * Drives a modal message box over a view that is supplied from outside. SetViewObject must come
 * first: it finds the parts, and the Show methods log an error and do nothing without a view. Each
 * Show method resets the view, turns on the buttons it needs, fills in the texts and binds the
 * callbacks. A press runs its callback, stores its index and closes the box. That index is the
 * state shared with waiters: -1 means unanswered, and both Response and isDone test it.
 */
#include "launch/UINoticeTip.h"

#include "engine/core/EngineLocal.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/ScriptSingletons.h"
#include "engine/scene/Transform.h"
#include "services/Logger.h"
#include "services/ScriptCallbacks.h"

using services::InvokeLogged;
using services::Logger;

namespace launch {

namespace {
// The index starts at 0 and not at -1, so a wait begun before any box was shown is done at once
// instead of hanging.
struct NoticeStatics {
  int lastClickIndex = 0;
};
int& LastClick() { return engine::EngineLocal<NoticeStatics>().lastClickIndex; }

// Gives null when the path leads nowhere; the lookups below pass that null on, and the setters
// skip a part that is null.
engine::GameObject* Child(engine::GameObject& root, std::string_view path) {
  engine::Transform* t = root.GetTransform().Find(path);
  return t ? &t->GetGameObject() : nullptr;
}
template <class C>
C* ChildComponent(engine::GameObject& root, const std::string& path) {
  engine::GameObject* go = Child(root, path);
  return go ? go->GetComponent<C>() : nullptr;
}
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

int UINoticeTip::LastClickIndex() {
  HOTFIX_STATIC(LastClickIndex);
  return LastClick();
}

// A Response holds no data of its own and reads the shared index, so it follows whichever box is
// current: opening another box makes an older Response unanswered again.
bool UINoticeTip::Response::IsDone() const { return LastClick() != -1; }

bool UINoticeTip::IsShowing() const {
  HOTFIX(IsShowing);
  return isShowing_;
}

engine::GameObject* UINoticeTip::ViewObject() const {
  HOTFIX(ViewObject);
  return viewObject_.Get();
}

UINoticeTip::Response UINoticeTip::WaitForResponse() const {
  HOTFIX(WaitForResponse);
  return {};
}

float UINoticeTip::progress() const {
  HOTFIX(progress);
  return 0;
}

bool UINoticeTip::IsDone() const {
  HOTFIX(IsDone);
  return isDone();
}

void UINoticeTip::SetViewObject(engine::GameObject* view) {
  HOTFIX(SetViewObject, view);
  // Handing over the same view again changes nothing, so an open box keeps its buttons and
  // callbacks.
  if (viewObject_.Get() == view) return;
  viewObject_ = view;
  if (!view) return;
  LookUpParts();
  // The parts must be found before this, since it acts on the buttons. With no box open it hides
  // the new view, even if its template came active.
  ResetView(isShowing_);
}

void UINoticeTip::LookUpParts() {
  HOTFIX(LookUpParts);
  engine::GameObject& v = *viewObject_;
  titleText = ChildComponent<engine::Text>(v, std::string(kTitlePath));
  noticeText = ChildComponent<engine::Text>(v, std::string(kNoticePath));
  buttonOneGo = Child(v, kButtonOnePath);
  buttonTwoGo = Child(v, kButtonTwoPath);
  buttonThreeGo = Child(v, kButtonThreePath);
  // The button component and its label sit below the slot object: for the first slot they are
  // "ContentRoot/ButtonOne/Button" and "ContentRoot/ButtonOne/Button/m_text". The slot object
  // itself is what gets shown or hidden.
  buttonOne = ChildComponent<engine::Button>(v, std::string(kButtonOnePath) + "/Button");
  buttonTwo = ChildComponent<engine::Button>(v, std::string(kButtonTwoPath) + "/Button");
  buttonThree = ChildComponent<engine::Button>(v, std::string(kButtonThreePath) + "/Button");
  buttonOneText = ChildComponent<engine::Text>(v, std::string(kButtonOnePath) + "/Button/m_text");
  buttonTwoText = ChildComponent<engine::Text>(v, std::string(kButtonTwoPath) + "/Button/m_text");
  buttonThreeText = ChildComponent<engine::Text>(v, std::string(kButtonThreePath) + "/Button/m_text");
}

bool UINoticeTip::CheckView() const {
  HOTFIX(CheckView);
  if (viewObject_) return true;
  Logger::LogError("UINoticeTip: set ViewObject first; the view object is null, so the tip cannot be shown");
  return false;
}

void UINoticeTip::ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& btnText,
                                   Callback callback) {
  HOTFIX(ShowOneButtonTip, title, content, btnText, callback);
  if (!CheckView()) return;
  // The reset has to precede the lines below: it hides all three slots and clears their click
  // handlers, and would undo the setup if it ran later.
  ResetView(true);
  SetActive(buttonTwoGo, true);
  SetText(titleText, title);
  SetText(noticeText, content);
  SetText(buttonTwoText, btnText);
  // The single button uses the second slot but answers with index 0, because indexes count the
  // buttons shown, not the slots.
  BindCallback(0, buttonTwo, std::move(callback));
}

void UINoticeTip::ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                                   const std::string& btnText2, Callback callback1, Callback callback2) {
  HOTFIX(ShowTwoButtonTip, title, content, btnText1, btnText2, callback1, callback2);
  if (!CheckView()) return;
  ResetView(true);
  SetActive(buttonOneGo, true);
  SetActive(buttonThreeGo, true);
  SetText(titleText, title);
  SetText(noticeText, content);
  SetText(buttonOneText, btnText1);
  SetText(buttonThreeText, btnText2);
  BindCallback(0, buttonOne, std::move(callback1));
  // Two buttons take the outer slots, one and three, and answer 0 and 1; a press on ButtonThree is
  // therefore 1 here and 2 in the three-button box.
  BindCallback(1, buttonThree, std::move(callback2));
}

void UINoticeTip::ShowThreeButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                                     const std::string& btnText2, const std::string& btnText3, Callback callback1,
                                     Callback callback2, Callback callback3) {
  HOTFIX(ShowThreeButtonTip, title, content, btnText1, btnText2, btnText3, callback1, callback2, callback3);
  if (!CheckView()) return;
  ResetView(true);
  SetActive(buttonOneGo, true);
  SetActive(buttonTwoGo, true);
  SetActive(buttonThreeGo, true);
  SetText(titleText, title);
  SetText(noticeText, content);
  SetText(buttonOneText, btnText1);
  SetText(buttonTwoText, btnText2);
  SetText(buttonThreeText, btnText3);
  BindCallback(0, buttonOne, std::move(callback1));
  BindCallback(1, buttonTwo, std::move(callback2));
  BindCallback(2, buttonThree, std::move(callback3));
}

void UINoticeTip::HideTip() {
  HOTFIX(HideTip);
  // Only the view object is switched off; isShowing_, the index and the click handlers stay as
  // they are, so a waiter goes on waiting.
  SetActive(viewObject_, false);
}

bool UINoticeTip::isDone() const {
  HOTFIX(isDone);
  // Unlike Response::IsDone this also needs a view, so the two differ when none is set: an index
  // of 0 is done for Response and not done here.
  return viewObject_ && LastClick() != -1;
}

void UINoticeTip::Dispose() {
  HOTFIX(Dispose);
  // The view is an object apart from the tip, so it is destroyed and its reference dropped before
  // the base disposes of the singleton.
  if (viewObject_) engine::Object::Destroy(viewObject_.Get());
  viewObject_.Reset();
  engine::MonoSingleton<UINoticeTip>::Dispose();
}

void UINoticeTip::ResetView(bool isShow) {
  HOTFIX(ResetView, isShow);
  isShowing_ = isShow;
  // Only opening clears the answer. Closing keeps the index that the press has just stored, so
  // that waiters can still read it.
  if (isShow) LastClick() = -1;
  if (!viewObject_) return;
  viewObject_->SetActive(isShow);
  SetActive(buttonOneGo, false);
  SetActive(buttonTwoGo, false);
  SetActive(buttonThreeGo, false);
  for (auto* b : {&buttonOne, &buttonTwo, &buttonThree}) {
    // Without this the handlers of earlier boxes would pile up on the shared buttons, and one
    // press would run old callbacks too.
    if (*b) (*b)->onClick.Clear();
  }
}

void UINoticeTip::BindCallback(int index, engine::Ref<engine::Button> button, Callback callback) {
  HOTFIX(BindCallback, index, button, callback);
  if (!button) return;
  // The handler holds a reference it can test instead of a bare this, because the callback may
  // dispose of the tip before ResetView is reached.
  engine::Ref<UINoticeTip> self(this);
  button->onClick.Add([self, index, callback = std::move(callback)] {
    if (callback) InvokeLogged("UINoticeTip: the button's callback failed", callback);
    // Stored only once the callback has returned, so a waiter does not go on while the callback is
    // still at work. The index lives with the engine, not in the tip, so it can be written even if
    // the tip is gone.
    LastClick() = index;
    if (self) self->ResetView(false);
  });
}

void UINoticeTip::Response::Bind(engine::reflect::ClassBuilder<Response>& c) {
  c.Doc("The answer a caller waits for: isDone once a button of the open box was pressed.");
  c.Property("isDone", &Response::IsDone);
}

void UINoticeTip::Bind(engine::reflect::ClassBuilder<UINoticeTip>& c) {
  c.Doc("The launcher's modal message box: a title, a message and one, two or three buttons.");
  engine::BindMonoSingleton(c);
  c.Nested<Response>();
  c.StaticProperty("LastClickIndex", &LastClickIndex).Doc("the last pressed button; -1 while a box is open and unanswered");
  c.Property("IsShowing", &UINoticeTip::IsShowing);
  c.Property("ViewObject", &UINoticeTip::ViewObject, &UINoticeTip::SetViewObject).Doc("the view, parts found by path");
  c.Method("ShowOneButtonTip", &UINoticeTip::ShowOneButtonTip).Params({"title", "content", "btnText", "callback"});
  c.Method("ShowTwoButtonTip", &UINoticeTip::ShowTwoButtonTip)
      .Params({"title", "content", "btnText1", "btnText2", "callback1", "callback2"});
  c.Method("ShowThreeButtonTip", &UINoticeTip::ShowThreeButtonTip)
      .Params({"title", "content", "btnText1", "btnText2", "btnText3", "callback1", "callback2", "callback3"});
  c.Method("HideTip", &UINoticeTip::HideTip).Doc("hides the view; the box still waits for its answer");
  c.Method("WaitForResponse", &UINoticeTip::WaitForResponse);
  c.Property("isDone", &UINoticeTip::isDone);
  c.Property("progress", &UINoticeTip::progress);
}

}  // namespace launch
