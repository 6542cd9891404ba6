// The atomic writer on real files: a write replaces the whole target or leaves it as it
// was, whichever way it stops, and leaves no temporary file behind unless the process
// died in the middle.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/storage/AtomicFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::AtomicFile;

// The names in a folder.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicFile, AWriteReplacesTheWholeFileAndLeavesNothingBeside) {
  testsupport::TempDir dir;
  const fs::path target = dir.Write("prefs.json", std::string(10000, 'o'));
  ASSERT_TRUE(engine::WriteFileAtomically(target, "new"));
  EXPECT_EQ(dir.Read("prefs.json"), "new");

  // Piece by piece, the same; nothing shows under the target's name before Commit.
  auto f = AtomicFile::Open(target);
  ASSERT_TRUE(f) << f.Error();
  ASSERT_TRUE(f->Write("first "));
  ASSERT_TRUE(f->Flush());
  EXPECT_FALSE(f->Write("late")) << "nothing is written after the flush";
  EXPECT_EQ(dir.Read("prefs.json"), "new");
  ASSERT_TRUE(f->Commit());
  EXPECT_FALSE(f->Commit()) << "a writer commits once";
  EXPECT_EQ(dir.Read("prefs.json"), "first ");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"prefs.json"});
}

TEST(AtomicFile, AWriteThatStopsMidwayKeepsTheOldFile) {
  // how: stops the write; reason: the failure it reports ("" for none: the writer is
  // dropped before Commit); leftover: a temporary file stays, as a crash leaves it.
  struct Row {
    const char* how;
    std::function<engine::Status(const fs::path&)> write;
    std::string reason;
    bool leftover;
  };
  const std::string big(64 * 1024, 'n');
  const Row rows[] = {
      {"the process dies ten bytes in",
       [&](const fs::path& t) {
         engine::testing_hooks::SetAtomicWriteFailAfter(10);
         engine::Status s = engine::WriteFileAtomically(t, big);
         engine::testing_hooks::SetAtomicWriteFailAfter(-1);
         return s;
       },
       "write interrupted", true},
      {"the disk is full",
       [&](const fs::path& t) {
         // The file-size limit stands in for a full disk: writes past it fail with EFBIG.
         struct rlimit old {};
         ::getrlimit(RLIMIT_FSIZE, &old);
         auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
         struct rlimit small = old;
         small.rlim_cur = 4096;
         ::setrlimit(RLIMIT_FSIZE, &small);
         engine::Status s = engine::WriteFileAtomically(t, big);
         ::setrlimit(RLIMIT_FSIZE, &old);
         std::signal(SIGXFSZ, oldHandler);
         return s;
       },
       "File too large", false},
      {"the writer is dropped before Commit",
       [&](const fs::path& t) {
         auto f = AtomicFile::Open(t);
         EXPECT_TRUE(f && f->Write(big));
         return engine::Status();
       },
       "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    testsupport::TempDir dir;
    const fs::path target = dir.Write("bundle.bytes", "old bundle");
    engine::Status s = row.write(target);
    if (!row.reason.empty()) {
      EXPECT_FALSE(s);
      EXPECT_EQ(s.Error(), row.reason);
    }
    EXPECT_EQ(dir.Read("bundle.bytes"), "old bundle");
    std::vector<std::string> names = Names(dir.Path());
    ASSERT_EQ(names.size(), row.leftover ? 2u : 1u);
    for (const std::string& name : names) EXPECT_EQ(engine::IsUnfinishedWrite(name), name != "bundle.bytes") << name;
  }
}

TEST(AtomicFile, FailuresThatCannotStartOrFinishSayWhyAndTouchNothing) {
  testsupport::TempDir dir;
  auto missing = AtomicFile::Open(dir / "no/such/folder/file");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Error(), "No such file or directory");

  // A folder under the target's name cannot be replaced: the rename fails, the folder
  // stays and the temporary file goes.
  fs::create_directories(dir / "taken/inside");
  engine::Status s = engine::WriteFileAtomically(dir / "taken", "bytes");
  EXPECT_FALSE(s);
  EXPECT_EQ(s.Error(), "Is a directory");
  EXPECT_TRUE(fs::is_directory(dir / "taken/inside"));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"taken"});
}

TEST(AtomicFile, TwoWritersOfOneTargetNeverMix) {
  testsupport::TempDir dir;
  const fs::path target = dir / "file.bytes";
  auto a = AtomicFile::Open(target);
  auto b = AtomicFile::Open(target);
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->Write(std::string(5000, 'a')));
  ASSERT_TRUE(b->Write(std::string(3000, 'b')));
  ASSERT_TRUE(a->Write(std::string(5000, 'a')));
  ASSERT_TRUE(b->Commit());
  EXPECT_EQ(dir.Read("file.bytes"), std::string(3000, 'b'));
  ASSERT_TRUE(a->Commit());
  EXPECT_EQ(dir.Read("file.bytes"), std::string(10000, 'a'));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"file.bytes"});
}

}  // namespace
