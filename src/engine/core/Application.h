#pragma once
// The application as a whole: quitting, the frame rate asked for, focus, and the folders
// of the package data and of the persistent data. Static calls on the current engine.

#include <string>

#include "engine/reflect/Script.h"

namespace engine {

class Application {
  SCRIPT_CLASS(Application)

 public:
  // Asks the engine to quit after the current frame.
  static void Quit();
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool IsFocused();
  // The persistent folder (writable, kept between runs).
  static std::string PersistentDataPath();
  // The package's read-only data folder.
  static std::string DataPath();
};

}  // namespace engine
