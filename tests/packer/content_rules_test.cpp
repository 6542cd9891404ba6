// What the packer reads of a content folder and which names it gives out, on real links,
// fifos and file names in a temporary folder: links inside the content are followed;
// links out of it, special files and names that cannot serve as a file name and a URL
// path stop the pack with a message naming the file, and nothing outside is read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <unistd.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "packer/Packer.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

constexpr const char* kKey = "Ir0nVale#Tank";
constexpr const char* kSecret = "the content of a file outside the content folder\n";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ContentRulesTest : public ::testing::Test {
 protected:
  ContentRulesTest() {
    engine::Log::SetConsoleEcho(false);
    fs::create_directories(outside_);
    std::ofstream(outside_ / "secret.txt", std::ios::binary) << kSecret;
  }
  fs::path CopyContent() {
    fs::path content = dir_ / "content";
    fs::remove_all(content);
    fs::copy(IRONVALE_TEST_CONTENT, content, fs::copy_options::recursive);
    return content;
  }
  // Packs in a worker, so that a pack that waits on a fifo fails the test instead of
  // hanging it (the fifo is then opened for writing, which lets the reader go).
  packer::PackResult PackWithin(const fs::path& content, const fs::path& out, const fs::path& fifo = {}) {
    auto job = std::async(std::launch::async, [&] { return packer::Pack({content, out, kKey}); });
    if (job.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the pack did not end within 20 s";
      if (!fifo.empty()) {
        int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    }
    return job.get();
  }
  // The bundles' bytes of an output folder, to show nothing from outside went in.
  std::string AllOutput(const fs::path& out) {
    std::string all;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
      if (e.is_regular_file()) all += ReadFile(e.path());
    }
    return all;
  }

  TempDir dir_;
  fs::path outside_ = dir_ / "outside";
};

TEST_F(ContentRulesTest, LinksInsideTheContentAreFollowed) {
  fs::path content = CopyContent();
  // A file link (relative) and a folder link (absolute), both within the content.
  fs::create_symlink("Button.mat", content / "AssetsPackage/UI/Common/Alias.mat");
  fs::create_directory_symlink(content / "AssetsPackage/Configs", content / "AssetsPackage/Shared");
  // A version file that is a link to another file of the content.
  fs::remove(content / "channel_name.bytes");
  std::ofstream(content / "channel.txt") << "Linked";
  fs::create_symlink(content / "channel.txt", content / "channel_name.bytes");

  packer::PackResult r = PackWithin(content, dir_ / "out");
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.assetCount, 12u);
  const fs::path folder = dir_ / "out/AssetBundles";
  auto common = engine::AssetBundle::LoadFromFile(folder / "ui/common.assetbundle");
  ASSERT_TRUE(common);
  std::string alias, button;
  ASSERT_TRUE(common->ReadEntry("Assets/AssetsPackage/UI/Common/Alias.mat", alias));
  ASSERT_TRUE(common->ReadEntry("Assets/AssetsPackage/UI/Common/Button.mat", button));
  EXPECT_EQ(alias, button);
  auto shared = engine::AssetBundle::LoadFromFile(folder / "shared/text.assetbundle");
  ASSERT_TRUE(shared) << "the folder link's files go into the bundle of the link's path";
  auto notice = shared->LoadAsset<engine::TextAsset>("Assets/AssetsPackage/Shared/Text/Notice.txt");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->Text(), ReadFile(content / "AssetsPackage/Configs/Text/Notice.txt"));
  EXPECT_EQ(ReadFile(folder / "channel_name.bytes"), "Linked");

  // What a watcher of the content looks at includes the files through the folder link.
  const std::vector<fs::path> inputs = packer::ContentInputs(content);
  EXPECT_NE(std::find(inputs.begin(), inputs.end(), fs::path("AssetsPackage/Shared/Text/Notice.txt")), inputs.end());
}

