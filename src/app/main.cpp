// ironvale: the native host of the tank game. Verbs:
//   ironvale run [--settings FILE] [--package DIR] [--data DIR] [--frames N] [--realtime] [--dev]
//                [--snapshot DIR [--snapshot-every N]] [--window] [--profile] [--debug-physics]
//   ironvale pack CONTENT_DIR OUT_DIR [--settings FILE]
//   ironvale serve CONTENT_DIR [--port N] [--out DIR] [--settings FILE] [--watch]
//   ironvale lua-docs [--check] DOCS_DIR

#include <csignal>
#include <cerrno>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <pthread.h>
#include <unistd.h>

#include "app/ConsoleLaunchView.h"
#include "app/LuaDocs.h"
#include "app/RenderProfile.h"
#include "app/ScriptClasses.h"
#include "app/ScriptStartWatch.h"
#include "devserver/DevServer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/present/DesktopWindow.h"
#include "engine/render/present/FrameSnapshots.h"
#include "engine/render/present/PhysicsDebugView.h"
#include "engine/web/WebLimits.h"
#include "launch/DevReload.h"
#include "launch/LaunchScene.h"
#include "luahost/ScriptKey.h"
#include "packer/Packer.h"
#include "services/ThreadUtil.h"

using launch::DevReload;
using services::ThreadUtil;

