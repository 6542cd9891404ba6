// What scripts may reach of the process: modules only through the host's loaders, no
// process control, source chunks only, and files only inside the machine's roots.

#include <gtest/gtest.h>

#include <filesystem>

#include "LuaFixture.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a temporary folder with three areas: data, which scripts may write, package,
// which they may only read, and outside.txt beside them, which belongs to neither root.
class Sandbox : public testsupport::LuaTest {
 protected:
  Sandbox() {
    data_ = dir_.Path() / "data";
    package_ = dir_.Path() / "package";
    fs::create_directories(data_);
    dir_.Write("package/AssetBundles/res_version.bytes", "1.0.0");
    dir_.Write("outside.txt", "secret");
    M().SetFileRoots({.writable = {data_}, .readable = {package_}});
    // The absolute paths are handed over as globals so that the test scripts can build names from
    // them.
    M().SetGlobal("DATA", data_.string());
    M().SetGlobal("PACKAGE", package_.string());
    M().SetGlobal("OUTSIDE", (dir_.Path() / "outside.txt").string());
  }
  fs::path data_, package_;
};

TEST_F(Sandbox, ProcessControlAndTheFileSearchersAreGone) {
  // every name that would reach past the host: absent
  const char* gone[] = {"io.popen", "io.tmpfile", "os.execute", "os.exit", "os.setlocale", "os.tmpname",
                        "package.loadlib", "package.searchpath", "dofile", "loadfile", "debug.getinfo",
                        "debug.sethook", "debug.getregistry", "debug.setmetatable", "debug.upvalueid"};
  for (const char* name : gone) EXPECT_TRUE(Eval<bool>(std::string(name) + " == nil")) << name;
  // require must return the same reduced table as the global, or a script could get the full debug
  // library back through it. traceback stays available.
  EXPECT_TRUE(Eval<bool>("require('debug') == debug and type(debug.traceback) == 'function'"));
  // Stock Lua has four searchers; the ones that look for Lua files and C libraries on disk are the
  // two missing here.
  EXPECT_EQ(Eval<int>("#package.searchers"), 2) << "package.preload and the host's loaders";
}

TEST_F(Sandbox, AModuleInTheCurrentFolderIsNotLoaded) {
  const fs::path cwd = fs::current_path();
  // Stock Lua's default search paths include the current folder, so the files written below would
  // be found there if a file searcher were left.
  fs::current_path(dir_.Path());
  // The destructor restores the folder on every way out of the test, so later tests do not run
  // from inside this temporary one.
  struct Back {
    fs::path to;
    ~Back() { fs::current_path(to); }
  } back{cwd};
  dir_.Write("GameMain.lua", "ESCAPED = true\nreturn {}");
  dir_.Write("GameMain.so", "not a library");
  std::string e = Fails("require('GameMain')");
  EXPECT_NE(e.find("module 'GameMain' not found"), std::string::npos) << e;
  // Stock searchers list each file name they tried in the error, so the absence of the name shows
  // that no path was tried.
  EXPECT_EQ(e.find("GameMain.lua"), std::string::npos) << "no file was even looked at: " << e;
  EXPECT_TRUE(Eval<bool>("ESCAPED == nil"));
}

TEST_F(Sandbox, LoadTakesSourceTextOnly) {
  EXPECT_EQ(Eval<int>("load('return 1 + 2')()"), 3);
  EXPECT_EQ(Eval<int>("load('return x', 'c', 't', {x = 7})()"), 7) << "an environment still applies";
  // An explicit nil must count as an argument. The chunk then compiles, but reading x indexes a
  // nil environment and fails. Were nil taken as "not given", x would be read from the globals and
  // pcall would return true.
  EXPECT_TRUE(Eval<bool>("select(2, load('return x', 'c', 't', nil)) == nil and pcall(load('return x', 'c', 't', nil)) == false"))
      << "an explicit nil environment stays nil";
  // In stock Lua each of these modes lets binary chunks in, nil because it stands for the default
  // 'bt'. Here the script's choice of mode must not matter.
  for (const char* mode : {"nil", "'b'", "'bt'"}) {
    std::string e = Eval<std::string>(std::string("select(2, load(string.dump(function() return 1 end), 'c', ") + mode + "))");
    EXPECT_NE(e.find("attempt to load a binary chunk"), std::string::npos) << mode << ": " << e;
  }
}

