// The desktop video player: it prepares after the set delay and says so once, plays into
// its render texture, loops or stops at the end, and reports a missing source.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/video/VideoPlayer.h"
#include "support/ScriptFixture.h"

using namespace engine;

namespace {

// Frames of 1/64 s, and a stand-in that prepares in a quarter of a second and plays a
// one-second video at 8 frames a second.
class Video : public testsupport::ScriptTest {
 protected:
  Video() {
    E().SetFrameTime(1.0 / 64);
    E().MutableSettings().SetJson("video", {{"prepare_seconds", 0.25}, {"length_seconds", 1}, {"frame_rate", 8}});
  }
  VideoPlayer& Player() {
    GameObject& go = GameObject::Create("Video");
    go.SetActive(false);
    auto& player = go.AddComponent<VideoPlayer>();
    player.SetPlayOnAwake(false);
    go.SetActive(true);
    return player;
  }
};

TEST_F(Video, PreparesAfterTheDelayAndSaysSoOnce) {
  VideoPlayer& player = Player();
  int prepared = 0;
  player.prepareCompleted.Add([&](VideoPlayer& p) {
    ++prepared;
    EXPECT_EQ(&p, &player);
    EXPECT_TRUE(p.IsPrepared());
  });
  player.SetUrl("https://cdn.example/chest.mp4");
  player.Prepare();
  EXPECT_FALSE(player.IsPrepared());
  EXPECT_EQ(player.FrameRate(), 0) << "nothing is known before it is prepared";
  Step(15);  // 15/64 s: not yet
  EXPECT_EQ(prepared, 0);
  Step(1);  // 16/64 s
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(player.FrameRate(), 8);
  EXPECT_EQ(player.FrameCount(), 8u);
  player.Prepare();  // prepared already: nothing
  Step(30);
  EXPECT_EQ(prepared, 1);
  EXPECT_FALSE(player.IsPlaying()) << "preparing does not play";
}

TEST_F(Video, PlayPreparesFirstThenDrawsEachFrameIntoItsTexture) {
  VideoPlayer& player = Player();
  auto target = *RenderTexture::Create(332, 332, 8);
  player.SetTargetTexture(target.get());
  player.SetUrl("Video/chest.mp4");
  int started = 0, ends = 0;
  player.started.Add([&](VideoPlayer&) { ++started; });
  player.loopPointReached.Add([&](VideoPlayer&) { ++ends; });
  player.Play();
  Step(16);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(player.Frame(), 0);
  EXPECT_TRUE(target->IsCreated());
  const uint64_t shown = target->UpdateCount();
  Step(16);  // a quarter of a second: two frames at 8 a second
  EXPECT_EQ(player.Frame(), 2);
  EXPECT_EQ(target->UpdateCount(), shown + 2);

  player.Pause();
  Step(32);
  EXPECT_EQ(player.Frame(), 2);
  EXPECT_TRUE(player.IsPaused());
  player.Play();
  Step(48);  // the rest of the second: the end, and not looping it stops there
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.Frame(), 7);

  player.SetIsLooping(true);
  player.Play();
  Step(64 + 16);
  EXPECT_EQ(ends, 2) << "a looping video goes round";
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(player.Frame(), 2);

  player.SetUrl("Video/other.mp4");
  EXPECT_FALSE(player.IsPrepared()) << "a new source stops and unprepares";
  EXPECT_EQ(player.Frame(), -1);
}

TEST_F(Video, NoSourceIsAnErrorAndAPlayerDestroyedByItsHandlerStopsCleanly) {
  VideoPlayer& player = Player();
  std::string error;
  player.errorReceived.Add([&](VideoPlayer&, const std::string& message) { error = message; });
  player.Play();
  EXPECT_EQ(error, "VideoPlayer 'Video': nothing to prepare, the url is empty");
  Step(30);
  EXPECT_FALSE(player.IsPrepared());

  player.SetUrl("Video/a.mp4");
  player.prepareCompleted.Add([](VideoPlayer& p) { Object::DestroyImmediate(&p.GetGameObject()); });
  player.Play();
  Step(20);
  EXPECT_EQ(GameObject::Find("Video"), nullptr);
}

TEST_F(Video, ScriptsWireAPanelVideoIntoATemporaryTarget) {
  Run(R"lua(
    local go = Engine.GameObject("Panel")
    player = go:AddComponent(Engine.VideoPlayer)
    rt = Engine.RenderTexture.GetTemporary(332, 332, 8)
    player.targetTexture = rt
    player.renderMode = Engine.VideoRenderMode.RenderTexture
    prepared = 0
    player.prepareCompleted:Add(function(p) prepared = prepared + 1; assert(p == player and p.isPrepared) end)
    player.url = "Video/chest.mp4"
    player:Play()
  )lua");
  Step(16);
  EXPECT_EQ(Eval<int>("prepared"), 1);
  EXPECT_TRUE(Eval<bool>("player.isPlaying and player.targetTexture == rt"));
  Run("Engine.RenderTexture.ReleaseTemporary(rt)");
}

}  // namespace
