// The core utilities as scripts reach them: globals of their own names, out parameters as
// extra results, absent results as nil, and their hotfix slots.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/AudioMixerScript.h"
#include "core/BezierMaker.h"
#include "core/MathUtil.h"
#include "core/ScriptClasses.h"
#include "engine/audio/AudioMixer.h"
#include "engine/hotfix/Slots.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "services/Logger.h"
#include "support/ScriptFixture.h"

using core::AudioMixerScript;
using core::BezierMaker;
using core::MathUtil;
using core::RegisterCoreScriptClasses;
using services::Logger;

using namespace engine;

namespace {

// Hands the registration function to the base fixture, so that the Lua state of each test holds
// the core classes as globals beside the Engine ones.
class CoreScripts : public testsupport::ScriptTest {
 protected:
  CoreScripts() : ScriptTest(&RegisterCoreScriptClasses) {}
};

TEST_F(CoreScripts, EveryClassIsAGlobalOfItsOwnName) {
  auto material = std::make_shared<Material>("Standard");
  M().SetGlobal<std::shared_ptr<Material>>("shared", material);
  // A class table prints as "class " plus its name, so the loop proves both that the global exists
  // and that it is not another class's table. The two singleton bases must stay unregistered. The
  // last lines show that AddComponent from a script runs GetRenders at once: the queue is already
  // raised when the next line reads it.
  Run(R"lua(
    local names = {"GameUtility", "TimeUtil", "DateTime", "ColorUtil", "MathUtil", "BezierMaker", "SceneObjectTool",
                   "AudioMixerScript", "EngineObjectExtention", "GetRenders"}
    for _, name in ipairs(names) do assert(tostring(_G[name]) == "class " .. name, name) end
    assert(Singleton == nil and MonoSingleton == nil)
    local go = Engine.GameObject("Diagnosed")
    go:AddComponent(Engine.MeshRenderer).sharedMaterial = shared
    go:AddComponent(GetRenders)
    assert(go:GetComponent(Engine.Renderer).material.renderQueue == GetRenders.RenderQueue)
  )lua");
}

TEST_F(CoreScripts, CrossPointComesBackAfterItsFlag) {
  // Columns: segments p1-p2 and p3-p4, whether they meet, the point.
  const char* cases[] = {
      "{0, 0, 2, 2, 0, 2, 2, 0, true, 1, 1}",   // crossing diagonals
      "{0, 0, 1, 0, 0, 1, 1, 1, false, 0, 0}",  // parallel
      "{0, 0, 1, 1, 3, 0, 2, 1, false, 0, 0}",  // would meet beyond the ends
  };
  for (const char* c : cases) {
    // The row's text is pasted in as a Lua table: c[1] to c[8] are the coordinates, c[9] the flag,
    // c[10] and c[11] the point. The out parameter arrives as the second result, also on a miss,
    // where it is the zero vector and not nil.
    Run(std::string("local c = ") + c + R"lua(
      local ok, p = MathUtil.getCrossPoint(c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8])
      assert(ok == c[9] and p.x == c[10] and p.y == c[11], tostring(ok) .. " " .. tostring(p))
    )lua");
  }
}

TEST_F(CoreScripts, BezierCurvesFromScriptPoints) {
  // At 0.5 the weights are 0.25, 0.5 and 0.25, so x = 0.5 + 0.5 = 1 and y = 2 * 0.5 = 1. These
  // values are exact in floats, which is why plain equality works here.
  Run(R"lua(
    local V = Engine.Vector3
    local curve = BezierMaker({V(0, 0, 0), V(1, 2, 0), V(2, 0, 0)})
    local mid = curve:Bezier(0.5)
    assert(mid.x == 1 and mid.y == 1 and mid.z == 0)
    assert(curve:Bezier(-1) == V(0, 0, 0) and curve:Bezier(2) == V(2, 0, 0))
    assert(BezierMaker.Factorial(5) == 120 and BezierMaker.Factorial(0) == 1)
    assert(BezierMaker({}):Bezier(0.5) == V(0, 0, 0))
  )lua");
  // The Lua table is converted element by element, and the message counts elements from 1 as Lua
  // does.
  EXPECT_NE(Fails("BezierMaker({1, 2})").find("element 1: Engine.Vector3 expected, got integer"), std::string::npos);
}

