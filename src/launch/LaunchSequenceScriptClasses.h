#pragma once
// Registers the launch sequence's and the resource updater's script classes.

void RegisterLaunchSequenceScriptClasses();