namespace {

// Exit status for a bad command line, and also for settings, folders, a renderer or a server start
// that fails. Once its frames have run, the run verb returns the engine's own code instead.
constexpr int kExitUsage = 2;

// The caller picks the stream: stdout when help was asked for, stderr after a mistake. The text is
// a fmt format string, so a literal brace added to it must be doubled.
void Usage(FILE* out) {
  fmt::print(out,
             "usage: ironvale run [--settings FILE] [--package DIR] [--data DIR] [--frames N] [--realtime]\n"
             "                    [--interactive] [--answer-delay SECONDS] [--dev]\n"
             "                    [--snapshot DIR [--snapshot-every N]] [--window] [--profile] [--debug-physics]\n"
             "       ironvale pack CONTENT_DIR OUT_DIR [--settings FILE]\n"
             "       ironvale serve CONTENT_DIR [--port N] [--out DIR] [--settings FILE] [--watch]\n"
             "       ironvale lua-docs [--check] DOCS_DIR\n"
             "run:\n"
             "  --settings FILE  settings file (default: config/ironvale.json)\n"
             "  --package DIR    the package's read-only data folder\n"
             "  --data DIR       the persistent folder\n"
             "  --frames N       stop after N frames (default: run until the scripts quit)\n"
             "  --realtime       run on the wall clock instead of 1/60 s simulated frames\n"
             "  --interactive    answer the launcher's dialogs with a key (1, 2, 3; Enter for the first)\n"
             "  --answer-delay S answer them with their first button after S seconds (default: 1)\n"
             "  --dev            development reload (the setting dev_reload.enabled), on the wall clock:\n"
             "                   once the game runs, the resource server is asked for its version every\n"
             "                   dev_reload.poll_seconds; a newer one is downloaded and the scripts restart\n"
             "  --snapshot DIR   draw the frames headless and write the screen as DIR/frame-NNNNNN.png every\n"
             "                   --snapshot-every frames (default 60), and the last frame\n"
             "  --window         draw every frame in a desktop window, on the wall clock; the mouse is touch 0,\n"
             "                   the keyboard the keys; closing the window quits\n"
             "  --profile        at the end, what drawing cost per frame (draw calls, triangles, times)\n"
             "  --debug-physics  over the frames drawn: collider outlines coloured by layer, the frame's casts\n"
             "                   Without --snapshot or --window nothing is drawn.\n"
             "pack: makes OUT_DIR/AssetBundles from CONTENT_DIR/AssetsPackage, encrypting the Lua\n"
             "  modules with the setting \"lua_key\" of the settings file (default as for run)\n"
             "serve: packs CONTENT_DIR into the served folder (--out, or the setting serve.dir) and serves\n"
             "  it on 127.0.0.1 as the download server (release/, test/) and the resource server\n"
             "  (AssetBundles/) until interrupted; the resource version rises with every new pack\n"
             "  --port N         the port (default: the setting serve.port); 0 picks a free one\n"
             "  --out DIR        the served folder; keep it between sessions (it holds the last version)\n"
             "  --watch          repack when a file of the content changes\n"
             "lua-docs: writes the Lua reference (lua-api.md, lua/ironvale.lua); --check reports stale files\n");
}

// The run verb's command line, with the values that stand when an option is absent. Empty package
// and data leave the settings' own folders in force. The -1 in frames means no limit; --frames
// accepts nothing below 0, so the two cannot be confused.
struct RunOptions {
  std::string settings = "config/ironvale.json";
  std::string package;
  std::string data;
  int64_t frames = -1;
  bool realtime = false;
  bool interactive = false;
  float answerDelay = 1.0f;
  bool dev = false;
  std::string snapshotDir;
  int snapshotEvery = 60;
  bool window = false;
  bool profile = false;
  bool debugPhysics = false;
};

// Reads the options from left to right into o. The first mistake prints its reason and returns
// false, which leaves o partly filled, so the caller must not use it then. An option given twice
// keeps the later value.
bool ParseRun(const std::vector<std::string_view>& args, RunOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // Takes the argument after the option and moves i onto it, so that the loop's own ++i steps
    // past it. For "--frames 10", i goes from the option to 10, and the next round starts behind
    // the 10.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        fmt::print(stderr, "ironvale: {} needs a value\n", a);
        return false;
      }
      out = std::string(args[++i]);
      return true;
    };
    if (a == "--settings") {
      if (!value(o.settings)) return false;
    } else if (a == "--package") {
      if (!value(o.package)) return false;
    } else if (a == "--data") {
      if (!value(o.data)) return false;
    } else if (a == "--frames") {
      std::string n;
      if (!value(n)) return false;
      auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), o.frames);
      // from_chars stops at the first character it cannot use, so p must have reached the end:
      // "12x" yields 12 but leaves p at the x and is refused. 0 is accepted, a negative number is
      // not.
      if (ec != std::errc{} || p != n.data() + n.size() || o.frames < 0) {
        fmt::print(stderr, "ironvale: --frames takes a whole number, not '{}'\n", n);
        return false;
      }
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--snapshot") {
      if (!value(o.snapshotDir)) return false;
    } else if (a == "--snapshot-every") {
      std::string n;
      if (!value(n)) return false;
      auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), o.snapshotEvery);
      // Here 0 is refused as well, because the number is an interval between frames.
      if (ec != std::errc{} || p != n.data() + n.size() || o.snapshotEvery < 1) {
        fmt::print(stderr, "ironvale: --snapshot-every takes a whole number of frames above 0, not '{}'\n", n);
        return false;
      }
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--profile") {
      o.profile = true;
    } else if (a == "--debug-physics") {
      o.debugPhysics = true;
    } else if (a == "--interactive") {
      o.interactive = true;
    } else if (a == "--dev") {
      o.dev = true;
    } else if (a == "--answer-delay") {
      std::string n;
      if (!value(n)) return false;
      char* end = nullptr;
      o.answerDelay = std::strtof(n.c_str(), &end);
      // end shows where strtof stopped, so "1.5s" fails on the s. Empty text leaves nothing behind
      // end and needs its own test. The negated comparison also refuses NaN, which a test for
      // "below 0" would let through.
      if (n.empty() || *end != '\0' || !(o.answerDelay >= 0)) {
        fmt::print(stderr, "ironvale: --answer-delay takes a number of seconds, not '{}'\n", n);
        return false;
      }
    } else {
      fmt::print(stderr, "ironvale: unknown option '{}'\n", a);
      return false;
    }
  }
  return true;
}

