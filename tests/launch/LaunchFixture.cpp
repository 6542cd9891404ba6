/*
 * Packs versions of launcher content, serves them from a loopback server and steps an engine
 * through the launch while answering its notice dialog. The constructor packs a default version
 * into the package folder and serves the URL list; a test can then serve newer resources, launch,
 * and step until its condition holds. One Lua key goes both to the packer and into the engine
 * settings, so the two must stay equal. Afterwards the recorded requests, the persistent folder,
 * the Lua globals and the saved preferences show what the launch did.
 */
#include "LaunchFixture.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/ScriptClasses.h"
#include "engine/scene/Transform.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Widgets.h"
#include "launch/AssetBundleUpdater.h"
#include "launch/ChannelManager.h"
#include "launch/LaunchScene.h"
#include "launch/UINoticeTip.h"
#include "luahost/LuaManager.h"
#include "packer/Packer.h"
#include "support/StepUntil.h"

using launch::AssetBundleUpdater;
using launch::UINoticeTip;
using luahost::LuaManager;
using services::Logger;

namespace testsupport {

namespace {
constexpr const char* kKey = "Ir0nVale#Tank";

// Binary mode keeps line ends unchanged; a file that cannot be opened gives an empty string, not
// an error.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// 64 KB that differ between seeds.
std::string Blob(int index, int seed) {
  std::string s(64 * 1024, '\0');
  // Both arguments enter the start state: index 0 starts at 104730 for seed 1 and at 209459 for
  // seed 2, and a repeated call gives the same bytes again.
  uint32_t x = uint32_t(index * 7919 + seed * 104729 + 1);
  for (char& c : s) {
    // Unsigned arithmetic wraps at 32 bits by definition. The top byte is used because the low
    // bits of such a generator repeat after short periods.
    x = x * 1664525u + 1013904223u;
    c = char(x >> 24);
  }
  return s;
}
}  // namespace

LaunchTest::LaunchTest() {
  // The launcher's templates and its Lua host see the app's classes.
  app::UseScriptClasses();
  ResetProcessState();
  PackVersion(dir_ / "package", {});
  ServeUrlList();
}

LaunchTest::~LaunchTest() {
  // The engine goes first, so nothing it owns is still running when the server stops and the
  // channel manager is released.
  engine_.reset();
  server_.Stop();
  GameChannel::ChannelManager::Release();
}

// Also run by Relaunch, so whatever a test changed in these two settings is overwritten here.
void LaunchTest::ResetProcessState() {
  ResetHost();
  GameChannel::ChannelManager::Release();
  E().MutableSettings().Set("lua_key", kKey);
  E().MutableSettings().Set("startup_url_release", server_.Url("/release"));
}

std::filesystem::path LaunchTest::WriteContent(const ContentVersion& v) {
  // Counts across all tests of the process, giving content1/, content2/ and so on, so files of an
  // earlier version never end up in a later pack.
  static int written = 0;
  const std::string root = fmt::format("content{}/", ++written);
  const std::string demo = IRONVALE_DEMO_CONTENT;
  for (const char* prefab : {"UI/Prefabs/View/UILaunch.prefab", "UI/Prefabs/Common/UINoticeTip.prefab"}) {
    dir_.Write(root + "AssetsPackage/" + prefab, ReadFile(demo + "/AssetsPackage/" + prefab));
  }
  dir_.Write(root + "AssetsPackage/Lua/Common/Main.lua", "function Update(dt, udt) end\n");
  // Doubled braces come out of fmt as single ones. The tag lands between single quotes in Lua, so
  // it must not contain a quote itself.
  dir_.Write(root + "AssetsPackage/Lua/Hotfix/HotfixMain.lua",
             fmt::format("HotfixMain = {{}}\nfunction HotfixMain.Start() HotfixTag = '{0}' end\n"
                         "function HotfixMain.Stop() end\n",
                         v.tag));
  WriteGameMain(dir_ / root, v.tag);
  for (int i = 0; i < v.bundles; ++i) {
    // With 8 bundles and changed = 3, B00 to B02 get seed 2 and B03 to B07 keep the seed 1 bytes
    // of the default version, so only three differ.
    dir_.Write(root + fmt::format("AssetsPackage/Data/B{:02}/blob.bytes", i), Blob(i, i < v.changed ? 2 : 1));
  }
  dir_.Write(root + "app_version.bytes", "1.0.0");
  dir_.Write(root + "res_version.bytes", v.res);
  dir_.Write(root + "channel_name.bytes", "Test");
  return dir_ / root;
}

void LaunchTest::WriteGameMain(const std::filesystem::path& content, const std::string& tag, const std::string& start) {
  const std::filesystem::path file = content / "AssetsPackage/Lua/GameMain.lua";
  std::filesystem::create_directories(file.parent_path());
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a pack can read it. A non-empty `start` replaces the whole body of GameMain.Start, so
  // Started is then set only if that text does it.
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      << fmt::format("GameMain = {{}}\nfunction GameMain.Start() {0} end\n"
                     "function GameMain.OnLevelWasLoaded() end\nfunction GameMain.OnApplicationQuit() end\n",
                     start.empty() ? fmt::format("Started = '{}'", tag) : start);
}

void LaunchTest::PackVersion(const std::filesystem::path& out, const ContentVersion& v) {
  packer::PackResult r = packer::Pack({WriteContent(v), out, kKey});
  // A failed ASSERT returns from this helper only; the caller carries on with the test already
  // marked as failed.
  ASSERT_TRUE(r.Ok()) << r.error;
}

void LaunchTest::ServeUrlList(const std::string& needVersion) {
  server_.Route("/release/res_version.txt",
                Reply{.body = fmt::format(R"({{"NeedVersion":"{}","Url":"{}","NetCheckSwitch":"0,1,1"}})", needVersion,
                                          server_.Url("/res/"))});
}

void LaunchTest::ServeResources(const ContentVersion& v, FileHook hook) {
  PackVersion(dir_ / "served", v);
  ServeFolder(server_, "/res/AssetBundles/", ServedFolder(), std::move(hook));
}

void LaunchTest::MakeServerUnreachable() { E().MutableSettings().Set("startup_url_release", "http://127.0.0.1:1/release"); }

void LaunchTest::Launch() {
  launch::RegisterLaunchScene(E());
  E().LoadScene(launch::kFirstSceneName);
}

void LaunchTest::Relaunch(const std::function<void()>& whileStopped) {
  // ResetProcessState puts the normal address back, so the current one is kept here and restored
  // below; otherwise a relaunch after MakeServerUnreachable would reach the server again.
  std::string startup = E().GetSettings().GetString("startup_url_release");
  engine_.reset();
  if (whileStopped) whileStopped();
  Restart();
  ResetProcessState();
  E().MutableSettings().Set("startup_url_release", startup);
  Launch();
}

void LaunchTest::Slow(Reply& reply, double seconds) {
  // The default of 0.2 seconds becomes four pieces with a delay of 0.05 seconds each.
  reply.pieces = 4;
  reply.pieceDelaySeconds = seconds / 4;
}

// Runs on each poll of StepAnswering and returns at once when no dialog is showing.
void LaunchTest::AnswerDialog() {
  UINoticeTip* tip = E().FindObjectOfType<UINoticeTip>(true);
  if (!tip || !tip->IsShowing() || !tip->ViewObject()) return;
  engine::Transform& view = tip->ViewObject()->GetTransform();
  auto text = [&](std::string_view path) {
    engine::Transform* t = view.Find(path);
    engine::Text* label = t ? t->GetGameObject().GetComponent<engine::Text>() : nullptr;
    // A missing object or label gives an empty text, which a test sees as a mismatch in the
    // recorded dialog.
    return label ? label->PlainText() : std::string();
  };
  ShownDialog d{text(UINoticeTip::kTitlePath), text(UINoticeTip::kNoticePath), text("ContentRoot/ButtonTwo/Button/m_text")};
  // Recorded and reported before the press, while the dialog is still up. The view is used again
  // below, so onDialog_ must not destroy it.
  dialogs_.push_back(d);
  if (onDialog_) onDialog_(d);
  engine::Transform* button = view.Find("ContentRoot/ButtonTwo/Button");
  ASSERT_NE(button, nullptr);
  button->GetGameObject().GetComponent<engine::Button>()->Press();
}

::testing::AssertionResult LaunchTest::StepAnswering(const std::function<bool()>& done, double seconds) {
  return StepUntil(
      E(),
      [&] {
        AnswerDialog();
        return done();
      },
      seconds);
}

::testing::AssertionResult LaunchTest::RunLaunch(double seconds) {
  // Quitting ends the wait too, so success alone does not prove that the game started.
  return StepAnswering([&] { return GameStarted() || E().QuitRequested(); }, seconds);
}

std::string LaunchTest::LuaGlobal(const std::string& name) {
  LuaManager* host = E().FindObjectOfType<LuaManager>(true);
  if (!host || !host->GetLuaEnv()) return {};
  // No host, no Lua environment and no string value under that name all give the same empty
  // result.
  return host->GetLuaEnv()->GetGlobal<std::string>(name).value_or("");
}

bool LaunchTest::GameStarted() {
  LuaManager* host = E().FindObjectOfType<LuaManager>(true);
  return host && host->HasGameStart();
}

std::vector<std::string> LaunchTest::BundleRequests() const {
  std::vector<std::string> out;
  for (const RecordedRequest& r : server_.Requests()) {
    // Cuts 18 characters by length, turning "/res/AssetBundles/data/b00.assetbundle" into
    // "data/b00.assetbundle"; bundle requests are expected under that prefix.
    if (r.path.ends_with(".assetbundle")) out.push_back(r.path.substr(std::string("/res/AssetBundles/").size()));
  }
  return out;
}

size_t LaunchTest::RequestsFor(const std::string& path) const {
  size_t n = 0;
  for (const RecordedRequest& r : server_.Requests()) n += r.path == path;
  return n;
}

std::vector<std::string> LaunchTest::PersistentBundles() const {
  std::vector<std::string> out;
  std::error_code ec;
  // The folder may not exist before a first download, and the directory iterator would throw on
  // it.
  if (!std::filesystem::exists(PersistentFolder(), ec)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(PersistentFolder())) {
    if (e.is_regular_file() && e.path().extension() == ".assetbundle") {
      out.push_back(std::filesystem::relative(e.path(), PersistentFolder()).generic_string());
    }
  }
  // Directory order is unspecified; sorting lets tests compare against a fixed list.
  std::sort(out.begin(), out.end());
  return out;
}

int LaunchTest::SavedFailKey() const {
  // A second Prefs object reads the file itself, so a value the running engine has set but not
  // saved does not count. A missing key reads as 0.
  engine::Prefs saved(engine_->GetPrefs().File());
  return saved.GetInt(AssetBundleUpdater::UPDATE_FAIL_KEY, 0);
}

}  // namespace testsupport

namespace testsupport {

::testing::AssertionResult LaunchTest::Logged(std::string_view text) const {
  std::string logged;
  for (const std::string& line : Logger::PendingErrors()) {
    if (MessageOf(line).find(text) != std::string::npos) return ::testing::AssertionSuccess();
    logged += "\n  " + MessageOf(line).substr(0, 300);
  }
  return ::testing::AssertionFailure() << "no error contains \"" << text << "\"; logged:" << (logged.empty() ? " nothing" : logged);
}

std::string Read(const std::filesystem::path& p) { return engine::ReadWholeFile(p).ValueOr(std::string()); }

}  // namespace testsupport
