/*
 * Schedules and cancels local notifications through the notification backend, keyed by a name the
 * caller picks. Init registers the channel whose id each Schedule call passes, so it belongs
 * before the first AddPushNotification. Adding a notification stores the id the backend returns
 * under its name, and later calls with that name use the id to cancel it.
 */
#include "services/PushNotification.h"

#include <chrono>

#include "engine/core/EngineLocal.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/Logger.h"
#include "services/ServiceBackend.h"
#include "services/backend/NotificationService.h"

namespace services {

namespace {
using services::NotificationService;

struct NotificationStatics {
  std::map<std::string, int> name2NotificationID;
};
std::map<std::string, int>& Names() { return engine::EngineLocal<NotificationStatics>().name2NotificationID; }
NotificationService& NotificationBackend() { return services::ServiceBackend<NotificationService>::Get(); }
}  // namespace

void PushNotification::Init() {
  HOTFIX_STATIC(Init);
  const engine::Settings& s = engine::Engine::Current().GetSettings();
  services::NotificationChannel channel;
  channel.id = NotificationIdKey;
  // The second argument is the text used when the setting is absent.
  channel.name = s.GetString("services.notifications.product_short_name", "Ironvale");
  channel.description = s.GetString("services.notifications.product_display_name", "Ironvale");
  channel.importance = services::NotificationImportance::High;
  NotificationBackend().RegisterChannel(channel);
}

// `id` and `repeat` play no part.
void PushNotification::AddPushNotification([[maybe_unused]] int id, const std::string& name, int delay,
                                           [[maybe_unused]] int repeat, const std::string& title, const std::string& body) {
  HOTFIX_STATIC(AddPushNotification, id, name, delay, repeat, title, body);
  if (name.empty()) {
    Logger::LogError("PushNotification AddPushNotification, name is null or empty");
    return;
  }
  auto& names = Names();
  // The earlier notification under this name is cancelled first; otherwise its id would be
  // overwritten below and it could no longer be cancelled by name. Erasing the entry keeps the
  // cancelled id out of the map should Schedule throw.
  if (auto it = names.find(name); it != names.end()) {
    NotificationBackend().Cancel(it->second);
    names.erase(it);
  }
  services::LocalNotification n;
  n.title = title;
  n.text = body;
  // The delay is in whole seconds on the wall clock: 90 means a minute and a half from now, and 0
  // means now.
  n.fireTime = std::chrono::system_clock::now() + std::chrono::seconds(delay);
  n.autoCancel = true;
  n.color[0] = 1;
  n.color[3] = 1;
  n.intentData = R"({"data":1})";
  names[name] = NotificationBackend().Schedule(n, NotificationIdKey);
}

void PushNotification::RemovePushNotification(const std::string& name) {
  HOTFIX_STATIC(RemovePushNotification, name);
  if (name.empty()) {
    Logger::LogError("PushNotification RemovePushNotification, name is null or empty");
    return;
  }
  auto& names = Names();
  // An unknown name is ignored. The entry itself stays in the map after the cancel, until the name
  // is added again and gets a new id.
  if (auto it = names.find(name); it != names.end()) NotificationBackend().Cancel(it->second);
}

void PushNotification::RemoveAllPushNotification() {
  HOTFIX_STATIC(RemoveAllPushNotification);
  NotificationBackend().CancelAll();
}

const std::map<std::string, int>& PushNotification::name2NotificationID() {
  HOTFIX_STATIC(name2NotificationID);
  // This is the live map, not a copy, so later additions show through the reference.
  return Names();
}

void PushNotification::Bind(engine::reflect::ClassBuilder<PushNotification>& c) {
  c.Doc("Local notifications scheduled by name on the channel \"NotificationId\".");
  c.Constant("NotificationIdKey", NotificationIdKey);
  c.Static("Init", &Init);
  c.Static("AddPushNotification", &AddPushNotification).Params({"id", "name", "delay", "repeat", "title", "body"});
  c.Static("RemovePushNotification", &RemovePushNotification).Params({"name"});
  c.Static("RemoveAllPushNotification", &RemoveAllPushNotification);
  c.StaticProperty("name2NotificationID", &name2NotificationID).Doc("the names scheduled in this run, to their ids");
}

}  // namespace services
