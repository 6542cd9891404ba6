#pragma once
// The message bus's scene object ("MessengerHelper"): kept across scene loads, it makes
// the bus forget its non-permanent events after every scene load.

#include "engine/core/Event.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"

namespace luahost {

class MessengerHelper final : public engine::Component {
  SCRIPT_CLASS(MessengerHelper)

 public:
  MessengerHelper();
  std::string_view TypeName() const override { return "MessengerHelper"; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded();

  engine::ListenerId sceneLoaded_ = 0;
};

}  // namespace luahost