// Columns: how the content is broken, the file the message names, what it says.
TEST_F(ContentRulesTest, LinksOutOfTheContentAndSpecialFilesStopThePackNamingTheFile) {
  fs::create_directories(outside_ / "folder");
  std::ofstream(outside_ / "folder/inner.txt", std::ios::binary) << kSecret;
  struct Row {
    const char* what;
    std::function<void(const fs::path&)> breakIt;
    std::string file;
    const char* reason;
  } rows[] = {
      {"link to a file outside",
       [&](const fs::path& c) { fs::create_symlink(outside_ / "secret.txt", c / "AssetsPackage/UI/Common/Secret.txt"); },
       "AssetsPackage/UI/Common/Secret.txt", "outside the content folder"},
      {"link to a system file",
       [](const fs::path& c) { fs::create_symlink("/etc/passwd", c / "AssetsPackage/UI/Common/passwd"); },
       "AssetsPackage/UI/Common/passwd", "is a symbolic link to /etc/passwd, outside the content folder"},
      {"link to a folder outside",
       [&](const fs::path& c) { fs::create_directory_symlink(outside_ / "folder", c / "AssetsPackage/UI/Elsewhere"); },
       "AssetsPackage/UI/Elsewhere", "outside the content folder"},
      {"relative link climbing out",
       [](const fs::path& c) { fs::create_symlink("../../../../outside/secret.txt", c / "AssetsPackage/UI/Common/Up.txt"); },
       "AssetsPackage/UI/Common/Up.txt", "outside the content folder"},
      {"link to the process memory",
       [](const fs::path& c) { fs::create_symlink("/proc/self/mem", c / "AssetsPackage/UI/Common/mem"); },
       "AssetsPackage/UI/Common/mem", "outside the content folder"},
      {"a fifo", [](const fs::path& c) { ASSERT_EQ(::mkfifo((c / "AssetsPackage/UI/Common/pipe").c_str(), 0600), 0); },
       "AssetsPackage/UI/Common/pipe", "is a fifo (a special file)"},
      {"a link to a fifo inside",
       [](const fs::path& c) {
         ASSERT_EQ(::mkfifo((c / "pipe").c_str(), 0600), 0);
         fs::create_symlink(c / "pipe", c / "AssetsPackage/UI/Common/ToPipe");
       },
       "AssetsPackage/UI/Common/ToPipe", "which is a fifo"},
      {"a folder link into a loop",
       [](const fs::path& c) { fs::create_directory_symlink(c / "AssetsPackage/UI", c / "AssetsPackage/UI/Common/Again"); },
       "AssetsPackage/UI/Common/Again", "a folder that holds the link (a loop)"},
      {"a version file linked outside",
       [&](const fs::path& c) {
         fs::remove(c / "res_version.bytes");
         fs::create_symlink(outside_ / "secret.txt", c / "res_version.bytes");
       },
       "res_version.bytes", "outside the content folder"},
      {"the layout linked outside",
       [&](const fs::path& c) {
         fs::remove(c / "bundles.json");
         fs::create_symlink(outside_ / "secret.txt", c / "bundles.json");
       },
       "bundles.json", "outside the content folder"},
  };
  const fs::path out = dir_ / "out";
  ASSERT_TRUE(PackWithin(IRONVALE_TEST_CONTENT, out).Ok());
  const std::string before = AllOutput(out);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fs::path content = CopyContent();
    r.breakIt(content);
    packer::PackResult result = PackWithin(content, out, content / "AssetsPackage/UI/Common/pipe");
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find((content / r.file).string() + ": "), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(r.reason), std::string::npos) << result.error;
    EXPECT_EQ(AllOutput(out), before) << "the output changed";
  }
  EXPECT_EQ(ReadFile(outside_ / "secret.txt"), kSecret);
  EXPECT_EQ(std::distance(fs::directory_iterator(outside_), fs::directory_iterator{}), 2) << "something was written outside";
}

