// Render textures and the pool of temporary render targets: reuse by size, depth and
// format, giving back, dropping targets left free, and the leak warning.

#include <gtest/gtest.h>

#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTexturePool.h"
#include "support/ScriptFixture.h"

using namespace engine;

namespace {

class RenderTargets : public testsupport::ScriptTest {
 protected:
  // Takes a target or fails the test with the engine's message. The result is null after a
  // failure, and a caller that dereferences it relies on the request being a good one.
  RenderTexture* Take(int64_t w, int64_t h, int64_t depth = 0, RenderTextureFormat f = RenderTextureFormat::Default) {
    Result<RenderTexture*> got = RenderTexture::GetTemporary(w, h, depth, f);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(got) << got.Error();
    return got ? *got : nullptr;
  }
  RenderTexturePool& Pool() { return E().System<RenderTexturePool>(); }
};

TEST_F(RenderTargets, AGivenBackTargetIsReusedOnlyForTheSameSizeDepthAndFormat) {
  RenderTexture* first = Take(332, 332, 8);
  EXPECT_TRUE(first->IsTemporaryInUse());
  // The resolved format is what the pool compares, so the last row of the table, which asks for
  // ARGB32 by name, matches a target first taken as Default.
  EXPECT_EQ(first->Format(), RenderTextureFormat::ARGB32) << "Default is made as ARGB32";
  RenderTexture::ReleaseTemporary(first);
  EXPECT_FALSE(first->IsTemporaryInUse());
  // columns: width, height, depth, format, gets the given-back target
  struct Row {
    int64_t w, h, d;
    RenderTextureFormat f;
    bool reused;
  } rows[] = {
      {333, 332, 8, RenderTextureFormat::Default, false},
      {332, 333, 8, RenderTextureFormat::Default, false},
      {332, 332, 16, RenderTextureFormat::Default, false},
      {332, 332, 8, RenderTextureFormat::ARGBHalf, false},
      {332, 332, 8, RenderTextureFormat::ARGB32, true},  // what Default resolves to
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.w << " x " << r.h << " depth " << r.d << " format " << int(r.f));
    RenderTexture* t = Take(r.w, r.h, r.d, r.f);
    // Each of the first four rows differs from the free target in one respect only, so a false
    // match points at the respect that was ignored.
    EXPECT_EQ(t == first, r.reused);
    // A target made for an earlier row goes back to the pool too. It cannot answer the last row,
    // as its size, depth or format differs.
    RenderTexture::ReleaseTemporary(t);
  }
}

TEST_F(RenderTargets, TargetsInUseAreNeverSharedAndCountsTellALeak) {
  RenderTexture* a = Take(64, 64);
  RenderTexture* b = Take(64, 64);
  EXPECT_NE(a, b);
  EXPECT_EQ(Pool().InUse(), 2u);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture* c = Take(64, 64);
  // The other target is still in use, so the one given back is the single free match.
  EXPECT_EQ(c, a) << "the given-back one, not a new one";
  RenderTexture::ReleaseTemporary(b);
  RenderTexture::ReleaseTemporary(c);
  EXPECT_EQ(Pool().InUse(), 0u);
  EXPECT_EQ(Pool().Free(), 2u);

  // Giving back twice, or what the pool did not hand out, is logged and changes nothing.
  RenderTexture::ReleaseTemporary(a);
  auto own = *RenderTexture::Create(64, 64, 0, RenderTextureFormat::Default, "Preview");
  RenderTexture::ReleaseTemporary(own.get());
  RenderTexture::ReleaseTemporary(nullptr);
  EXPECT_TRUE(log_.Contains("RenderTexture.ReleaseTemporary: 'TempBuffer 1 64x64' was given back already"));
  EXPECT_TRUE(log_.Contains("RenderTexture.ReleaseTemporary: 'Preview' is not a temporary render target"));
  // Three calls, two errors: giving back null is ignored without a message.
  EXPECT_EQ(log_.Messages(LogType::Error).size(), 2u);
  EXPECT_EQ(Pool().Free(), 2u);
}