// Why the package folder cannot be used, or "" when it can: it must hold the bundle
// folder with its manifest.
std::string PackageProblem(const std::filesystem::path& dir) {
  // With an error_code these lookups return false instead of throwing, so a folder that cannot be
  // examined gets the same message as one that is missing.
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return "it does not exist (build the demo package with `cmake --build --preset default`)";
  if (!std::filesystem::is_regular_file(dir / "AssetBundles" / "AssetBundles", ec)) {
    return "it holds no AssetBundles/AssetBundles manifest (make one with `ironvale pack CONTENT_DIR " + dir.string() + "`)";
  }
  return {};
}

// Why the package and data folders cannot be used together, or "" when they can: a failed
// update wipes the data folder's bundles, so neither folder may be or hold the other.
std::string FoldersOverlap(const std::filesystem::path& package, const std::filesystem::path& data) {
  auto resolved = [](const std::filesystem::path& f) {
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and keeps the rest as
    // written, so a data folder that has yet to be made can be compared too.
    std::filesystem::path r = std::filesystem::weakly_canonical(f, ec).lexically_normal();
    // "/a/b/" ends in an empty element and would not equal "/a/b"; taking the parent drops that
    // element. The root is its own parent and stays as it is.
    if (r.filename().empty() && r.has_parent_path()) r = r.parent_path();  // a trailing separator
    return r;
  };
  const std::filesystem::path p = resolved(package), d = resolved(data);
  auto within = [](const std::filesystem::path& inner, const std::filesystem::path& outer) {
    // Compares whole path elements, not text: inner lies within outer when every element of outer
    // matches the start of inner. So "/a/b/c" is within "/a/b", but "/a/bc" is not, though its
    // text begins the same.
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
  };
  // Equal paths must be handled first, since within is also true for them and would give the
  // message about one folder lying inside the other.
  if (p == d) return fmt::format("the data folder and the package folder are the same folder, {}; give them apart", d.string());
  if (within(d, p)) return fmt::format("the data folder {} lies inside the package folder {}; give them apart", d.string(), p.string());
  if (within(p, d)) return fmt::format("the package folder {} lies inside the data folder {}; give them apart", p.string(), d.string());
  return {};
}

// Why the persistent folder cannot be used, or "" when it can: it is made when missing
// and must be writable.
std::string DataProblem(const std::filesystem::path& dir) {
  std::error_code ec;
  // A folder that is already there is no error, so this can run at every start. It creates missing
  // parents too.
  std::filesystem::create_directories(dir, ec);
  if (ec) return "it cannot be created: " + ec.message();
  if (!std::filesystem::is_directory(dir, ec)) return "it is not a folder";
  if (::access(dir.c_str(), W_OK) != 0) return std::string("it is not writable: ") + std::strerror(errno);
  return {};
}