// Columns: the asset file or layout that gives the name, the file the message names, what
// it says. '#', spaces and letters outside ASCII stay allowed (the web layer encodes them).
TEST_F(ContentRulesTest, NamesThatCannotBeAFileNameAndAURLPathStopThePackNamingTheFile) {
  struct Row {
    const char* what;
    std::string asset;   // a file to add under AssetsPackage, or empty
    std::string layout;  // a bundles.json to write, or empty
    std::string file;    // what the message names
    const char* reason;
  } rows[] = {
      {"a control character", "UI/Common/bell\x07.txt", "", "AssetsPackage/UI/Common/bell\\x07.txt", "control character U+0007"},
      {"an escape sequence", "UI/Common/\x1b[2Jclear.txt", "", "AssetsPackage/UI/Common/\\x1b[2Jclear.txt",
       "control character U+001B"},
      {"a C1 control character", "UI/Common/next\xc2\x85line.txt", "", "next", "control character U+0085"},
      {"a backslash", "UI/Common/a\\b.txt", "", "AssetsPackage/UI/Common/a\\b.txt", "holds '\\'"},
      {"a colon", "UI/Common/c:d.txt", "", "AssetsPackage/UI/Common/c:d.txt", "holds ':'"},
      {"not UTF-8", "UI/Common/\xff\xfe.txt", "", "AssetsPackage/UI/Common/", "not valid UTF-8"},
      {"a folder of spaces", "UI/   /x.txt", "", "AssetsPackage/UI/   /x.txt", "made only of dots and spaces"},
      {"a bundle name of dots", "", R"({"folders": {"UI/Common": "ui/.../common.assetbundle"}})", "bundles.json",
       "made only of dots and spaces"},
      {"a bundle name with a comma", "", R"({"folders": {"UI/Common": "ui/a,b.assetbundle"}})", "bundles.json",
       "holds ','"},
      {"a bundle name with a control character", "", "{\"folders\": {\"UI/Common\": \"ui/\\u0001.assetbundle\"}}",
       "bundles.json", "control character U+0001"},
      {"a bundle name taken by the launcher's mark", "", R"({"folders": {"UI/Common": "update_incomplete.bytes"}})",
       "bundles.json", "taken by a file"},
  };
  const fs::path out = dir_ / "out";
  ASSERT_TRUE(PackWithin(IRONVALE_TEST_CONTENT, out).Ok());
  const std::string before = AllOutput(out);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fs::path content = CopyContent();
    if (!r.asset.empty()) {
      fs::create_directories((content / "AssetsPackage" / r.asset).parent_path());
      std::ofstream(content / "AssetsPackage" / r.asset) << "x";
    }
    if (!r.layout.empty()) std::ofstream(content / "bundles.json", std::ios::trunc) << r.layout;
    packer::PackResult result = PackWithin(content, out);
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find(r.file), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(r.reason), std::string::npos) << result.error;
    for (char c : result.error) EXPECT_FALSE(uint8_t(c) < 0x20 || c == 0x7f) << "a control character reached the message";
    EXPECT_EQ(AllOutput(out), before) << "the output changed";
  }

  fs::path content = CopyContent();
  fs::create_directories(content / "AssetsPackage/UI/Tank #2 Ü");
  std::ofstream(content / "AssetsPackage/UI/Tank #2 Ü/Über Hull #1.mat") << "{}";
  packer::PackResult r = PackWithin(content, out);
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_NE(std::find(r.bundleNames.begin(), r.bundleNames.end(), "ui/tank#2Ü.assetbundle"), r.bundleNames.end());
  auto bundle = engine::AssetBundle::LoadFromFile(out / "AssetBundles/ui/tank#2Ü.assetbundle");
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->Contains("Assets/AssetsPackage/UI/Tank #2 Ü/Über Hull #1.mat"));
}

}  // namespace
