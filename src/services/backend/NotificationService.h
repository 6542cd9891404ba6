#pragma once
// Local notifications: channels, one-time notifications scheduled for a wall-clock time,
// cancelling one or all. The desktop backend is an in-process scheduler polled once per
// frame: a notification whose time has come is logged ("Notification shown: ..."),
// journalled ("notifications.jsonl") and moves from the scheduled list to the shown one.
// "services.notifications.backend": "simulated" (default) or "off" (no journal).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Settings;
}

namespace services {

enum class NotificationImportance { None, Low, Default, High };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
};

struct LocalNotification {
  std::string title;
  std::string text;
  std::chrono::system_clock::time_point fireTime;
  bool autoCancel = false;            // dismissed when tapped
  float color[4] = {0, 0, 0, 0};      // accent colour, RGBA
  std::string intentData;
  std::string smallIcon, largeIcon;   // empty: the application's own
};

struct ScheduledNotification {
  int id = 0;
  std::string channelId;
  LocalNotification notification;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  static std::unique_ptr<NotificationService> Create(const engine::Settings& settings);

  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Returns the id the platform gave the notification.
  virtual int Schedule(const LocalNotification& notification, const std::string& channelId) = 0;
  virtual void Cancel(int id) = 0;
  virtual void CancelAll() = 0;
  // Main thread, once per frame: shows what is due.
  virtual void Poll() = 0;

  virtual std::vector<NotificationChannel> Channels() const = 0;
  virtual std::vector<ScheduledNotification> Scheduled() const = 0;
  virtual std::vector<ScheduledNotification> Shown() const = 0;
};

}  // namespace services
