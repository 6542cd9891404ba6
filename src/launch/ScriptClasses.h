#pragma once
// The launcher's script classes: the GameChannel namespace (ChannelManager, ChannelType,
// BaseChannel, TestChannel, AndroidSDKHelper, AndroidSDKListener), UINoticeTip, Config,
// URLSetting and BuildUtils. Call before creating a Lua machine; idempotent.

namespace launch {

void RegisterLaunchScriptClasses();

}  // namespace launch
