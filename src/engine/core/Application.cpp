/*
 * Passes static calls on to the current engine and keeps no state of its own, so the answers
 * follow whichever engine is current. An engine must exist before a call, because Engine::Current
 * asserts it.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

void Application::Quit() {
  HOTFIX_STATIC(Quit);
  Engine::Current().RequestQuit();
}

int Application::TargetFrameRate() {
  HOTFIX_STATIC(TargetFrameRate);
  return Engine::Current().TargetFrameRate();
}

void Application::SetTargetFrameRate(int fps) {
  HOTFIX_STATIC(SetTargetFrameRate, fps);
  // Engine::Run paces frames by the target rate in real time mode alone, and a rate of zero or
  // less means no waiting.
  Engine::Current().SetTargetFrameRate(fps);
}

bool Application::IsFocused() {
  HOTFIX_STATIC(IsFocused);
  return Engine::Current().Focused();
}

std::string Application::PersistentDataPath() {
  HOTFIX_STATIC(PersistentDataPath);
  return Engine::Current().GetSettings().PersistentDir().string();
}

std::string Application::DataPath() {
  HOTFIX_STATIC(DataPath);
  return Engine::Current().GetSettings().PackageDir().string();
}

void Application::Bind(reflect::ClassBuilder<Application>& c) {
  c.Namespace("Engine").Doc("The application: quitting, the frame rate asked for, focus and data folders.");
  c.Static("Quit", &Application::Quit).Doc("asks the host to quit after the current frame");
  c.StaticProperty("targetFrameRate", &Application::TargetFrameRate, &Application::SetTargetFrameRate);
  // This property and the two below have no setter, unlike targetFrameRate.
  c.StaticProperty("isFocused", &Application::IsFocused);
  c.StaticProperty("persistentDataPath", &Application::PersistentDataPath);
  c.StaticProperty("dataPath", &Application::DataPath);
}

}  // namespace engine
