/*
 * Supplies the behaviour a channel inherits unless it overrides it, and makes the channel's
 * operations callable from scripts. The inherited bodies are neutral: tracking does nothing, and
 * the channel counts as neither internal nor Google Play. Each of them passes through its hotfix
 * slot before its own result is used.
 */
#include "launch/BaseChannel.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/platform/JavaBridge.h"
#include "engine/reflect/ClassBuilder.h"

namespace GameChannel {

BaseChannel::BaseChannel() { HOTFIX_CTOR(); }

void BaseChannel::DataTrackInit() { HOTFIX(DataTrackInit); }

std::string BaseChannel::GetCompanyName() {
  HOTFIX(GetCompanyName);
  return "quillfen";
}

bool BaseChannel::IsInternalChannel() {
  HOTFIX(IsInternalChannel);
  return false;
}

bool BaseChannel::IsGooglePlay() {
  HOTFIX(IsGooglePlay);
  return false;
}

void BaseChannel::Bind(engine::reflect::ClassBuilder<BaseChannel>& c) {
  c.Namespace("GameChannel").Doc("A distribution channel: the store or publisher build the package was made for.");
  // The abstract operations have no body of their own: their slots are checked here, for
  // calls from scripts, and in each channel's own bodies.
  c.Method("Init", [](BaseChannel& self) { self.Init(); });
  // A pointer to a virtual member still dispatches on the object, so a channel's override runs
  // here although the base member is named. The pure operations go through lambdas instead.
  c.Method("DataTrackInit", &BaseChannel::DataTrackInit);
  c.Method("GetCompanyName", &BaseChannel::GetCompanyName);
  c.Method("GetBundleID", [](BaseChannel& self) { return self.GetBundleID(); });
  c.Method("GetProductName", [](BaseChannel& self) { return self.GetProductName(); });
  c.Method("IsInternalChannel", &BaseChannel::IsInternalChannel);
  c.Method("IsGooglePlay", &BaseChannel::IsGooglePlay);
  c.Method("DownloadGame",
           [](BaseChannel& self, const std::vector<engine::JavaValue>& paramList) { self.DownloadGame(paramList); })
      .Params({"paramList"})
      .Doc("paramList: the package URL and the file name to save it under");
  c.Method("InstallApk", [](BaseChannel& self) { self.InstallApk(); });
  c.Method("Login", [](BaseChannel& self) { self.Login(); });
  c.Method("Logout", [](BaseChannel& self) { self.Logout(); });
}

}  // namespace GameChannel
