/*
 * Runs local notifications inside the process: Schedule files an entry under a fresh id, Poll
 * moves entries whose time has come to the shown list, and the queries return copies that later
 * changes do not touch. Create silences the journal by passing an empty path while the scheduling
 * itself goes on. The lists have no lock, so calls need to stay on one thread.
 */
#include "services/backend/NotificationService.h"

#include <algorithm>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/storage/Settings.h"
#include "services/Logger.h"
#include "services/backend/ServiceJournal.h"

namespace services {

namespace {
// Local time, unlike the UTC "time" field of the same journal line: in a zone two hours ahead, a
// notification due at once shows 12:00:00 beside 10:00:00Z.
std::string LocalTimeText(std::chrono::system_clock::time_point t) {
  return fmt::format("{:%Y-%m-%d %H:%M:%S}", fmt::localtime(std::chrono::system_clock::to_time_t(t)));
}

class SimulatedNotifications : public NotificationService {
 public:
  explicit SimulatedNotifications(std::filesystem::path journal) : journal_("notifications", std::move(journal)) {}

  void RegisterChannel(const NotificationChannel& channel) override {
    // Registering an id again replaces the channel, so ids stay unique; the new entry goes to the
    // end of the list.
    std::erase_if(channels_, [&](const NotificationChannel& c) { return c.id == channel.id; });
    channels_.push_back(channel);
    journal_.Write("RegisterChannel", {}, nullptr,
                   {{"id", channel.id}, {"name", channel.name}, {"description", channel.description},
                    {"importance", int(channel.importance)}});
  }
  int Schedule(const LocalNotification& n, const std::string& channelId) override {
    // Ids start at 1 and are not reused after a cancel, so a stale id cannot cancel a newer
    // notification.
    int id = nextId_++;
    scheduled_.push_back({id, channelId, n});
    journal_.Write("Schedule", {}, nullptr,
                   {{"id", id}, {"channel", channelId}, {"title", n.title}, {"text", n.text},
                    {"fire_time", LocalTimeText(n.fireTime)}, {"intent_data", n.intentData}});
    return id;
  }
  void Cancel(int id) override {
    // An unknown or already shown id removes nothing, yet the call is still journalled.
    std::erase_if(scheduled_, [id](const ScheduledNotification& s) { return s.id == id; });
    journal_.Write("Cancel", {}, nullptr, {{"id", id}});
  }
  void CancelAll() override {
    scheduled_.clear();
    journal_.Write("CancelAll");
  }
  void Poll() override {
    if (scheduled_.empty()) return;
    auto now = std::chrono::system_clock::now();
    std::vector<ScheduledNotification> due;
    std::erase_if(scheduled_, [&](ScheduledNotification& s) {
      if (s.notification.fireTime > now) return false;
      due.push_back(std::move(s));
      return true;
    });
    // Notifications that came due since the last poll are shown by fire time, and equal times keep
    // their scheduling order: ids 1, 2 and 3 due at 10:05, 10:01 and 10:05 appear as 2, 1, 3.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.notification.fireTime < b.notification.fireTime; });
    for (ScheduledNotification& s : due) {
      Logger::Log("Notification shown: {0} - {1}", s.notification.title, s.notification.text);
      journal_.Write("Shown", {}, nullptr, {{"id", s.id}, {"title", s.notification.title}, {"text", s.notification.text}});
      // The move comes last because the log and journal lines above still read the entry.
      shown_.push_back(std::move(s));
    }
  }
  std::vector<NotificationChannel> Channels() const override { return channels_; }
  std::vector<ScheduledNotification> Scheduled() const override { return scheduled_; }
  std::vector<ScheduledNotification> Shown() const override { return shown_; }

 private:
  ServiceJournal journal_;
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
  std::vector<ScheduledNotification> shown_;
  int nextId_ = 1;
};
}  // namespace

std::unique_ptr<NotificationService> NotificationService::Create(const engine::Settings& s) {
  std::string backend = s.GetString("services.notifications.backend", "simulated");
  std::filesystem::path journal = ServiceJournal::FileFor(s, "notifications");
  // Switched off, the scheduler still runs (callers behave the same) but journals nothing.
  if (backend == "off") journal.clear();
  else if (backend != "simulated") engine::Log::Warningf("services.notifications.backend \"{}\" is unknown; simulating", backend);
  return std::make_unique<SimulatedNotifications>(journal);
}

}  // namespace services