// Checks the settings and folders before there is an engine, then sets up the scene, the console
// view and whatever drawing was asked for, and last runs the frames on this thread. Returns
// kExitUsage when the set-up fails, otherwise the engine's exit code, where 0 is a normal end.
int Run(const RunOptions& o) {
  engine::EngineConfig config;
  try {
    config.settings = engine::Settings::Load(o.settings);
    // Folders from the command line replace those of the settings file, and are taken relative to
    // the current directory.
    if (!o.package.empty()) config.settings.SetPackageDir(std::filesystem::absolute(o.package));
    if (!o.data.empty()) config.settings.SetPersistentDir(std::filesystem::absolute(o.data));
    if (o.dev) config.settings.Set("dev_reload.enabled", true);
    engine::WebLimits::FromSettings(config.settings);  // a bad "web.*" value stops the run here
    // A run that waits for edits measures the wall clock, as its checks do, and does not
    // spin through simulated frames.
    if (config.settings.GetBool("dev_reload.enabled")) {
      config.realtime = true;
      // The value is not used here. Reading it inside this try means that a SettingsError it
      // raises is reported before the engine is built, and not in the middle of a run.
      DevReload::PollSeconds(config.settings);
    }
    luahost::ScriptKey(config.settings);  // without the scripts' key no module decrypts
  } catch (const engine::SettingsError& e) {
    fmt::print(stderr, "ironvale: {}\n", e.what());
    return kExitUsage;
  }
  // Must come before DataProblem, which creates the data folder: a refused pair of folders then
  // leaves nothing new on the disk.
  if (std::string why = FoldersOverlap(config.settings.PackageDir(), config.settings.PersistentDir()); !why.empty()) {
    fmt::print(stderr, "ironvale: {}\n", why);
    return kExitUsage;
  }
  if (std::string why = PackageProblem(config.settings.PackageDir()); !why.empty()) {
    fmt::print(stderr, "ironvale: the package folder {} cannot be used: {}\n", config.settings.PackageDir().string(), why);
    return kExitUsage;
  }
  if (std::string why = DataProblem(config.settings.PersistentDir()); !why.empty()) {
    fmt::print(stderr, "ironvale: the data folder {} cannot be used: {}\n", config.settings.PersistentDir().string(), why);
    return kExitUsage;
  }
  // Development reload may have set this already, so the option can only turn the wall clock on,
  // never off.
  config.realtime = config.realtime || o.realtime;

  // config is moved from and must not be read after this line; later code asks
  // engine.GetSettings().
  engine::Engine engine(std::move(config));
  // The guarded Java bridge factories need to know the main thread before any use.
  ThreadUtil::InitMainThread();
  // Registration comes before the first scene is loaded, because the Lua host and object templates
  // need the whole list of classes when they start.
  app::UseScriptClasses();
  launch::RegisterLaunchScene(engine);
  engine.LoadScene(launch::kFirstSceneName);

  engine::GameObject& console = engine::GameObject::Create("ConsoleLaunchView");
  // This object carries the console view and perhaps the start watch, which have to go on working
  // after the launch loads another scene.
  engine.KeepOnSceneLoad(console);
  app::ConsoleViewOptions view;
  view.out = stdout;
  // True only when stdout is a terminal, not when it goes to a file or a pipe.
  view.liveBar = ::isatty(STDOUT_FILENO) != 0;
  view.interactive = o.interactive;
  view.answerDelay = o.answerDelay;
  console.AddComponent<app::ConsoleLaunchView>().Configure(view);
  // Nobody watches a headless run without a frame limit: scripts that cannot start end it.
  if (o.frames < 0 && !o.interactive && !engine.GetSettings().GetBool("dev_reload.enabled")) {
    console.AddComponent<app::ScriptStartWatch>();
  }

  // Frames are drawn only for someone to see: snapshots, a window.
  if (o.debugPhysics && o.snapshotDir.empty() && !o.window) {
    fmt::print(stderr, "ironvale: --debug-physics draws over frames: use it with --snapshot DIR or --window\n");
    return kExitUsage;
  }
  engine::FrameSnapshots* snapshots = nullptr;
  if (!o.snapshotDir.empty() || o.window) {
    // One renderer serves both the snapshots and the window. When both were asked for and it
    // cannot be made, the message names --window.
    engine::Result<engine::gl::GlRenderer*> renderer = engine::gl::GlRenderer::Attach(engine);
    if (!renderer) {
      fmt::print(stderr, "ironvale: {} needs a renderer: {}\n", o.window ? "--window" : "--snapshot", renderer.Error());
      return kExitUsage;
    }
    if (!o.snapshotDir.empty()) {
      snapshots = &engine.System<engine::FrameSnapshots>();
      if (engine::Status s = snapshots->Start(**renderer, std::filesystem::absolute(o.snapshotDir), o.snapshotEvery); !s) {
        fmt::print(stderr, "ironvale: {}\n", s.Error());
        return kExitUsage;
      }
    }
    if (o.window) {
      if (engine::Status s = engine.System<engine::DesktopWindow>().Open(**renderer, "ironvale"); !s) {
        fmt::print(stderr, "ironvale: --window: {}\n", s.Error());
        return kExitUsage;
      }
      // A window runs on the wall clock even without --realtime. The configuration has already
      // gone into the engine, so this is set on the engine itself.
      engine.SetRealtime(true);
    }
    // Needs the renderer, hence its place in this block. The check further up has already refused
    // --debug-physics without one, so the option is not silently dropped.
    if (o.debugPhysics) engine.System<engine::PhysicsDebugView>().Start(**renderer);
  }
  // The profile must be in the engine before Run, since it gathers its figures as each frame ends.
  // The pointer does not own it, and is null without --profile.
  app::RenderProfile* profile = o.profile ? &engine.System<app::RenderProfile>() : nullptr;

  // Blocks until the frame limit is reached or a quit is requested; a limit of -1 leaves only the
  // quit. The closing messages report the result as the number of frames.
  const int64_t ran = engine.Run(o.frames);
  if (snapshots) {
    snapshots->OnShutdown();  // the last frame, now, so that it can be named below
    if (!snapshots->Written().empty()) {
      fmt::print("ironvale: {} frame{} written to {} (the last: {})\n", snapshots->Written().size(),
                 snapshots->Written().size() == 1 ? "" : "s", std::filesystem::absolute(o.snapshotDir).string(),
                 snapshots->Written().back().filename().string());
    }
  }
  if (profile) fmt::print("{}", profile->Report());
  // A code other than 0, such as the 3 from ScriptStartWatch, becomes the exit status of the
  // process. Snapshots and profile are reported before this test, so a failed run shows them too.
  if (engine.ExitCode() != 0) {
    fmt::print(stderr, "ironvale: stopped after {} frames: {}\n", ran, engine.QuitReason());
    return engine.ExitCode();
  }
  fmt::print("ironvale: {} after {} frames, {:.2f} s of game time\n",
             engine.QuitRequested() ? "the scripts quit" : "the frames ran out", ran, engine.Clock().now);
  return 0;
}

