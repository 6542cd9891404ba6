/*
 * Signs the player in through the platform client and keeps the result for each engine. Initialize
 * activates the client and tries a silent sign-in; ManualAuthenticate is the later, visible
 * attempt. Both callbacks store the result first and raise their event afterwards, so a handler
 * can already read the new state through GetUserID.
 */
#include "services/GameServicesSDK.h"

#include "engine/core/EngineLocal.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/Logger.h"
#include "services/ServiceBackend.h"
#include "services/ServiceSettings.h"
#include "services/backend/GameServicesClient.h"

namespace services {

namespace {
// State of one engine: the events, the user id and whether the silent attempt has answered. An
// empty _userID means that no sign-in has succeeded yet.
struct GameServicesStatics {
  engine::Event<> onLoginOver, onAlreadyAuthenticate;
  GameServicesSDK::OnManualAuthenticateOver onManualOver;
  std::optional<std::string> _userID;
  bool _isLoginOver = false;
};
GameServicesStatics& GameServicesState() { return engine::EngineLocal<GameServicesStatics>(); }
services::GameServicesClient& Client() { return services::ServiceBackend<services::GameServicesClient>::Get(); }
}  // namespace

GameServicesSDK::GameServicesSDK() { HOTFIX_CTOR(); }

engine::Event<>& GameServicesSDK::OnLoginOver() {
  HOTFIX_STATIC(OnLoginOver);
  return GameServicesState().onLoginOver;
}
engine::Event<>& GameServicesSDK::OnAlreadyAuthenticate() {
  HOTFIX_STATIC(OnAlreadyAuthenticate);
  return GameServicesState().onAlreadyAuthenticate;
}
GameServicesSDK::OnManualAuthenticateOver& GameServicesSDK::OnManualOver() {
  HOTFIX_STATIC(OnManualOver);
  return GameServicesState().onManualOver;
}

void GameServicesSDK::Initialize() {
  HOTFIX_STATIC(Initialize);
  auto& client = Client();
  client.SetDebugLog(services::ServiceSettings::Debug);
  client.Activate();
  client.Authenticate(true, [](bool success, const std::string& userId) {
    GameServicesStatics& s = GameServicesState();
    // A failed attempt leaves the id alone, but the flag below is set either way: GetIsLoginOver
    // tells that the silent attempt is finished, not that it worked.
    if (success) s._userID = userId;
    s._isLoginOver = true;
    Logger::Log("GameServicesSDK: silent sign-in {0}", success ? "succeeded" : "failed");
    s.onLoginOver.Raise();
  });
}

void GameServicesSDK::ManualAuthenticate() {
  HOTFIX(ManualAuthenticate);
  // With an id already stored the platform is not asked again and onManualOver is not raised, so a
  // caller waiting for an answer has to listen to both events.
  if (GameServicesState()._userID) {
    GameServicesState().onAlreadyAuthenticate.Raise();
    return;
  }
  Client().Authenticate(false, [](bool success, const std::string& userId) {
    GameServicesStatics& s = GameServicesState();
    if (!success) {
      // The failure path returns before touching the id, and handlers receive 0.
      s.onManualOver.Raise(0);
      return;
    }
    s._userID = userId;
    s.onManualOver.Raise(1);
  });
}

bool GameServicesSDK::GetIsLoginOver() {
  HOTFIX_STATIC(GetIsLoginOver);
  return GameServicesState()._isLoginOver;
}

std::optional<std::string> GameServicesSDK::GetUserID() {
  HOTFIX_STATIC(GetUserID);
  return GameServicesState()._userID;
}

void GameServicesSDK::Bind(engine::reflect::ClassBuilder<GameServicesSDK>& c) {
  c.Doc("Sign-in to the platform's game services; answers are raised as events on the main thread.");
  c.Constructor<>();
  c.StaticProperty("OnLoginOver", &OnLoginOver).Doc("the silent sign-in at start-up answered");
  c.StaticProperty("OnAlreadyAuthenticate", &OnAlreadyAuthenticate);
  c.StaticProperty("OnManualOver", &OnManualOver).Doc("OnManualAuthenticateOver: 1 signed in, 0 failed");
  c.Static("Initialize", &Initialize);
  c.Method("ManualAuthenticate", &GameServicesSDK::ManualAuthenticate);
  c.Static("GetIsLoginOver", &GetIsLoginOver);
  c.Static("GetUserID", &GetUserID).Doc("nil until signed in");
}

}  // namespace services
