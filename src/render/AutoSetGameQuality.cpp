/*
 * Ties a stored quality level to a render width, measures the frame rate to choose that level, and
 * carries out a delayed quit. A measurement runs from StartCalc through the samples taken in
 * Update to CalcQualityLevel, which passes its choice to SetQualityLevel and so on to
 * SetResolution. Update also finishes what other methods begin: the camera texture after a
 * resolution change and the quit countdown. The quit state is static, so a request needs no
 * instance, but the countdown advances only while a component is being updated.
 */
#include "render/AutoSetGameQuality.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/GameObject.h"

namespace render {

engine::Event<> AutoSetGameQuality::OnLostFocusEvent;
engine::Event<> AutoSetGameQuality::OnBackEvent;
bool AutoSetGameQuality::_isWaitQuit = false;
int AutoSetGameQuality::_waitQuitDelayFrame = 0;

AutoSetGameQuality::Links& AutoSetGameQuality::links() {
  static Links l;
  return l;
}

AutoSetGameQuality::AutoSetGameQuality() { HOTFIX_CTOR(); }

void AutoSetGameQuality::Start() {
  HOTFIX(Start);
  engine::Engine& e = engine::Engine::Current();
  // Losing this object with its scene would also end the back-key check, the sampling and the quit
  // countdown, which all live in Update.
  e.KeepOnSceneLoad(GetGameObject());
  const int level = e.GetPrefs().GetInt(kQualityLevelKey, 1);
  engine::QualitySettings::SetQualityLevel(level, true);
  SetQualityLevel(level);
  if (links().startPlayTime) links().startPlayTime();
}

void AutoSetGameQuality::SetQualityLevel(int qualityLevel) {
  HOTFIX(SetQualityLevel, qualityLevel);
  engine::Engine::Current().GetPrefs().SetInt(kQualityLevelKey, qualityLevel);
  engine::QualitySettings::SetQualityLevel(qualityLevel, true);
  // Level 1 asks for 720 and level 0 for 480; all other values, negative ones included, ask for
  // 1080.
  SetResolution(qualityLevel == 1 ? 720.0f : qualityLevel == 0 ? MIN_WIDTH : MAX_WIDTH);
}

int AutoSetGameQuality::GetQualityLevel() const {
  HOTFIX(GetQualityLevel);
  return engine::QualitySettings::GetQualityLevel();
}

// Slots start at 60, so seconds not yet measured count as good ones. Stopping after four samples
// of 20 averages (4 * 20 + 6 * 60) / 10 = 44, which is level 1.
void AutoSetGameQuality::StartCalc() {
  HOTFIX(StartCalc);
  _fpsArray.fill(60.0f);
  _fpsIndex = 0;
  _frames = 0;
  _lastInterval = engine::Engine::Current().RealtimeSinceStartup();
  _isRunning = true;
}

// Sorting puts the ten lowest samples first, so short slowdowns weigh more than the usual rate. It
// also destroys the time order, and before the first StartCalc the array holds zeros, so each
// measurement must begin with StartCalc.
void AutoSetGameQuality::CalcQualityLevel() {
  HOTFIX(CalcQualityLevel);
  _isRunning = false;
  std::sort(_fpsArray.begin(), _fpsArray.end());
  const int n = std::min(fpsArrayLen, calcFPSNum);
  const float average = std::accumulate(_fpsArray.begin(), _fpsArray.begin() + n, 0.0f) / float(n);
  SetQualityLevel(average >= 50 ? 2 : average >= 30 ? 1 : 0);
}

// The limits apply in this order, so MIN_WIDTH wins over a narrower screen. The height follows the
// screen's ratio: 720 on a 1080 x 2340 screen gives 720 x 1560.
void AutoSetGameQuality::SetResolution(float width) {
  HOTFIX(SetResolution, width);
  const float screenWidth = float(engine::Screen::Width()), screenHeight = float(engine::Screen::Height());
  width = std::min(width, screenWidth);
  width = std::max(width, MIN_WIDTH);
  width = std::min(width, MAX_WIDTH);
  if (width <= 0) width = screenWidth;
  const float height = screenWidth > 0 ? std::min(width * screenHeight / screenWidth, screenHeight) : screenHeight;
  engine::Screen::SetResolution(int(width), int(height));
  _changedResolution = true;
  // The next Update only counts this down and the one after it remakes the camera texture. Another
  // change before then restarts the wait, and only the last size is used.
  _delayFrameCount = 1;
  _resolutionWidth = int(width);
  _resolutionHeight = int(height);
}

// Play time and preferences are saved at once, not at the end of the countdown. A repeated request
// starts the countdown again.
void AutoSetGameQuality::QuitApplication() {
  HOTFIX_STATIC(QuitApplication);
  if (links().recordOnlineTime) links().recordOnlineTime();
  engine::Engine::Current().GetPrefs().Save();
  _isWaitQuit = true;
  _waitQuitDelayFrame = kQuitDelayFrames;
}

void AutoSetGameQuality::Update() {
  HOTFIX(Update);
  engine::Engine& e = engine::Engine::Current();
  if (_isRunning) {
    ++_frames;
    const double now = e.RealtimeSinceStartup();
    if (now > _lastInterval + _updateInterval) {
      // Divides by the time that really passed, not the nominal second: 33 frames in 1.1 seconds
      // give 30.
      _fpsArray[size_t(_fpsIndex)] = float(double(_frames) / (now - _lastInterval));
      _fpsIndex = (_fpsIndex + 1) % fpsArrayLen;
      _frames = 0;
      _lastInterval = now;
    }
  }
  if (_changedResolution) {
    if (_delayFrameCount > 0) {
      --_delayFrameCount;
    } else {
      engine::GameObject* camera = engine::GameObject::Find(kCameraObjectName);
      if (camera && links().regenerateCameraTexture) links().regenerateCameraTexture(*camera, _resolutionWidth, _resolutionHeight);
      // Cleared even when there is no camera or link, so the search by name runs once per change
      // and not on every frame.
      _changedResolution = false;
    }
  }
  if (e.GetInput().GetKeyDown(engine::KeyCode::Escape)) OnBackEvent.Raise();
  if (_isWaitQuit) {
    // The value before the decrement is compared: 30 on the first Update, 1 on the thirtieth,
    // which quits.
    if (_waitQuitDelayFrame-- <= 1) {
      _isWaitQuit = false;
      engine::Application::Quit();
    }
  }
}

void AutoSetGameQuality::OnApplicationFocus(bool focused) {
  HOTFIX(OnApplicationFocus, focused);
  // Losing focus while already paused raises no event, but the focusChanged link hears of every
  // change.
  if (!focused && !_isPause) OnLostFocusEvent.Raise();
  if (links().focusChanged) links().focusChanged(focused);
}

void AutoSetGameQuality::OnApplicationPause(bool paused) {
  HOTFIX(OnApplicationPause, paused);
  _isPause = paused;
}

void AutoSetGameQuality::Bind(engine::reflect::ClassBuilder<AutoSetGameQuality>& c) {
  c.Base<engine::Component>().Doc("Quality level and render resolution from the frame rate, focus and back-key events, the delayed quit.");
  c.StaticEvent("OnLostFocusEvent", &AutoSetGameQuality::OnLostFocusEvent);
  c.StaticEvent("OnBackEvent", &AutoSetGameQuality::OnBackEvent);
  c.Constant("MAX_WIDTH", double(MAX_WIDTH));
  c.Constant("MIN_WIDTH", double(MIN_WIDTH));
  c.Method("SetQualityLevel", &AutoSetGameQuality::SetQualityLevel).Params({"qualityLevel"});
  c.Method("GetQualityLevel", &AutoSetGameQuality::GetQualityLevel);
  c.Method("StartCalc", &AutoSetGameQuality::StartCalc);
  c.Method("CalcQualityLevel", &AutoSetGameQuality::CalcQualityLevel);
  c.Method("SetResolution", &AutoSetGameQuality::SetResolution).Params({"width"});
  c.Static("QuitApplication", &AutoSetGameQuality::QuitApplication);
}

}  // namespace render