TEST_F(CoreScripts, ColoursAndTimesFromText) {
  // Eight digits put alpha first: 80 is 128, so alpha is 128 / 255. Bad text has three outcomes:
  // opaque black when too short, nil when ToColor cannot read it, and zero alpha from
  // TryParseHtmlString. Time 0 prints as 08:00 because the text is in UTC+8. The check against
  // os.time allows two seconds, as the clocks are read one after the other and one is rounded.
  Run(R"lua(
    local red = ColorUtil.ToColor("#FF0000")
    assert(red == Engine.Color(1, 0, 0, 1))
    assert(math.abs(ColorUtil.ToColor("80FF0000").a - 128 / 255) < 1e-6)
    assert(ColorUtil.ToColor("#F00") == Engine.Color(0, 0, 0, 1), "too short: opaque black")
    assert(ColorUtil.ToColor("nothexagon") == nil)
    assert(ColorUtil.TryParseHtmlString("teal").g > 0.5 and ColorUtil.TryParseHtmlString("?").a == 0)

    assert(TimeUtil.GetyyyyMMddHHmmssByTimestamp(0) == "1970-01-01 08:00:00")
    assert(TimeUtil.GetyyyyMMddHHmmssByTimestamp(1700000000) == "2023-11-15 06:13:20")
    assert(TimeUtil.GetTimestamp(DateTime(1970, 1, 1, 0, 0, 0, 500)) == 0, "a tie goes to the even second")
    assert(TimeUtil.GetTimestamp(DateTime(1970, 1, 1, 0, 0, 1, 500)) == 2)
    assert(math.abs(TimeUtil.GetTimestamp() - os.time()) <= 2)
    local d = DateTime(2024, 2, 29, 23, 59, 59)
    assert(d.Year == 2024 and d.Month == 2 and d.Day == 29 and tostring(d:AddSeconds(1)) == "2024-03-01 00:00:00")
    assert(d < d:AddTicks(1) and d == DateTime.FromTicks(d.Ticks))
  )lua");
  // 2023 is no leap year; the constructor's failure reaches the script as an error, not as nil.
  EXPECT_NE(Fails("DateTime(2023, 2, 29)").find("2023-02-29 is not a date"), std::string::npos);
}

TEST_F(CoreScripts, SafeFileOperationsReportFailuresAsResults) {
  // The persistent folder is the one place where scripts may write, so the paths in this chunk are
  // built below it.
  M().SetGlobal<std::string>("dir", (dir_.Path() / "persistent").string());
  // The first write has to create a/b. Returned lists and byte arrays count from 0, unlike Lua
  // tables: lines[1] is the second line and bytes[2] the third byte. The zero byte checks that a
  // Lua string is passed with its length and not cut at the first zero. Deleting a folder that
  // does not exist counts as success.
  Run(R"lua(
    local file = dir .. "/a/b/notes.txt"
    assert(GameUtility.SafeWriteAllText(file, "one\ntwo"))
    assert(GameUtility.SafeReadAllText(file) == "one\ntwo")
    local lines = GameUtility.SafeReadAllLines(file)
    assert(lines.Count == 2 and lines[1] == "two")
    assert(GameUtility.SafeWriteAllBytes(dir .. "/bin", "\0\1\255"))
    local bytes = GameUtility.SafeReadAllBytes(dir .. "/bin")
    assert(bytes.Length == 3 and bytes[2] == 255)
    assert(GameUtility.SafeWriteAllLines(dir .. "/lines.txt", {"x", "y"}))
    assert(GameUtility.SafeReadAllText(dir .. "/missing") == nil)
    assert(GameUtility.SafeRenameFile(file, dir .. "/moved.txt") and GameUtility.SafeReadAllText(file) == nil)
    assert(GameUtility.SafeDeleteDir(dir .. "/a") and GameUtility.SafeDeleteDir(dir .. "/never"))
    assert(GameUtility.GetFileExtension("a/B.TXT") == ".txt" and GameUtility.NormalizePath("a\\b") == "a/b")
    assert(not GameUtility.SafeWriteAllText(dir .. "/moved.txt/inside", "x"), "a file is in the way")
  )lua");
  // Without the Safe prefix a failure is raised as an error that names the call; here the path is
  // a file, not a directory.
  EXPECT_NE(Fails("GameUtility.DeleteDirectory(dir .. '/lines.txt')").find("GameUtility.DeleteDirectory"), std::string::npos);
}