struct PackOptions {
  std::string settings = "config/ironvale.json";
  // The arguments that are not options, in the order given: the content folder, then the output
  // folder.
  std::vector<std::string> folders;
};

// Options and folders may be mixed: "A --settings F B" gives the folders A and B. They are counted
// only after the loop, so one message covers too few and too many. A folder whose name begins with
// two dashes has to be written with a path in front, as in "./--name".
bool ParsePack(const std::vector<std::string_view>& args, PackOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--settings") {
      if (i + 1 >= args.size()) {
        fmt::print(stderr, "ironvale: --settings needs a value\n");
        return false;
      }
      o.settings = std::string(args[++i]);
    } else if (a.starts_with("--")) {
      fmt::print(stderr, "ironvale: unknown option '{}'\n", a);
      return false;
    } else {
      o.folders.emplace_back(a);
    }
  }
  if (o.folders.size() != 2) {
    fmt::print(stderr, "ironvale: pack takes a content folder and an output folder\n");
    return false;
  }
  return true;
}

// The settings are loaded before packing starts, so an unreadable file stops the verb before the
// packer is called. The packer's own failures come back in the result, whose counts are printed
// only after Ok().
int Pack(const PackOptions& o) {
  packer::PackRequest request;
  request.contentDir = o.folders[0];
  request.outDir = o.folders[1];
  try {
    // A run decrypts the modules with the key from its own settings, so pack and run must be given
    // settings with the same lua_key.
    request.luaKey = engine::Settings::Load(o.settings).GetString("lua_key");
  } catch (const engine::SettingsError& e) {
    fmt::print(stderr, "ironvale: {}\n", e.what());
    return kExitUsage;
  }
  packer::PackResult result = packer::Pack(request);
  if (!result.Ok()) {
    fmt::print(stderr, "ironvale pack: {}\n", result.error);
    return kExitUsage;
  }
  fmt::print("packed {} assets into {} bundles in {}\n", result.assetCount, result.bundleNames.size(), result.folder.string());
  return 0;
}

