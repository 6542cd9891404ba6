// A battle run twice with the same seed and the same inputs is the same battle, frame by
// frame: every bullet's position (to the last bit) and every event. The scripts seed the
// battle's generator, build the scene, fire bullets of all ten kinds with random starts,
// directions, targets and pass decisions, and stop each bullet at its end.

#include <gtest/gtest.h>

#include <sstream>

#include "BattleFixture.h"

namespace battletest {
namespace {

// Plays a scripted battle from a seed and compares the logs of repeated runs as text. The Lua
// chunk defines start, fire and record, which share the globals bullets and log; Battle loads it,
// calls start once, then fires, steps and records in that order for each frame. Handlers add event
// lines to the same log while bullets fly, and some of them draw from BattleRandom, so the order
// of events decides which draw goes where and one early difference spreads into what follows.
// Numbers are written with %a, in hexadecimal, so that no rounding hides a difference in the last
// bit.
constexpr const char* kBattle = R"lua(
local function place(name, layer, x, y, z)
  local go = Engine.GameObject(name)
  go.layer = layer
  go.transform.position = Engine.Vector3(x, y, z)
  return go
end

function start(seed)
  BattleRandom.SetSeed(seed)
  for i = 0, 7 do
    local a = i * math.pi / 4
    local wall = place("Wall", Layer.TileWall, 18 * math.sin(a), 1, 18 * math.cos(a))
    wall:AddComponent(Engine.BoxCollider).size = Engine.Vector3(6, 2, 1)
    wall.transform.eulerAngles = Engine.Vector3(0, i * 45, 0)
  end
  for i = 1, 12 do
    local m = place("Monster", Layer.Monster, BattleRandom.Range(-12, 12), 1, BattleRandom.Range(-12, 12))
    m:AddComponent(Engine.CapsuleCollider)
    local pawn = m:AddComponent(PawnScript)
    pawn.PawnType = PawnType.Monster
    pawn.PawnID = 100 + i
  end
  local crate = place("Crate", Layer.Scene, 0, 1, 8)
  crate:AddComponent(Engine.BoxCollider).size = Engine.Vector3(2, 2, 2)
  local scenePawn = crate:AddComponent(PawnScript)
  scenePawn.PawnType = PawnType.Scene
  scenePawn.PawnID = 99
  place("Home", 0, 0, 0, 0)
  bullets, log = {}, {}
end

local function note(n, text) log[#log + 1] = n .. " " .. text end
local function v(p) return string.format("%a %a %a", p.x, p.y, p.z) end

function fire(frame)
  if frame % 3 ~= 0 or #bullets >= 80 then return end
  local n = #bullets + 1
  local kind = (n - 1) % 10 + 1
  local go = place("Bullet", Layer.Bullet, BattleRandom.Range(-3, 3), 0.5, BattleRandom.Range(-3, 3))
  go:AddComponent(Engine.SphereCollider)
  local b = go:AddComponent(BulletScript)
  b.onHit:Add(function(h) note(n, string.format("hit %d %d %d %s", h.PawnID, h.PierceCount, h.BounceCount, v(h.Position))) end)
  b.onPass:Add(function(p, id)
    note(n, "pass " .. id)
    if BattleRandom.Value() < 0.5 then b:SetPass() end
  end)
  b.onBounce:Add(function(p, d, c) note(n, "bounce " .. c .. " " .. v(d)) end)
  b.onHitBullet:Add(function(id) note(n, "bullet " .. id) end)
  b.onMoveEnd:Add(function(p)
    note(n, "end " .. v(p))
    if kind == 1 and BattleRandom.Value() < 0.3 then
      b:Return(GameObject.Find("Home").transform)
    else
      b:Stop()
    end
  end)
  local angle = BattleRandom.Range(0, 2 * math.pi)
  b:Init({ID = n, FlyType = kind, FlyParam1 = kind == 7 and -90 or 20, FlyParam2 = kind == 7 and 90 or 2,
          CanBeHit = kind == 1, Direction = Engine.Vector3(math.sin(angle), 0, math.cos(angle)),
          TargetPosition = Engine.Vector3(BattleRandom.Range(-15, 15), 0, BattleRandom.Range(-15, 15)),
          Speed = (kind == 6) and 0.1 or 24, MaxDistance = 30,
          TargetLayerMask = (1 << Layer.Monster) | (1 << Layer.Scene) | (1 << Layer.TileWall) | (1 << Layer.Bullet),
          BounceCount = 1, Pass = true, Pierce = n % 4 == 0})
  bullets[n] = b
end

function record(frame)
  local parts = {}
  for i, b in ipairs(bullets) do parts[i] = v(b.transform.position) end
  log[#log + 1] = "frame " .. frame .. ": " .. table.concat(parts, " | ")
end
)lua";

class ReplayTest : public BattleTest {
 protected:
  // The chunk's end handler calls GameObject.Find without the Engine prefix, so the short name has
  // to exist as a global.
  ReplayTest() { Run("GameObject = Engine.GameObject"); }
  // The battle's log, one line per event and per frame.
  std::vector<std::string> Battle(int seed) {
    // The test fights several battles in one fixture, so each begins by stopping and restarting;
    // otherwise the second would not begin from the same state as the first.
    Stop();
    Restart();
    E().SetFrameTime(kFrame);
    Start();
    // Loading only defines the functions; bullets and log are created in start, which therefore
    // has to run before fire or record.
    Run(kBattle);
    Run(fmt::format("start({})", seed));
    // A bullet is fired on every third frame until there are 80, so the last comes on frame 240
    // and 60 frames remain for the flights to finish.
    for (int frame = 1; frame <= 300; ++frame) {
      // The kind is (n - 1) % 10 + 1, so bullet 11 is kind 1 again and 80 bullets make eight of
      // each kind.
      Run(fmt::format("fire({})", frame));
      Step();
      Run(fmt::format("record({})", frame));
    }
    // The doubled backslash leaves \n for Lua to read as a line break, so the whole log crosses as
    // one string and is split again here.
    std::istringstream text(Eval<std::string>("table.concat(log, '\\n')"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(ReplayTest, TheSameSeedAndInputsReplayTheSameBattleFrameByFrame) {
  const std::vector<std::string> first = Battle(20240601);
  const std::vector<std::string> again = Battle(20240601);
  ASSERT_EQ(first.size(), again.size());
  // Stops at the first differing line, which is where the two battles part; the lines after it
  // would only repeat the news.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], again[i]) << "line " << i;
  // The battle was a battle: every kind fired, many hits, passes, bounces and returns.
  auto count = [&](const char* what) {
    size_t n = 0;
    // Counts lines, not occurrences. The spaces around each word match the event lines, such as
    // "12 hit 101 ...", and keep the frame lines out.
    for (const auto& l : first) n += l.find(what) != std::string::npos;
    return n;
  };
  EXPECT_GT(count(" hit "), 50u);
  EXPECT_GT(count(" pass "), 5u);
  EXPECT_GT(count(" bounce "), 1u);
  EXPECT_GT(count(" end "), 70u);
  EXPECT_EQ(Eval<int>("#bullets"), 80);
  // Guards against a log that ignores the seed, which would pass the comparison above; a single
  // differing line is enough.
  const std::vector<std::string> other = Battle(20240602);
  EXPECT_NE(first, other) << "another seed, another battle";
}

}  // namespace
}  // namespace battletest
