#include "services/GameServicesSDK.h"

#include "engine/core/EngineLocal.h"
#include "launch/Config.h"
#include "services/Logger.h"
#include "services/ServiceBackend.h"
#include "services/backend/GameServicesClient.h"

namespace {
struct GameServicesStatics {
  engine::Event<> onLoginOver, onAlreadyAuthenticate;
  GameServicesSDK::OnManualAuthenticateOver onManualOver;
  std::optional<std::string> _userID;
  bool _isLoginOver = false;
};
GameServicesStatics& Statics() { return engine::EngineLocal<GameServicesStatics>(); }
services::GameServicesClient& Client() { return services::ServiceBackend<services::GameServicesClient>::Get(); }
}  // namespace

engine::Event<>& GameServicesSDK::OnLoginOver() { return Statics().onLoginOver; }
engine::Event<>& GameServicesSDK::OnAlreadyAuthenticate() { return Statics().onAlreadyAuthenticate; }
GameServicesSDK::OnManualAuthenticateOver& GameServicesSDK::OnManualOver() { return Statics().onManualOver; }

void GameServicesSDK::Initialize() {
  auto& client = Client();
  client.SetDebugLog(Config::Debug);
  client.Activate();
  client.Authenticate(true, [](bool success, const std::string& userId) {
    GameServicesStatics& s = Statics();
    if (success) s._userID = userId;
    s._isLoginOver = true;
    Logger::Log("GameServicesSDK: silent sign-in {0}", success ? "succeeded" : "failed");
    s.onLoginOver.Raise();
  });
}

void GameServicesSDK::ManualAuthenticate() {
  if (Statics()._userID) {
    Statics().onAlreadyAuthenticate.Raise();
    return;
  }
  Client().Authenticate(false, [](bool success, const std::string& userId) {
    GameServicesStatics& s = Statics();
    if (!success) {
      s.onManualOver.Raise(0);
      return;
    }
    s._userID = userId;
    s.onManualOver.Raise(1);
  });
}

bool GameServicesSDK::GetIsLoginOver() { return Statics()._isLoginOver; }

std::optional<std::string> GameServicesSDK::GetUserID() { return Statics()._userID; }
