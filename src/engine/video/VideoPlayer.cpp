/*
 * Simulates a video player on the engine's unscaled clock, so time scaling does not slow it.
 * Prepare reads the settings and sets a due time; Update completes the preparation, starts a
 * waiting Play, and then advances the time and picks the frame. Stop resets all of this, and is
 * also what a new url and disabling go through. Events are raised in the middle of these steps, so
 * the state is set before each one and checked again after it in Update.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

namespace {

// A setting of the stand-in, limited to what makes sense for a video.
double VideoSetting(std::string_view key, double fallback, double min, double max) {
  // An infinite value or not a number gives the fallback; other values are clamped, so the length
  // and frame rate are above zero for the divisions and products below.
  double v = Engine::Current().GetSettings().GetNumber(key, fallback);
  return std::isfinite(v) ? std::clamp(v, min, max) : fallback;
}

}  // namespace

VideoPlayer::VideoPlayer() { HOTFIX_CTOR(); }

void VideoPlayer::SetUrl(std::string url) {
  HOTFIX(SetUrl, url);
  // The same url again leaves playback and preparation running. A different one needs a new
  // Prepare or Play.
  if (url == url_) return;
  Stop();
  url_ = std::move(url);
}

void VideoPlayer::Prepare() {
  HOTFIX(Prepare);
  if (prepared_ || preparing_) return;
  if (url_.empty()) {
    const std::string why = fmt::format("VideoPlayer '{}': nothing to prepare, the url is empty", Name());
    Log::Error(why);
    // Drops the waiting Play, so a later Prepare with a valid url does not start playing by
    // itself.
    playAfterPrepare_ = false;
    errorReceived.Raise(*this, why);
    return;
  }
  frameRate_ = float(VideoSetting("video.frame_rate", 30, 1, 240));
  length_ = VideoSetting("video.length_seconds", 10, 0.1, 86400);
  // Only the due time is set here; even with a delay of 0 the preparation completes in Update.
  prepareDue_ = Engine::Current().Clock().unscaledNow + VideoSetting("video.prepare_seconds", 0.5, 0, 60);
  preparing_ = true;
}

void VideoPlayer::Play() {
  HOTFIX(Play);
  if (!prepared_) {
    // Set before Prepare, which clears it again if there is no url. If a preparation is already
    // running, the flag alone makes it play afterwards.
    playAfterPrepare_ = true;
    Prepare();
    return;
  }
  StartPlaying();
}

// Resuming from a pause keeps time_ and frame_, so playback goes on where it stopped.
void VideoPlayer::StartPlaying() {
  if (playing_) return;
  // Played to its end: from the start again.
  if (time_ >= length_) {
    time_ = 0;
    frame_ = -1;
  }
  playing_ = true;
  paused_ = false;
  // The first frame is put up before the event, so a listener to started already finds it.
  if (frame_ < 0) ShowFrame(0);
  started.Raise(*this);
}

void VideoPlayer::Pause() {
  HOTFIX(Pause);
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void VideoPlayer::Stop() {
  HOTFIX(Stop);
  preparing_ = prepared_ = playAfterPrepare_ = playing_ = paused_ = false;
  time_ = 0;
  frame_ = -1;
}

void VideoPlayer::ShowFrame(int64_t frame) {
  // Several updates can fall on one video frame; the texture's update count rises only when the
  // frame is a new one.
  if (frame == frame_) return;
  frame_ = frame;
  if (RenderTexture* target = target_.Get(); target && renderMode_ == VideoRenderMode::RenderTexture) {
    target->CreateImage();
    target->IncrementUpdateCount();
  }
}

void VideoPlayer::OnEnable() {
  HOTFIX(OnEnable);
  if (playOnAwake_ && !url_.empty()) Play();
}

// Stop drops the preparation too, so enabling the player again has to prepare from the beginning.
void VideoPlayer::OnDisable() {
  HOTFIX(OnDisable);
  Stop();
}

void VideoPlayer::Update() {
  HOTFIX(Update);
  const TimeState& clock = Engine::Current().Clock();
  // An event handler may destroy this player: nothing of it is touched after one that did.
  Ref<VideoPlayer> self(*this);
  if (preparing_ && clock.unscaledNow >= prepareDue_) {
    // Both flags change before the event, so a handler that calls Play starts at once instead of
    // waiting.
    preparing_ = false;
    prepared_ = true;
    prepareCompleted.Raise(*this);
    // A handler may also have called Stop or set another url, which clears prepared_ and ends this
    // step.
    if (!self || !prepared_) return;
    if (playAfterPrepare_) {
      playAfterPrepare_ = false;
      StartPlaying();
      if (!self) return;
    }
    return;  // the first frame shows now; time runs from the next one
  }
  if (!playing_) return;
  time_ += clock.unscaledDeltaTime;
  if (time_ >= length_) {
    if (looping_) {
      // Keeps the overshoot: at a length of 10, a time of 10.02 goes on from 0.02. A step longer
      // than the video still raises the event once.
      time_ = std::fmod(time_, length_);
    } else {
      // Resting exactly at the length is what tells StartPlaying to begin again from 0.
      time_ = length_;
      playing_ = false;
    }
    loopPointReached.Raise(*this);
    // Without looping the update ends here and the last shown frame stays. With looping, a handler
    // may have paused or stopped the player.
    if (!self || !playing_) return;
  }
  // The frame is rounded down and held to the last one: 10 seconds at 30 has frames 0..299, and
  // 3.35 seconds shows frame 100. The inner max covers a video shorter than one frame, where the
  // last index would be -1.
  ShowFrame(std::min(int64_t(time_ * frameRate_), std::max(int64_t(length_ * frameRate_) - 1, int64_t(0))));
}

void VideoPlayer::Bind(reflect::ClassBuilder<VideoPlayer>& c) {
  c.Namespace("Engine").Base<Component>().Doc(
      "Prepares a video and plays it into a render texture. The desktop stand-in decodes nothing: it prepares after the "
      "setting video.prepare_seconds and plays a video of video.length_seconds at video.frame_rate.");
  c.Property("url", &VideoPlayer::Url, &VideoPlayer::SetUrl).Doc("the source; a new one stops the player");
  c.Property("source", &VideoPlayer::Source, &VideoPlayer::SetSource);
  c.Property("renderMode", &VideoPlayer::RenderMode, &VideoPlayer::SetRenderMode);
  c.Property("targetTexture", &VideoPlayer::TargetTexture, &VideoPlayer::SetTargetTexture).Doc("drawn into in RenderTexture mode");
  c.Property("isLooping", &VideoPlayer::IsLooping, &VideoPlayer::SetIsLooping);
  c.Property("playOnAwake", &VideoPlayer::PlayOnAwake, &VideoPlayer::SetPlayOnAwake);
  // From here to length the properties get no setter: the state is changed through the methods and
  // Update.
  c.Property("isPrepared", &VideoPlayer::IsPrepared);
  c.Property("isPlaying", &VideoPlayer::IsPlaying);
  c.Property("isPaused", &VideoPlayer::IsPaused);
  c.Property("time", &VideoPlayer::Time).Doc("seconds into the video");
  c.Property("frame", &VideoPlayer::Frame).Doc("the frame shown, -1 before the first");
  c.Property("frameRate", &VideoPlayer::FrameRate).Doc("0 until prepared");
  c.Property("frameCount", &VideoPlayer::FrameCount).Doc("0 until prepared");
  c.Property("length", &VideoPlayer::Length).Doc("seconds; 0 until prepared");
  c.Method("Prepare", &VideoPlayer::Prepare).Doc("prepareCompleted once it is prepared; errorReceived without a url");
  c.Method("Play", &VideoPlayer::Play).Doc("prepares first when needed");
  c.Method("Pause", &VideoPlayer::Pause);
  c.Method("Stop", &VideoPlayer::Stop).Doc("back to the start; the preparation is dropped");
  c.Event("prepareCompleted", &VideoPlayer::prepareCompleted).Doc("(player) once the source is prepared");
  c.Event("started", &VideoPlayer::started).Doc("(player) when it starts playing");
  c.Event("loopPointReached", &VideoPlayer::loopPointReached).Doc("(player) at the end of the video");
  c.Event("errorReceived", &VideoPlayer::errorReceived).Doc("(player, message)");
}

}  // namespace engine