TEST_F(RenderTargets, AFreeTargetIsDroppedAfterItsIdleFramesAndATakenOneNever) {
  RenderTexture* kept = Take(16, 16);
  RenderTexture::ReleaseTemporary(Take(32, 32));
  // One frame short of the limit, so the free target must still be there; the next single step
  // then drops it. Testing both sides pins the exact frame.
  Step(RenderTexturePool::kIdleFrames - 1);
  EXPECT_EQ(Pool().Free(), 1u);
  Step(1);
  EXPECT_EQ(Pool().Free(), 0u);
  EXPECT_EQ(Pool().InUse(), 1u);
  EXPECT_EQ(Pool().DescribeInUse(), std::vector<std::string>{"16 x 16, depth 0, ARGB32"});
  // Given back so that the engine has no leak to report when this test ends.
  RenderTexture::ReleaseTemporary(kept);
}

TEST_F(RenderTargets, TargetsNeverGivenBackAreNamedWhenTheEngineStops) {
  // The results are thrown away on purpose: these two targets are the leak the engine has to name.
  Take(332, 332, 8);
  Take(750, 1334, 24, RenderTextureFormat::ARGBHalf);
  // Taken and given back, so it must not appear in the warning: two targets are counted, not
  // three.
  RenderTexture::ReleaseTemporary(Take(8, 8));
  Stop();
  Restart();
  // The message is looked for after the stop, since stopping is what reports targets still in use.
  // It gives them in the order they were taken.
  EXPECT_TRUE(log_.Contains(
      "2 temporary render targets were never given back: 332 x 332, depth 8, ARGB32; 750 x 1334, depth 24, ARGBHalf"))
      << testing::PrintToString(log_.All());
  Start();
}

TEST_F(RenderTargets, ScriptsTakeAndGiveBackAndBadSizesAreErrors) {
  // The script gives back the same target twice, but takes it again in between, so neither call is
  // an error. The texture made with the constructor is separate from the pool, and its Create and
  // Release switch IsCreated on and off.
  Run(R"lua(
    local rt = Engine.RenderTexture.GetTemporary(332, 332, 8)
    assert(rt.width == 332 and rt.depth == 8 and rt.format == Engine.RenderTextureFormat.ARGB32)
    assert(Engine.RenderTexture.temporariesInUse == 1)
    Engine.RenderTexture.ReleaseTemporary(rt)
    assert(Engine.RenderTexture.temporariesInUse == 0)
    assert(Engine.RenderTexture.GetTemporary(332, 332, 8) == rt, "reused")
    Engine.RenderTexture.ReleaseTemporary(rt)
    -- A destroyed temporary is dropped, never handed out again.
    Engine.Object.Destroy(rt)
    assert(Engine.RenderTexture.GetTemporary(332, 332, 8) ~= rt)

    own = Engine.RenderTexture(256, 128, 24)
    assert(not own:IsCreated() and own:Create() and own:IsCreated())
    own:Release()
    assert(not own:IsCreated())
  )lua");
  // Fails runs the script and returns its error text, so the test can check that the message
  // repeats the call, the size and the limit.
  EXPECT_NE(Fails("Engine.RenderTexture.GetTemporary(100000, 10)")
                .find("RenderTexture.GetTemporary(100000, 10): a 100000 x 10 texture is larger than 8192 a side"),
            std::string::npos);
  EXPECT_NE(Fails("Engine.RenderTexture(64, 64, 40)").find("a depth buffer of 40 bits is not one of 0 to 32"), std::string::npos);
  // The one in use was taken by the script after the destroy and not given back. The destroyed
  // target, the refused requests and the script's own texture do not count.
  EXPECT_EQ(Pool().InUse(), 1u);
}

}  // namespace