// The serve verb's command line only; Serve combines it with the settings into
// devserver::ServeOptions. port stays text so that an empty one can mean "not given", while "0" is
// a real choice. An empty out falls back to the setting serve.dir.
struct ServeOptions {
  std::string settings = "config/ironvale.json";
  std::string content;
  std::string out;
  std::string port;
  bool watch = false;
};

// Accepts one folder and refuses a second. The port is not checked here but in Serve, where a port
// from the settings goes through the same check.
bool ParseServe(const std::vector<std::string_view>& args, ServeOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        fmt::print(stderr, "ironvale: {} needs a value\n", a);
        return false;
      }
      out = std::string(args[++i]);
      return true;
    };
    if (a == "--settings") {
      if (!value(o.settings)) return false;
    } else if (a == "--out") {
      if (!value(o.out)) return false;
    } else if (a == "--port") {
      if (!value(o.port)) return false;
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a.starts_with("--")) {
      fmt::print(stderr, "ironvale: unknown option '{}'\n", a);
      return false;
    } else if (o.content.empty()) {
      o.content = std::string(a);
    } else {
      fmt::print(stderr, "ironvale: serve takes one content folder, not also '{}'\n", a);
      return false;
    }
  }
  if (o.content.empty()) {
    fmt::print(stderr, "ironvale: serve takes a content folder\n");
    return false;
  }
  return true;
}

// A port number 0..65535, or -1.
int ParsePort(std::string_view text) {
  // from_chars must use up the whole text, so "80a" gives -1. So does "70000", which fits an int
  // but lies above the range, and so does empty text.
  int port = -1;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (ec != std::errc{} || p != text.data() + text.size() || port < 0 || port > 65535) return -1;
  return port;
}