// Scripts name paths: only the data folder (and, for reading, the package) is theirs.
TEST_F(CoreScripts, SafeFileOperationsStayInsideTheDataAndPackageFolders) {
  // The outside and package folders lie beside the persistent one, so the results below depend on
  // which folder a path falls in, not on whether the file exists.
  dir_.Write("outside/keep.txt", "keep");
  dir_.Write("package/AssetBundles/res_version.bytes", "1.0.0");
  M().SetGlobal<std::string>("outside", (dir_.Path() / "outside").string());
  M().SetGlobal<std::string>("package", (dir_.Path() / "package").string());
  // The package can be read but not written. In the copy, the target
  // "package/../persistent/stolen.txt" resolves into the data folder, so the refusal has to come
  // from the source, which lies outside.
  Run(R"lua(
    assert(GameUtility.SafeReadAllText(package .. "/AssetBundles/res_version.bytes") == "1.0.0")
    assert(not GameUtility.SafeWriteAllText(package .. "/AssetBundles/res_version.bytes", "9.9.9"))
    assert(GameUtility.SafeReadAllText(outside .. "/keep.txt") == nil)
    assert(GameUtility.SafeReadAllText("/etc/passwd") == nil)
    assert(not GameUtility.SafeWriteAllText(outside .. "/new.txt", "x"))
    assert(not GameUtility.SafeDeleteDir(outside))
    assert(not GameUtility.SafeDeleteFile(outside .. "/keep.txt"))
    assert(not GameUtility.SafeCopyFile(outside .. "/keep.txt", package .. "/../persistent/stolen.txt"))
    assert(not GameUtility.SafeWriteAllText("relative.txt", "x"), "paths are absolute")
  )lua");
  EXPECT_NE(Fails("GameUtility.DeleteDirectory(outside)").find("outside the data folder"), std::string::npos);
  // Reads the files from the host side: a refused call must not only return false but also leave
  // the disk as it was.
  EXPECT_EQ(dir_.Read("outside/keep.txt"), "keep");
  EXPECT_EQ(dir_.Read("package/AssetBundles/res_version.bytes"), "1.0.0");
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "persistent/stolen.txt"));
  // Stops the test on an empty list, because back() on an empty vector is undefined. The Safe
  // calls give the script only false or nil; the reason is found here.
  ASSERT_FALSE(Logger::PendingErrors().empty());
  EXPECT_NE(Logger::PendingErrors().back().find("with err = outside the data folder"), std::string::npos)
      << Logger::PendingErrors().back();
}

TEST_F(CoreScripts, SceneLookupsAndTheDestroyedAwareNullTest) {
  GameObject& a = GameObject::Create("A");
  GameObject& b = GameObject::Create("B");
  GameObject& c = GameObject::Create("C");
  b.GetTransform().SetParent(&a.GetTransform());
  c.GetTransform().SetParent(&b.GetTransform());
  M().SetGlobal<GameObject*>("a", &a);
  // Find looks at direct children per path segment, so "C" alone is not found below a. The script
  // still holds c after a is destroyed, and no Step runs in between, so IsNull has to notice the
  // pending destruction through the parents.
  Run(R"lua(
    local c = SceneObjectTool.Find(a, "B/C")
    assert(c and c.name == "C" and SceneObjectTool.Find(a, "C") == nil and SceneObjectTool.Find(nil, "B") == nil)
    assert(SceneObjectTool.Instantiate("UI/NoSuchTemplate") == nil)
    assert(EngineObjectExtention.IsNull(nil) and not EngineObjectExtention.IsNull(c))
    Engine.Object.Destroy(a)
    assert(EngineObjectExtention.IsNull(c), "a child of an object being destroyed is absent at once")
  )lua");
}

