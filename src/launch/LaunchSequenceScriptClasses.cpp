/*
 * Registers two script classes for reflection: the launch sequence's component and the resource
 * updater.
 */
#include "launch/LaunchSequenceScriptClasses.h"

#include "engine/reflect/ClassBuilder.h"
#include "launch/AssetBundleUpdater.h"
#include "launch/GameLaunch.h"

void RegisterLaunchSequenceScriptClasses() {
  using engine::reflect::Register;
  Register<GameLaunch>();
  Register<AssetBundleUpdater>();
}
