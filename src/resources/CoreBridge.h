#pragma once
// The few pieces of the core subsystem that the resources use: the host's log, the safe
// byte write and the component singleton base. Until the core subsystem is part of the
// build they are small stand-ins here, on the engine's log and atomic file writes, so
// that this header is the one place to switch over.

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace AssetBundles {

// The host's error log.
inline void LogError(std::string_view message) { engine::Log::Error(message); }
// The host's plain log line.
inline void LogInfo(std::string_view message) { engine::Log::Info(message); }

// Writes a whole file, creating its folder; false (logged) on failure.
inline bool SafeWriteAllBytes(const std::string& outFile, std::string_view outBytes) {
  if (outFile.empty()) return false;
  std::error_code ec;
  std::filesystem::path file(outFile);
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::string why = ec ? ec.message() : engine::WriteFileAtomically(file, outBytes);
  if (why.empty()) return true;
  LogError(fmt::format("SafeWriteAllBytes failed! path = {0} with err = {1}", outFile, why));
  return false;
}

namespace detail {

// A lazily created component singleton: the first read of Instance finds an active
// component of type T in the loaded scenes or creates one on a new object named after T
// under the scene object "Boot", which survives scene loads.
template <class T>
class MonoSingleton : public engine::Component {
 public:
  static T* Instance() {
    T* current = mInstance.Get();
    if (current && !current->IsDestroying()) return current;
    mInstance = engine::Engine::Current().FindObjectOfType<T>();
    if (!mInstance.Get()) {
      engine::GameObject& go = engine::GameObject::Create(SimpleTypeName());
      T& created = go.AddComponent<T>();
      mInstance = &created;
      engine::GameObject* boot = nullptr;
      for (engine::GameObject* root : engine::Engine::Current().SurvivorScene().RootObjects()) {
        if (root->Name() == "Boot" && !root->IsDestroying()) boot = root;
      }
      if (!boot) {
        boot = &engine::GameObject::Create("Boot");
        engine::Engine::Current().KeepOnSceneLoad(*boot);
      }
      go.GetTransform().SetParent(&boot->GetTransform(), false);
    }
    return mInstance.Get();
  }

  void Startup() {}
  void DestroySelf() {
    Dispose();
    mInstance.Reset();
    engine::Object::Destroy(&GetGameObject());
  }
  virtual void Dispose() {}

 protected:
  virtual void Init() {}
  void Awake() override {
    if (!mInstance.Get()) mInstance = static_cast<T*>(this);
    engine::Engine::Current().KeepOnSceneLoad(GetGameObject());
    Init();
  }

 private:
  static std::string SimpleTypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : typeid(T).name();
    size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
  }
  static inline engine::Ref<T> mInstance;
};

}  // namespace detail

using detail::MonoSingleton;

}  // namespace AssetBundles
