#pragma once
// The launcher's modal message box: a title, a message and one, two or three buttons,
// each with its own text and callback. The view comes from a template and is handed
// over through ViewObject; its parts are found by their child paths. A button press runs
// its callback, records the button's index in LastClickIndex and closes the box; a
// sequence waits for the answer with `co_await UINoticeTip::Instance()->WaitForResponse()`;
// a script polls `WaitForResponse().isDone`. A callback that fails is logged, and the
// press is an answer all the same.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/reflect/Script.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MonoSingleton.h"
#include "engine/ui/Widgets.h"

namespace launch {

class UINoticeTip : public engine::MonoSingleton<UINoticeTip> {
  SCRIPT_CLASS(UINoticeTip)

 public:
  using Callback = std::function<void()>;

  // Waits until a button of the open box was pressed (at once when none is open).
  struct Response {
    SCRIPT_VALUE(Response)
    bool IsDone() const;
  };

  // The index of the last pressed button; -1 while a box is open and unanswered; 0
  // before any box was shown. Kept per engine.
  static int LastClickIndex();
  bool IsShowing() const;

  engine::GameObject* ViewObject() const;
  void SetViewObject(engine::GameObject* view);

  void ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& btnText, Callback callback);
  void ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                        const std::string& btnText2, Callback callback1, Callback callback2);
  void ShowThreeButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                          const std::string& btnText2, const std::string& btnText3, Callback callback1, Callback callback2,
                          Callback callback3);
  // Hides the view; the box still counts as open and unanswered.
  void HideTip();

  Response WaitForResponse() const;
  // As a waitable operation: false without a view, else whether the box was answered.
  bool isDone() const;
  float progress() const;
  bool IsDone() const;  // the engine's name for isDone

  void Dispose() override;

  // The child paths of the view's parts.
  static constexpr std::string_view kTitlePath = "BgRoot/BgParent/m_WinTitle";
  static constexpr std::string_view kNoticePath = "ContentRoot/m_NoticeInfo";
  static constexpr std::string_view kButtonOnePath = "ContentRoot/ButtonOne";
  static constexpr std::string_view kButtonTwoPath = "ContentRoot/ButtonTwo";
  static constexpr std::string_view kButtonThreePath = "ContentRoot/ButtonThree";

 private:
  bool CheckView() const;
  void ResetView(bool isShow);
  void BindCallback(int index, engine::Ref<engine::Button> button, Callback callback);
  void LookUpParts();

  bool isShowing_ = false;
  engine::Ref<engine::GameObject> viewObject_;
  engine::Ref<engine::Text> titleText, noticeText;
  engine::Ref<engine::Text> buttonOneText, buttonTwoText, buttonThreeText;
  engine::Ref<engine::GameObject> buttonOneGo, buttonTwoGo, buttonThreeGo;
  engine::Ref<engine::Button> buttonOne, buttonTwo, buttonThree;
};

}  // namespace launch