TEST_F(Sandbox, FilesOpenOnlyInsideTheRoots) {
  // columns: the call as scripts make it, whether it succeeds
  struct Row {
    const char* code;
    bool ok;
  };
  // Order counts: the first row creates save.txt, which the later a+ and rename rows name again.
  const Row rows[] = {
      {"io.open('save.txt', 'w')", true},  // relative: in the data folder
      {"io.open(DATA .. '/sub/../save.txt', 'a+')", true},
      {"io.open(PACKAGE .. '/AssetBundles/res_version.bytes', 'r')", true},
      {"io.open(PACKAGE .. '/AssetBundles/res_version.bytes', 'r+')", false},  // the package is read-only
      {"io.open(PACKAGE .. '/AssetBundles/new.bytes', 'w')", false},
      {"io.open(OUTSIDE)", false},
      {"io.open('../outside.txt')", false},
      {"io.open('/etc/passwd')", false},
      {"io.open('link/outside.txt')", false},  // a link in the data folder to a folder outside
      {"os.remove(OUTSIDE)", false},
      {"os.rename('save.txt', OUTSIDE .. '.moved')", false},
      {"os.rename(OUTSIDE, 'stolen.txt')", false},
  };
  // The link must exist before the rows run. By its spelling link/outside.txt lies in the data
  // folder, so only resolving the link shows that it leads out.
  fs::create_directory_symlink(dir_.Path(), data_ / "link");
  for (const Row& row : rows) {
    // Results go into globals so the separate Eval calls below can read them. os.remove and
    // os.rename return no file, hence the io.type test before closing.
    Run(std::string("__a, __b = ") + row.code + "; if io.type(__a) == 'file' then __a:close() end");
    EXPECT_EQ(Eval<bool>("__a ~= nil"), row.ok) << row.code << ": " << Eval<std::string>("tostring(__b)");
    if (!row.ok) {
      EXPECT_NE(Eval<std::string>("tostring(__b)").find("outside the folders scripts may use"), std::string::npos) << row.code;
    }
  }
  // The disk is checked as well as the return values, since a refused call could still have had an
  // effect.
  EXPECT_TRUE(fs::exists(data_ / "save.txt"));
  EXPECT_EQ(dir_.Read("outside.txt"), "secret");
  EXPECT_FALSE(fs::exists(dir_.Path() / "outside.txt.moved"));
  // The forms that raise when they cannot open raise for a refused name, and the forms
  // without a name still reach the standard streams.
  for (const char* code : {"io.lines(OUTSIDE)", "io.input(OUTSIDE)", "io.output(OUTSIDE)", "io.output(PACKAGE .. '/x')"}) {
    EXPECT_NE(Fails(code).find("outside the folders scripts may use"), std::string::npos) << code;
  }
  Run("local f = io.open('lines.txt', 'w'); f:write('a\\nb\\n'); f:close()");
  // Eval takes an expression, so the loop is wrapped in a function called at once. io.lines drops
  // the line ends, which leaves "ab".
  EXPECT_EQ(Eval<std::string>("(function() local s = '' for l in io.lines('lines.txt') do s = s .. l end return s end)()"), "ab");
  // This also shows that the refused io.output calls above left the default output as it was.
  EXPECT_TRUE(Eval<bool>("io.output() == io.stdout"));
}

TEST_F(Sandbox, WithoutRootsNoFileOpens) {
  // An empty set replaces the roots given by the fixture, so even names that worked under them are
  // refused.
  M().SetFileRoots({});
  EXPECT_TRUE(Eval<bool>("io.open('save.txt', 'w') == nil"));
  EXPECT_TRUE(Eval<bool>("io.open(PACKAGE .. '/AssetBundles/res_version.bytes') == nil"));
  EXPECT_FALSE(fs::exists(data_ / "save.txt"));
}

}  // namespace
