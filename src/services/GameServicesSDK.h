#pragma once
// Sign-in to the platform's game services: a silent sign-in at start-up, and a manual one
// when the player asks. Answers arrive on the main thread and are raised as events.

#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/reflect/Script.h"

namespace services {

class GameServicesSDK {
  SCRIPT_CLASS(GameServicesSDK)

 public:
  using OnManualAuthenticateOver = engine::Event<int>;  // 1: signed in, 0: failed

  // Per engine.
  static engine::Event<>& OnLoginOver();
  static engine::Event<>& OnAlreadyAuthenticate();
  static OnManualAuthenticateOver& OnManualOver();

  GameServicesSDK();

  static void Initialize();
  void ManualAuthenticate();
  static bool GetIsLoginOver();
  // Absent until signed in.
  static std::optional<std::string> GetUserID();
};

}  // namespace services
