// ironvale: the native host of the tank game. Verbs:
//   ironvale run [--settings FILE] [--package DIR] [--data DIR] [--frames N] [--realtime]
//   ironvale pack CONTENT_DIR OUT_DIR [--settings FILE]
//   ironvale lua-docs [--check] DOCS_DIR

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <unistd.h>

#include "app/ConsoleLaunchView.h"
#include "app/LuaDocs.h"
#include "app/ScriptClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "launch/LaunchScene.h"
#include "packer/Packer.h"
#include "services/ThreadUtil.h"

namespace {

constexpr int kExitUsage = 2;

void Usage(FILE* out) {
  fmt::print(out,
             "usage: ironvale run [--settings FILE] [--package DIR] [--data DIR] [--frames N] [--realtime]\n"
             "                    [--interactive] [--answer-delay SECONDS]\n"
             "       ironvale pack CONTENT_DIR OUT_DIR [--settings FILE]\n"
             "       ironvale lua-docs [--check] DOCS_DIR\n"
             "run:\n"
             "  --settings FILE  settings file (default: config/ironvale.json)\n"
             "  --package DIR    the package's read-only data folder\n"
             "  --data DIR       the persistent folder\n"
             "  --frames N       stop after N frames (default: run until the scripts quit)\n"
             "  --realtime       run on the wall clock instead of 1/60 s simulated frames\n"
             "  --interactive    answer the launcher's dialogs with a key (1, 2, 3; Enter for the first)\n"
             "  --answer-delay S answer them with their first button after S seconds (default: 1)\n"
             "pack: makes OUT_DIR/AssetBundles from CONTENT_DIR/AssetsPackage, encrypting the Lua\n"
             "  modules with the setting \"lua_key\" of the settings file (default as for run)\n"
             "lua-docs: writes the Lua reference (lua-api.md, lua/ironvale.lua); --check reports stale files\n");
}

struct RunOptions {
  std::string settings = "config/ironvale.json";
  std::string package;
  std::string data;
  int64_t frames = -1;
  bool realtime = false;
  bool interactive = false;
  float answerDelay = 1.0f;
};

bool ParseRun(const std::vector<std::string_view>& args, RunOptions& o) {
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
    } else if (a == "--package") {
      if (!value(o.package)) return false;
    } else if (a == "--data") {
      if (!value(o.data)) return false;
    } else if (a == "--frames") {
      std::string n;
      if (!value(n)) return false;
      auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), o.frames);
      if (ec != std::errc{} || p != n.data() + n.size() || o.frames < 0) {
        fmt::print(stderr, "ironvale: --frames takes a whole number, not '{}'\n", n);
        return false;
      }
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--interactive") {
      o.interactive = true;
    } else if (a == "--answer-delay") {
      std::string n;
      if (!value(n)) return false;
      char* end = nullptr;
      o.answerDelay = std::strtof(n.c_str(), &end);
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
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return "it does not exist (build the demo package with `cmake --build --preset default`)";
  if (!std::filesystem::is_regular_file(dir / "AssetBundles" / "AssetBundles", ec)) {
    return "it holds no AssetBundles/AssetBundles manifest (make one with `ironvale pack CONTENT_DIR " + dir.string() + "`)";
  }
  return {};
}

// Why the persistent folder cannot be used, or "" when it can: it is made when missing
// and must be writable.
std::string DataProblem(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "it cannot be created: " + ec.message();
  if (!std::filesystem::is_directory(dir, ec)) return "it is not a folder";
  if (::access(dir.c_str(), W_OK) != 0) return std::string("it is not writable: ") + std::strerror(errno);
  return {};
}

int Run(const RunOptions& o) {
  engine::EngineConfig config;
  try {
    config.settings = engine::Settings::Load(o.settings);
    if (!o.package.empty()) config.settings.SetPackageDir(std::filesystem::absolute(o.package));
    if (!o.data.empty()) config.settings.SetPersistentDir(std::filesystem::absolute(o.data));
  } catch (const engine::SettingsError& e) {
    fmt::print(stderr, "ironvale: {}\n", e.what());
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
  config.realtime = o.realtime;

  engine::Engine engine(std::move(config));
  // The guarded Java bridge factories need to know the main thread before any use.
  ThreadUtil::InitMainThread();
  app::RegisterScriptClasses();
  launch::RegisterLaunchScene(engine);
  engine.LoadScene(launch::kFirstSceneName);

  engine::GameObject& console = engine::GameObject::Create("ConsoleLaunchView");
  engine.KeepOnSceneLoad(console);
  app::ConsoleViewOptions view;
  view.out = stdout;
  view.liveBar = ::isatty(STDOUT_FILENO) != 0;
  view.interactive = o.interactive;
  view.answerDelay = o.answerDelay;
  console.AddComponent<app::ConsoleLaunchView>().Configure(view);

  const int64_t ran = engine.Run(o.frames);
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
  std::vector<std::string> folders;
};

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

int Pack(const PackOptions& o) {
  packer::PackRequest request;
  request.contentDir = o.folders[0];
  request.outDir = o.folders[1];
  try {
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

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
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
    app::RegisterScriptClasses();
    return app::LuaDocsVerb({args.begin() + 1, args.end()});
  }
  if (args[0] == "pack") {
    PackOptions options;
    if (!ParsePack({args.begin() + 1, args.end()}, options)) {
      Usage(stderr);
      return kExitUsage;
    }
    return Pack(options);
  }
  fmt::print(stderr, "ironvale: unknown verb '{}'\n", args[0]);
  Usage(stderr);
  return kExitUsage;
}
