#pragma once
// The platform's game-services client: debug logging, activation and sign-in (silent at
// start, or asked for by the player), answered later on the main thread. The desktop
// backend is a simulated sign-in: it answers after "services.game_services.delay"
// seconds of the engine's unscaled clock with the outcome of
// "services.game_services.sign_in" (silent) or ".manual_sign_in" ("success" or
// "failure"; read when the sign-in starts, so a test can change it between attempts) and
// the user id ".user_id". "services.game_services.backend": "simulated" (default) or
// "off" (never answers).

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Settings;
}

namespace services {

class GameServicesClient {
 public:
  using Answer = std::function<void(bool success, const std::string& userId)>;

  virtual ~GameServicesClient() = default;
  static std::unique_ptr<GameServicesClient> Create(const engine::Settings& settings);

  virtual void SetDebugLog(bool on) = 0;
  virtual void Activate() = 0;
  virtual void Authenticate(bool silent, Answer answer) = 0;
  // Main thread, once per frame: delivers answers that are due.
  virtual void Poll() = 0;
};

}  // namespace services
