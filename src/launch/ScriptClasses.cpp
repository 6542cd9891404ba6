/*
 * Fills the reflection registry with the engine's classes and then the launcher's own, so that
 * scripts and object templates can find them by name.
 */
#include "launch/ScriptClasses.h"

#include "engine/platform/JavaBridge.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/EngineClasses.h"
#include "launch/AndroidSDKHelper.h"
#include "launch/AssetBundleUpdater.h"
#include "launch/AndroidSDKListener.h"
#include "launch/BaseChannel.h"
#include "launch/BuildUtils.h"
#include "launch/ChannelManager.h"
#include "launch/ChannelType.h"
#include "launch/Config.h"
#include "launch/GameLaunch.h"
#include "launch/TestChannel.h"
#include "launch/UINoticeTip.h"
#include "launch/URLSetting.h"

namespace launch {

void RegisterLaunchScriptClasses() {
  using engine::reflect::Register;
  // Java bridge values cross as Engine.AndroidJavaObject, an engine class.
  engine::reflect::RegisterEngineClasses();

  // An enum has no Bind of its own, so its script name, namespace and values are spelled out here;
  // a new channel type needs its own Value line before scripts can name it.
  engine::reflect::RegisterEnum<GameChannel::ChannelType>([](engine::reflect::EnumBuilder<GameChannel::ChannelType>& e) {
    e.Name("ChannelType").Namespace("GameChannel").Doc("The distribution channels the client knows, by name.");
    e.Value("Test", GameChannel::ChannelType::Test);
  });
  // The base goes in ahead of TestChannel, whose Bind names it as its base class.
  Register<GameChannel::BaseChannel>();
  Register<GameChannel::TestChannel>();
  Register<GameChannel::ChannelManager>();
  Register<GameChannel::AndroidSDKHelper>();
  Register<GameChannel::AndroidSDKListener>();

  Register<UINoticeTip>();

  Register<Config>();
  Register<URLSetting>();
  Register<BuildUtils>();

  Register<GameLaunch>();
  Register<AssetBundleUpdater>();
}

}  // namespace launch