TEST_F(CoreScripts, MixerSwitchesOnTheScenesMixer) {
  auto mixer = std::make_shared<AudioMixer>("Master");
  mixer->ExposeParameter("BGMVolume", 0);
  mixer->ExposeParameter("AudioVolume", 0);
  GameObject& go = GameObject::Create("Audio");
  auto& script = go.AddComponent<AudioMixerScript>();
  M().SetGlobal<AudioMixerScript*>("audio", &script);
  M().SetGlobal<std::shared_ptr<AudioMixer>>("master", mixer);
  // GetFloat returns its flag first and the volume second, hence select(2, ...). Both parameters
  // were exposed at 0, so -80 and -2 can only come from the two switches.
  Run(R"lua(
    assert(audio.mixer == nil)
    audio.mixer = master
    audio:SetBGMOn(false)
    audio:SetAudioOn(true)
    assert(select(2, master:GetFloat("BGMVolume")) == -80 and select(2, master:GetFloat("AudioVolume")) == -2)
  )lua");
  // The script's assignment shares the mixer object; it does not make a copy.
  EXPECT_EQ(script.mixer, mixer);
}

TEST_F(CoreScripts, HotfixReplacesCoreStaticsMethodsAndConstructors) {
  // hotfix.original runs the C++ body behind the replacement; calling self:Bezier there would
  // enter the replacement again without end. The constructor's replacement only records how many
  // points it was given.
  Run(R"lua(
    hotfix.set("MathUtil", "getCrossPoint", function(...) return true, Engine.Vector2(7, 8) end)
    hotfix.set("BezierMaker", "Bezier", function(self, progress)
      return hotfix.original("BezierMaker", "Bezier", self, progress) * 10
    end)
    hotfix.set("BezierMaker", "ctor", function(self, points) madeWith = points.Count end)
  )lua");
  Vector2 point(0.0f);
  // These segments are parallel, so the built-in body would return false; true and (7, 8) show
  // that a call from C++ goes through the slot too.
  EXPECT_TRUE(MathUtil::getCrossPoint(0, 0, 1, 0, 0, 1, 1, 1, point));  // the host's own call
  EXPECT_EQ(point, Vector2(7, 8));
  BezierMaker replaced({Vector3(1, 1, 1)});  // the body, which keeps the points, did not run
  // With no points kept the original gives the zero vector, and ten times that is still zero.
  EXPECT_EQ(replaced.Bezier(0.5f), Vector3(0.0f));
  // The curve built after the ctor slot is cleared keeps its point, so the Bezier replacement
  // turns (1, 2, 3) into (10, 20, 30). Clearing that slot changes the same curve's next result:
  // slots are looked up per call, not fixed when the object is built.
  Run(R"lua(
    assert(madeWith == 1)
    hotfix.clear("BezierMaker", "ctor")
    local curve = BezierMaker({Engine.Vector3(1, 2, 3)})
    assert(curve:Bezier(1) == Engine.Vector3(10, 20, 30))
    hotfix.clear("BezierMaker", "Bezier")
    hotfix.clear("MathUtil", "getCrossPoint")
    assert(curve:Bezier(1) == Engine.Vector3(1, 2, 3) and not MathUtil.getCrossPoint(0, 0, 1, 0, 0, 1, 1, 1))
  )lua");
  EXPECT_FALSE(MathUtil::getCrossPoint(0, 0, 1, 0, 0, 1, 1, 1, point));
  EXPECT_EQ(hotfix::MissingSlots(), std::vector<std::string>{});
}

}  // namespace
