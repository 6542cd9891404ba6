#pragma once
// The quality level and render resolution of the device, and the application events the
// scripts hear: a persistent component that restores the stored quality level
// ("QualityLevel") at start, samples the frame rate on request and picks a level and a
// resolution from its lowest samples, forwards focus and the back key (Escape) to the
// scripts, and quits the application on the 30th frame after a quit request.
//
// The play-time reporting and the main camera's render texture belong to layers above
// this one; they fill in Links (the executable wires the play-time reporting of the
// services), and an empty link does nothing.

#include <array>
#include <functional>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace render {

class AutoSetGameQuality : public engine::Component {
  SCRIPT_CLASS(AutoSetGameQuality)

 public:
  static constexpr float MAX_WIDTH = 1080.0f;
  static constexpr float MIN_WIDTH = 480.0f;
  static constexpr int fpsArrayLen = 40;
  static constexpr int calcFPSNum = 10;
  static constexpr int kQuitDelayFrames = 30;
  static constexpr std::string_view kQualityLevelKey = "QualityLevel";
  // The name of the scene object whose render texture follows the resolution.
  static constexpr std::string_view kCameraObjectName = "Camera";

  static engine::Event<> OnLostFocusEvent;
  static engine::Event<> OnBackEvent;
  static bool _isWaitQuit;
  static int _waitQuitDelayFrame;

  struct Links {
    std::function<void()> startPlayTime;       // ReporterTool.Start
    std::function<void()> recordOnlineTime;    // ReporterTool.RecordOnlineTime
    std::function<void(bool)> focusChanged;    // ReporterTool.OnApplicationFocus
    // The main camera's resize component on `camera`, told to remake its render texture;
    // false when the object has none.
    std::function<bool(engine::GameObject& camera, int width, int height)> regenerateCameraTexture;
  };
  static Links& links();

  AutoSetGameQuality();
  std::string_view TypeName() const override { return "AutoSetGameQuality"; }

  void SetQualityLevel(int qualityLevel);
  int GetQualityLevel() const;
  void StartCalc();
  void CalcQualityLevel();
  void SetResolution(float width);
  static void QuitApplication();

  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

  // For tests and tools.
  std::array<float, fpsArrayLen>& Samples() { return _fpsArray; }
  bool IsSampling() const { return _isRunning; }

 private:
  float _updateInterval = 1.0f;
  double _lastInterval = 0;
  int _frames = 0;
  std::array<float, fpsArrayLen> _fpsArray{};
  int _fpsIndex = 0;
  bool _isRunning = false;
  bool _isPause = false;
  bool _changedResolution = false;
  int _delayFrameCount = 0;
  int _resolutionWidth = 0;
  int _resolutionHeight = 0;
};

}  // namespace render
