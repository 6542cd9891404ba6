// The quality level and resolution: the stored level at start, the choice from the lowest
// frame-rate samples, the resolution rules, the delayed quit, and the events the scripts
// hear.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/render/QualitySettings.h"
#include "render/AutoSetGameQuality.h"
#include "support/EngineFixture.h"

using render::AutoSetGameQuality;

namespace {

class QualityTest : public testsupport::EngineTest {
 protected:
  AutoSetGameQuality& Make() {
    engine::GameObject& go = engine::GameObject::Create("Quality");
    auto& q = go.AddComponent<AutoSetGameQuality>();
    Step();  // Start
    return q;
  }
  void TearDown() override {
    AutoSetGameQuality::OnBackEvent.Clear();
    AutoSetGameQuality::OnLostFocusEvent.Clear();
    AutoSetGameQuality::links() = {};
  }
};

TEST_F(QualityTest, ResolutionRules) {
  // screen, asked width, applied width x height
  struct Row {
    int screenW, screenH;
    float asked;
    int w, h;
  };
  for (Row r : {Row{1080, 2340, 720, 720, 1560}, Row{1080, 2340, 2000, 1080, 2340}, Row{1080, 2340, 300, 480, 1040},
                Row{750, 1334, 720, 720, 1280}}) {
    AutoSetGameQuality& q = Make();
    E().SetScreenSize({r.screenW, r.screenH});
    q.SetResolution(r.asked);
    EXPECT_EQ(engine::Screen::Width(), r.w) << r.asked;
    EXPECT_EQ(engine::Screen::Height(), r.h) << r.asked;
  }
}

TEST_F(QualityTest, SamplingCountsFramesPerSecondIntoARing) {
  AutoSetGameQuality& q = Make();
  q.StartCalc();
  for (float v : q.Samples()) EXPECT_EQ(v, 60);
  E().SetFrameTime(1.0 / 30);
  Step(3 * 30 + 2);
  // Three seconds at 30 frames a second: the first three slots, the rest still 60.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(q.Samples()[size_t(i)], 30, 1.5) << i;
  EXPECT_EQ(q.Samples()[3], 60);
}

TEST_F(QualityTest, TheLowestTenSamplesPickTheLevelAndItsWidth) {
  // lowest ten's average, level, width on a 1080 x 2340 screen
  struct Row {
    float low;
    int level, width;
  };
  for (Row r : {Row{49.9f, 1, 720}, Row{50, 2, 1080}, Row{29.9f, 0, 480}, Row{30, 1, 720}}) {
    AutoSetGameQuality& q = Make();
    E().SetScreenSize({1080, 2340});
    q.StartCalc();
    // Ten low samples spread among thirty fast ones; the ring is sorted before averaging.
    for (size_t i = 0; i < q.Samples().size(); ++i) q.Samples()[i] = i % 4 == 1 ? r.low : 58.0f + float(i % 3);
    q.CalcQualityLevel();
    EXPECT_FALSE(q.IsSampling());
    EXPECT_EQ(q.GetQualityLevel(), r.level) << r.low;
    EXPECT_EQ(E().GetPrefs().GetInt("QualityLevel"), r.level);
    EXPECT_EQ(engine::Screen::Width(), r.width) << r.low;
    EXPECT_TRUE(std::is_sorted(q.Samples().begin(), q.Samples().end()));
  }
}

TEST_F(QualityTest, AFirstStartUsesLevelOneAndALaterOneTheStoredLevel) {
  E().SetScreenSize({1080, 2340});
  Make();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(engine::Screen::Width(), 720);
  E().GetPrefs().SetInt("QualityLevel", 0);
  E().SetScreenSize({1080, 2340});
  Make();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(engine::Screen::Width(), 480);
}

TEST_F(QualityTest, TheApplicationQuitsOnTheThirtiethFrameAfterTheRequest) {
  Make();
  int recorded = 0;
  AutoSetGameQuality::links().recordOnlineTime = [&] { ++recorded; };
  AutoSetGameQuality::QuitApplication();
  EXPECT_EQ(recorded, 1);
  Step(29);
  EXPECT_FALSE(E().QuitRequested());
  Step();
  EXPECT_TRUE(E().QuitRequested());
}

TEST_F(QualityTest, FocusAndTheBackKeyReachTheScripts) {
  Make();
  int lost = 0, back = 0;
  std::vector<bool> reported;
  AutoSetGameQuality::OnLostFocusEvent.Add([&] { ++lost; });
  AutoSetGameQuality::OnBackEvent.Add([&] { ++back; });
  AutoSetGameQuality::links().focusChanged = [&](bool f) { reported.push_back(f); };
  E().SetApplicationFocus(false);
  E().SetApplicationFocus(true);
  EXPECT_EQ(lost, 1);
  // Losing focus while paused raises nothing but is still reported.
  E().SetApplicationPause(true);
  E().SetApplicationFocus(false);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(reported, (std::vector<bool>{false, true, false}));
  E().GetInput().SetKey(engine::KeyCode::Escape, true);
  Step();
  EXPECT_EQ(back, 1);
  Step();
  EXPECT_EQ(back, 1) << "the key went down once";
}

}  // namespace
