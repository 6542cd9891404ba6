#pragma once
// The Android side of a desktop run: the application's current activity on the Java
// bridge (the static field "currentActivity" of the engine's player class), whose
// instance methods are answered by scripted replies. A reply is a message with one
// string to a named scene object, delivered through the engine on the main thread no
// earlier than the next frame and `after` unscaled seconds after the call, as the phone
// delivers the activity's messages. In a reply's argument "{0}", "{1}", ... stand for the
// call's arguments.
//
// Settings: "android.activity.backend" "simulated" (default) or "off" (no activity, so
// every call fails); "android.activity.replies" maps a method name to its replies:
//   "DownloadGame": [ {"method": "DownloadGameProgressValueChangeCallback", "arg": "50", "after": 0.5},
//                     {"method": "DownloadGameCallback", "arg": "0", "after": 1} ]
// ("object" defaults to "AndroidSDKListener"). A method with no entry does not exist on
// the activity. Tests script it with Script(). Calls are journalled
// ("android_activity.jsonl").

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace services {

class SimulatedAndroidActivity {
 public:
  // The engine's player class and its field holding the current activity.
  static constexpr std::string_view kPlayerClass = "com.ironvale.engine.Player";
  static constexpr std::string_view kCurrentActivityField = "currentActivity";

  struct Reply {
    std::string method;
    std::string arg;
    double after = 0;
    std::string object = "AndroidSDKListener";
  };
  struct Call {
    std::string method;
    std::vector<std::string> args;
  };

  // Puts the Android side of the running engine in place, from its settings; main thread.
  // Null when it is switched off.
  static SimulatedAndroidActivity* Install();

  // Replaces the replies of `method` (and makes the method exist).
  virtual void Script(const std::string& method, std::vector<Reply> replies) = 0;
  // Removes `method` from the activity.
  virtual void Unscript(const std::string& method) = 0;
  // The calls made so far, oldest first.
  virtual std::vector<Call> Calls() const = 0;

 protected:
  ~SimulatedAndroidActivity() = default;
};

}  // namespace services
