#pragma once
// A video player: prepares a source (a URL or a path) and plays it into a render texture
// that an interface raw image shows.
//
// This is the desktop stand-in: the build has no video decoder, so nothing is opened or
// decoded and the target texture keeps whatever it shows. What scripts see is what a
// real player does, on the unscaled clock:
// - Prepare: a source prepares after the settings' "video.prepare_seconds" (0.5 s by
//   default), then isPrepared is true and prepareCompleted is raised once. No source (an
//   empty url) raises errorReceived instead. Preparing again what is prepared does
//   nothing.
// - Play: prepares first when needed and plays once prepared (raising `started`); the
//   time runs on, the frame advances at frameRate ("video.frame_rate", 30), and each
//   new frame counts as drawn into the target texture (its update count grows). The
//   stand-in video is "video.length_seconds" long (10 s): at its end loopPointReached is
//   raised, and a looping player goes round while another stops.
// - Pause keeps the time; Play after the end starts again; Stop goes back to the start
//   and drops the preparation; a new url stops too. An enabled player with playOnAwake plays its url; a disabled one stops.
// The target texture is held weakly: a destroyed or pooled-away texture is drawn into no
// more.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

namespace engine {

enum class VideoSource { VideoClip, Url };
enum class VideoRenderMode { CameraFarPlane, CameraNearPlane, RenderTexture, MaterialOverride, APIOnly };

class VideoPlayer final : public Component {
  SCRIPT_CLASS(VideoPlayer)

 public:
  VideoPlayer();
  std::string_view TypeName() const override { return "VideoPlayer"; }

  const std::string& Url() const {
    HOTFIX(Url);
    return url_;
  }
  void SetUrl(std::string url);
  VideoSource Source() const {
    HOTFIX(Source);
    return source_;
  }
  void SetSource(VideoSource source) {
    HOTFIX(SetSource, source);
    source_ = source;
  }
  VideoRenderMode RenderMode() const {
    HOTFIX(RenderMode);
    return renderMode_;
  }
  void SetRenderMode(VideoRenderMode mode) {
    HOTFIX(SetRenderMode, mode);
    renderMode_ = mode;
  }
  RenderTexture* TargetTexture() const {
    HOTFIX(TargetTexture);
    return target_.Get();
  }
  void SetTargetTexture(RenderTexture* texture) {
    HOTFIX(SetTargetTexture, texture);
    target_ = Ref<RenderTexture>(texture);
  }
  bool IsLooping() const {
    HOTFIX(IsLooping);
    return looping_;
  }
  void SetIsLooping(bool on) {
    HOTFIX(SetIsLooping, on);
    looping_ = on;
  }
  bool PlayOnAwake() const {
    HOTFIX(PlayOnAwake);
    return playOnAwake_;
  }
  void SetPlayOnAwake(bool on) {
    HOTFIX(SetPlayOnAwake, on);
    playOnAwake_ = on;
  }

  void Prepare();
  void Play();
  void Pause();
  void Stop();

  bool IsPrepared() const {
    HOTFIX(IsPrepared);
    return prepared_;
  }
  bool IsPlaying() const {
    HOTFIX(IsPlaying);
    return playing_;
  }
  bool IsPaused() const {
    HOTFIX(IsPaused);
    return paused_;
  }
  // Seconds into the video.
  double Time() const {
    HOTFIX(Time);
    return time_;
  }
  // The frame shown, -1 before the first.
  int64_t Frame() const {
    HOTFIX(Frame);
    return frame_;
  }
  // Of the prepared video; 0 before it is prepared.
  float FrameRate() const {
    HOTFIX(FrameRate);
    return prepared_ ? frameRate_ : 0.0f;
  }
  double Length() const {
    HOTFIX(Length);
    return prepared_ ? length_ : 0.0;
  }
  uint64_t FrameCount() const {
    HOTFIX(FrameCount);
    return prepared_ ? uint64_t(length_ * frameRate_) : 0;
  }

  Event<VideoPlayer&> prepareCompleted;
  Event<VideoPlayer&> started;
  Event<VideoPlayer&> loopPointReached;
  Event<VideoPlayer&, const std::string&> errorReceived;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void StartPlaying();
  void ShowFrame(int64_t frame);

  std::string url_;
  VideoSource source_ = VideoSource::Url;
  VideoRenderMode renderMode_ = VideoRenderMode::RenderTexture;
  Ref<RenderTexture> target_;
  bool looping_ = false;
  bool playOnAwake_ = true;

  bool preparing_ = false;
  bool prepared_ = false;
  bool playAfterPrepare_ = false;
  bool playing_ = false;
  bool paused_ = false;
  double prepareDue_ = 0;  // unscaled time the preparation ends
  double time_ = 0;
  int64_t frame_ = -1;
  float frameRate_ = 30;
  double length_ = 10;
};

}  // namespace engine
