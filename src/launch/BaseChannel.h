#pragma once
// A distribution channel: the store or publisher build the package was made for. The
// channel manager talks to the channel's services only through this class.

#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "engine/reflect/Script.h"

namespace GameChannel {

class BaseChannel {
  SCRIPT_CLASS(BaseChannel)

 public:
  virtual ~BaseChannel() = default;

  virtual void Init() = 0;
  virtual void DataTrackInit();
  virtual std::string GetCompanyName();
  virtual std::string GetBundleID() = 0;
  virtual std::string GetProductName() = 0;
  virtual bool IsInternalChannel();
  virtual bool IsGooglePlay();
  // `paramList`: the package URL and the file name to save it under.
  virtual void DownloadGame(const std::vector<engine::JavaValue>& paramList) = 0;
  virtual void InstallApk() = 0;
  virtual void Login() = 0;
  virtual void Logout() = 0;

 protected:
  BaseChannel();
};

}  // namespace GameChannel
