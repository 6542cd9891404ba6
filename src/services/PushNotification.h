#pragma once
// Local notifications scheduled by a caller-chosen name on the application's single
// channel "NotificationId", whose name and description are the product names of the
// settings "services.notifications.product_short_name" and ".product_display_name".
// Rescheduling a name replaces its notification. Names are remembered for the run only.

#include <map>
#include <string>

#include "engine/reflect/Script.h"

namespace services {

class PushNotification {
  SCRIPT_CLASS(PushNotification)

 public:
  static constexpr const char* NotificationIdKey = "NotificationId";

  static void Init();
  // `id` and `repeat` play no part: every notification fires once, `delay` seconds from now.
  static void AddPushNotification(int id, const std::string& name, int delay, int repeat, const std::string& title,
                                  const std::string& body);
  static void RemovePushNotification(const std::string& name);
  static void RemoveAllPushNotification();

  // The names recorded so far and the platform's id of each.
  static const std::map<std::string, int>& name2NotificationID();
};

}  // namespace services