// Settles the options, with the command line going before the settings, then packs and serves
// until a signal arrives. Returns 0 only after that orderly stop; each earlier way out returns
// kExitUsage.
int Serve(const ServeOptions& o) {
  devserver::ServeOptions serve;
  try {
    const engine::Settings settings = engine::Settings::Load(o.settings);
    serve.luaKey = settings.GetString("lua_key");
    serve.netCheckSwitch = settings.GetString("serve.net_check_switch", "1,1,1");
    // --out wins over the setting. An empty path after this means that neither named a folder.
    serve.servedDir = o.out.empty() ? settings.GetPath("serve.dir") : std::filesystem::absolute(o.out);
    if (serve.servedDir.empty()) {
      fmt::print(stderr, "ironvale serve: name the served folder with --out or the setting serve.dir in {}\n", o.settings);
      return kExitUsage;
    }
    if (o.port.empty() && !settings.Has("serve.port")) {
      fmt::print(stderr, "ironvale serve: name the port with --port or the setting serve.port in {}\n", o.settings);
      return kExitUsage;
    }
    // The number from the settings is turned into text so that both sources pass through ParsePort
    // and its range check; the message below still names the source at fault.
    const std::string port = o.port.empty() ? std::to_string(settings.GetInt("serve.port")) : o.port;
    serve.port = ParsePort(port);
    if (serve.port < 0) {
      fmt::print(stderr, "ironvale serve: {} a port number from 0 to 65535, not '{}'\n",
                 o.port.empty() ? fmt::format("the setting serve.port of {} must be", o.settings) : std::string("--port takes"), port);
      return kExitUsage;
    }
  } catch (const engine::SettingsError& e) {
    fmt::print(stderr, "ironvale: {}\n", e.what());
    return kExitUsage;
  }
  serve.contentDir = std::filesystem::absolute(o.content).lexically_normal();
  std::error_code ec;
  if (!std::filesystem::is_directory(serve.contentDir, ec)) {
    fmt::print(stderr, "ironvale serve: {}: the content folder does not exist\n", serve.contentDir.string());
    return kExitUsage;
  }
  serve.servedDir = serve.servedDir.lexically_normal();
  std::mutex printing;
  // The lock keeps lines whole when the server's threads and this one print at the same time. The
  // lambda refers to printing, which is declared before server and therefore outlives it. The
  // flush shows each line at once even when stdout is a pipe.
  serve.print = [&printing](const std::string& line) {
    std::lock_guard lock(printing);
    fmt::print("ironvale serve: {}\n", line);
    std::fflush(stdout);
  };

  // Interrupts are taken by this thread alone (the server's threads inherit the mask),
  // so that the server stops in order.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before the server is made, because a thread takes over the mask of the thread that
  // creates it. One started earlier would still have the signals open, and the default action of
  // either ends the process without Stop().
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  serve.print(fmt::format("packing {} into {}", serve.contentDir.string(), serve.servedDir.string()));
  devserver::DevServer server(serve);
  if (engine::Status started = server.Start(); !started) {
    fmt::print(stderr, "ironvale serve: {}\n", started.Error());
    return kExitUsage;
  }
  // Start() can succeed although the content did not pack, so the pack is judged separately. With
  // --watch that is accepted, since a later change to the content brings a new pack.
  if (!server.LastPackOk() && !o.watch) {
    fmt::print(stderr, "ironvale serve: not serving content that does not pack (with --watch, serve waits for a fix)\n");
    return kExitUsage;
  }
  serve.print(fmt::format("serving {} (release/ and test/: the URL list; AssetBundles/: the resources); {}Ctrl-C stops",
                          server.BaseUrl(), o.watch ? "repacking when the content changes; " : ""));
  if (o.watch) server.StartWatching();
  int signal = 0;
  // Sleeps until one of the blocked signals is pending and takes it without a handler, so Stop()
  // runs as ordinary code. A Ctrl-C pressed during the first pack has stayed pending and is taken
  // here at once.
  sigwait(&stopSignals, &signal);
  server.Stop();
  serve.print(fmt::format("stopped; the served folder keeps resource version {}", server.Version().empty() ? "(none)" : server.Version()));
  return 0;
}

}  // namespace

// Chooses the verb by the first argument alone and passes on the rest. The parsers print what was
// wrong and the usage text follows here. The views in args point into argv, which lasts as long as
// the process, so they can be handed on freely.
int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    // No arguments at all is a mistake, with the text on stderr and status 2; asking for help is
    // not, and gives stdout and 0.
    Usage(args.empty() ? stderr : stdout);
    return args.empty() ? kExitUsage : 0;
  }
  if (args[0] == "run") {
    RunOptions options;
    if (!ParseRun({args.begin() + 1, args.end()}, options)) {
      Usage(stderr);
      return kExitUsage;
    }
    return Run(options);
  }
  if (args[0] == "lua-docs") {
    // The reference is generated from the registry, so the classes have to be in it before the
    // verb runs. Handing the list to the Lua host and linking the quality component, as
    // UseScriptClasses does, is left out here.
    app::RegisterScriptClasses();
    return app::LuaDocsVerb({args.begin() + 1, args.end()});
  }
  if (args[0] == "serve") {
    ServeOptions options;
    if (!ParseServe({args.begin() + 1, args.end()}, options)) {
      Usage(stderr);
      return kExitUsage;
    }
    return Serve(options);
  }
  if (args[0] == "pack") {
    PackOptions options;
    if (!ParsePack({args.begin() + 1, args.end()}, options)) {
      Usage(stderr);
      return kExitUsage;
    }
    return Pack(options);
  }
  // Options placed before the verb end up here too, since only args[0] is compared: "--dev run" is
  // reported as the unknown verb "--dev".
  fmt::print(stderr, "ironvale: unknown verb '{}'\n", args[0]);
  Usage(stderr);
  return kExitUsage;
}
