#pragma once
// The launch sequence, the one component of the first scene. When it starts it runs one
// multi-frame sequence: the platform services and the log; the application-version step
// (a newer package, or a failed or unfinished update, wipes the persistent bundle
// folder); the channel; the asset bundle manager; the Lua host in hotfix-only mode; the
// launch view and the notice dialog on "UIRoot/LaunchLayer"; and then the resource
// updater, which goes on to start the Lua game.

#include <memory>
#include <string_view>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"

namespace launch {

class AssetBundleUpdater;

class GameLaunch : public engine::Component {
  SCRIPT_CLASS(GameLaunch)

 public:
  static constexpr std::string_view launchPrefabPath = "UI/Prefabs/View/UILaunch.prefab";
  static constexpr std::string_view noticeTipPrefabPath = "UI/Prefabs/Common/UINoticeTip.prefab";
  static constexpr std::string_view kLaunchLayerPath = "UIRoot/LaunchLayer";

  GameLaunch();
  std::string_view TypeName() const override { return "GameLaunch"; }
  // The sequence ended without an updater (the launch view's template was missing), so
  // nothing will start the game: for the host's runner, which ends such a headless run.
  bool EndedWithoutUpdater() const;

 protected:
  void Start() override;

 private:
  engine::Sequence LaunchSequence();
  engine::Sequence AppVersionStep();
  engine::Sequence ChannelStep();
  engine::Sequence LaunchViewStep();
  engine::Sequence NoticeTipStep();
  void SetLaunchLayerScaler();
  // The setting "dev_reload.enabled" (false, logged, when it is not a boolean).
  bool DevReloadSetting();
  // A copy of `prefab` filling the launch layer; null without the layer.
  engine::GameObject* InstantiateOnLaunchLayer(const engine::ObjectTemplate& prefab);

  std::shared_ptr<engine::ObjectTemplate> launchPrefab;
  std::shared_ptr<engine::ObjectTemplate> noticeTipPrefab;
  engine::Ref<AssetBundleUpdater> updater;
  bool ended_ = false;
};

}  // namespace launch
