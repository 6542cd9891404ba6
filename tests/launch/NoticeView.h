#pragma once
// A notice dialog view built like its template, with the child objects the dialog looks
// up, and a press of one of its buttons.

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Widgets.h"

namespace noticetest {

inline engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
  engine::GameObject& go = engine::GameObject::Create(name);
  go.GetTransform().SetParent(&parent.GetTransform());
  return go;
}

inline engine::GameObject& MakeView() {
  engine::GameObject& view = engine::GameObject::Create("UINoticeTip(Clone)");
  Child(Child(Child(view, "BgRoot"), "BgParent"), "m_WinTitle").AddComponent<engine::Text>();
  engine::GameObject& content = Child(view, "ContentRoot");
  Child(content, "m_NoticeInfo").AddComponent<engine::Text>();
  for (const char* name : {"ButtonOne", "ButtonTwo", "ButtonThree"}) {
    engine::GameObject& button = Child(Child(content, name), "Button");
    button.AddComponent<engine::Button>();
    Child(button, "m_text").AddComponent<engine::Text>();
  }
  return view;
}

// Presses "ButtonOne", "ButtonTwo" or "ButtonThree" of the view.
inline bool Press(engine::GameObject& view, const std::string& button) {
  engine::Transform* t = view.GetTransform().Find("ContentRoot/" + button + "/Button");
  return t && t->GetGameObject().GetComponent<engine::Button>()->Press();
}

}  // namespace noticetest
