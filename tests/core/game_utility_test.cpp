/*
 * Runs the file helpers of GameUtility on real files in a test folder and checks the result, the
 * disk and the error log together. The Safe functions turn a failure into false or an empty
 * optional; a missing file or empty path adds no log line, while a refusal by the system adds one
 * with its reason. To provoke such refusals, the tests switch to an unprivileged user, lower the
 * process's file-size limit or use a path that runs through a plain file. Process-wide changes are
 * undone before the results are checked.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "core/GameUtility.h"
#include "support/HostFixture.h"
#include "support/Unprivileged.h"

using core::GameUtility;
using services::Logger;

namespace fs = std::filesystem;
using testsupport::MessageOf;

namespace {

class GameUtilityTest : public testsupport::HostTest {
 protected:
  // The whole test folder is the data folder here.
  GameUtilityTest() { E().MutableSettings().SetPersistentDir(dir_.Path()); }
  std::string P(const std::string& rel) const { return (dir_.Path() / rel).string(); }
  std::string Error() const { return MessageOf(LastError()); }
  // Zero here is how the tests prove that a failure was silent, as a false result alone does not
  // tell.
  size_t Errors() const { return Logger::PendingErrors().size(); }
};

TEST_F(GameUtilityTest, WritesMakeMissingFoldersAndReplaceReadOnlyFiles) {
  std::string file = P("a/b/c/notes.txt");
  EXPECT_TRUE(GameUtility::SafeWriteAllText(file, "first"));
  EXPECT_EQ(dir_.Read("a/b/c/notes.txt"), "first");
  fs::permissions(file, fs::perms::owner_read);  // read-only
  EXPECT_TRUE(GameUtility::SafeWriteAllText(file, "second"));
  EXPECT_EQ(dir_.Read("a/b/c/notes.txt"), "second");
  EXPECT_TRUE(GameUtility::SafeWriteAllBytes(P("bin/x.bytes"), {0, 1, 255}));
  EXPECT_EQ(GameUtility::SafeReadAllBytes(P("bin/x.bytes")), (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_TRUE(GameUtility::SafeWriteAllLines(P("l.txt"), {"one", "", "three"}));
  // Every line gets its own line feed, the last one included, and the empty line in the middle is
  // kept.
  EXPECT_EQ(dir_.Read("l.txt"), "one\n\nthree\n");
  EXPECT_FALSE(GameUtility::SafeWriteAllText("", "x")) << "an empty path";
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(GameUtilityTest, ReadsGiveNothingSilentlyForMissingFiles) {
  EXPECT_EQ(GameUtility::SafeReadAllText(P("none.txt")), std::nullopt);
  EXPECT_EQ(GameUtility::SafeReadAllBytes(P("none/at/all")), std::nullopt);
  EXPECT_EQ(GameUtility::SafeReadAllLines(""), std::nullopt);
  EXPECT_EQ(Errors(), 0u);
  // The bytes EF BB BF are the UTF-8 byte-order mark. A hex escape takes in all hex digits that
  // follow, so the text after it must not begin with 0-9 or a-f; the o of "one" ends it.
  dir_.Write("crlf.txt", "\xEF\xBB\xBFone\r\ntwo\rthree\nfour");
  // A carriage return with a line feed counts as one break, so no empty line appears between "one"
  // and "two".
  EXPECT_EQ(GameUtility::SafeReadAllLines(P("crlf.txt")), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(GameUtility::SafeReadAllText(P("crlf.txt")), "one\r\ntwo\rthree\nfour") << "the byte-order mark goes";
}

TEST_F(GameUtilityTest, DeletesClearsAndRenames) {
  dir_.Write("tree/x.txt", "x");
  dir_.Write("tree/sub/y.txt", "y");
  fs::permissions(P("tree/sub/y.txt"), fs::perms::owner_read);
  // Clearing empties the folder but keeps it, removes the read-only file in sub as well, and
  // creates a folder that does not exist yet.
  EXPECT_TRUE(GameUtility::SafeClearDir(P("tree")));
  EXPECT_TRUE(fs::is_directory(P("tree")));
  EXPECT_TRUE(fs::is_empty(P("tree")));
  EXPECT_TRUE(GameUtility::SafeClearDir(P("fresh/new")));
  EXPECT_TRUE(fs::is_directory(P("fresh/new")));
  EXPECT_TRUE(GameUtility::SafeDeleteDir(P("tree")));
  EXPECT_FALSE(fs::exists(P("tree")));
  EXPECT_TRUE(GameUtility::SafeDeleteDir(P("tree"))) << "a missing folder";
  EXPECT_TRUE(GameUtility::SafeDeleteDir(""));
  EXPECT_TRUE(GameUtility::SafeDeleteFile(P("nothing.txt")));

  dir_.Write("src.txt", "new");
  dir_.Write("dst.txt", "old");
  EXPECT_TRUE(GameUtility::SafeRenameFile(P("src.txt"), P("dst.txt")));
  EXPECT_EQ(dir_.Read("dst.txt"), "new");
  EXPECT_FALSE(fs::exists(P("src.txt")));
  // A missing source counts as success for a rename, but an empty source path fails, and so does
  // copying a missing file further down; none of them is logged.
  EXPECT_TRUE(GameUtility::SafeRenameFile(P("src.txt"), P("dst.txt"))) << "a missing source changes nothing";
  EXPECT_EQ(dir_.Read("dst.txt"), "new");
  EXPECT_FALSE(GameUtility::SafeRenameFile("", P("dst.txt")));

  EXPECT_TRUE(GameUtility::SafeCopyFile(P("dst.txt"), P("copies/deep/c.txt")));
  EXPECT_EQ(dir_.Read("copies/deep/c.txt"), "new");
  EXPECT_FALSE(GameUtility::SafeCopyFile(P("missing.txt"), P("c2.txt")));
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(GameUtilityTest, DeleteDirectoryRemovesLinksWithoutFollowingThem) {
  dir_.Write("outside/keep.txt", "keep");
  dir_.Write("victim/a.txt", "a");
  // The link points outside the deleted tree, so a delete that followed it would remove keep.txt.
  fs::create_directory_symlink(P("outside"), P("victim/link"));
  GameUtility::DeleteDirectory(P("victim"));
  EXPECT_FALSE(fs::exists(P("victim")));
  EXPECT_EQ(dir_.Read("outside/keep.txt"), "keep");
  EXPECT_THROW(GameUtility::DeleteDirectory(P("victim")), fs::filesystem_error) << "failures pass to the caller";
}

// Every Safe operation against a location it may not change: its failure result, after
// its own log line.
TEST_F(GameUtilityTest, UnwritableFolderGivesEachOperationsFailureAndLogLine) {
  // Root sets up the files and a second user then fails on them. Permission bits do not stop root,
  // so the operations could not be refused without the switch.
  if (!testsupport::Unprivileged::IsRoot()) GTEST_SKIP() << "the table needs files owned by another user (run as root)";
  fs::permissions(dir_.Path(), fs::perms::all);
  dir_.Write("locked/file.txt", "locked");
  dir_.Write("locked/sub/inner.txt", "inner");
  dir_.Write("open/src.txt", "src");
  fs::permissions(P("open"), fs::perms::all);
  fs::permissions(P("open/src.txt"), fs::perms::all);
  fs::permissions(P("locked/file.txt"), fs::perms::none);  // unreadable too
  // Read and execute without write lets others list and enter the folder but not add, remove or
  // rename entries in it. That makes deleting file.txt fail, whatever the file's own bits are.
  fs::permissions(P("locked"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::string locked = P("locked"), file = P("locked/file.txt"), src = P("open/src.txt");
  // columns: operation, its failure result, expected log line
  struct Case {
    // Returns true when the operation failed, hence the negation in each row. The log texts are
    // matched exactly: the delete and rename lines say "with err:", the others "with err =".
    std::function<bool()> op;
    std::string line;
  } cases[] = {
      {[&] { return !GameUtility::SafeWriteAllBytes(locked + "/new.bytes", {1}); },
       "SafeWriteAllBytes failed! path = " + locked + "/new.bytes with err = Permission denied"},
      {[&] { return !GameUtility::SafeWriteAllLines(locked + "/new.txt", {"a"}); },
       "SafeWriteAllLines failed! path = " + locked + "/new.txt with err = Permission denied"},
      {[&] { return !GameUtility::SafeWriteAllText(file, "x"); },
       "SafeWriteAllText failed! path = " + file + " with err = Permission denied"},
      {[&] { return !GameUtility::SafeReadAllBytes(file); },
       "SafeReadAllBytes failed! path = " + file + " with err = Permission denied"},
      {[&] { return !GameUtility::SafeReadAllLines(file); },
       "SafeReadAllLines failed! path = " + file + " with err = Permission denied"},
      {[&] { return !GameUtility::SafeReadAllText(file); },
       "SafeReadAllText failed! path = " + file + " with err = Permission denied"},
      {[&] { return !GameUtility::SafeClearDir(locked + "/sub"); },
       "SafeClearDir failed! path = " + locked + "/sub with err = Permission denied"},
      {[&] { return !GameUtility::SafeDeleteDir(locked + "/sub"); },
       "SafeDeleteDir failed! path = " + locked + "/sub with err: Permission denied"},
      {[&] { return !GameUtility::SafeDeleteFile(file); },
       "SafeDeleteFile failed! path = " + file + " with err: Permission denied"},
      {[&] { return !GameUtility::SafeRenameFile(src, locked + "/moved.txt"); },
       "SafeRenameFile failed! path = " + src + " with err: Permission denied"},
      {[&] { return !GameUtility::SafeCopyFile(src, locked + "/copy.txt"); },
       "SafeCopyFile failed! formFile = " + src + ", toFile = " + locked + "/copy.txt, with err = Permission denied"},
  };
  for (Case& c : cases) {
    bool failed;
    {
      // The switch is confined to this inner block, so the checks after it run once the object is
      // gone.
      testsupport::Unprivileged nobody;
      ASSERT_TRUE(nobody.Active()) << "cannot switch to an unprivileged user";
      failed = c.op();
    }
    EXPECT_TRUE(failed) << c.line;
    EXPECT_EQ(Error(), c.line);
  }
  // One line for each operation: with the text check in the loop, this rules out extra lines
  // logged before the expected one.
  EXPECT_EQ(Errors(), std::size(cases));
  EXPECT_TRUE(fs::exists(P("open/src.txt"))) << "the failed rename left the source";
}

TEST_F(GameUtilityTest, AFullLocationFailsWritesAndCopies) {
  // The file-size limit stands in for a full disk: writes past it fail with EFBIG.
  dir_.Write("big.bin", std::string(8192, 'x'));
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the write
  // fail with an error code instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
  // limit again. Both the 8192-byte write and the copy pass 4096; big.bin had to be written before
  // this.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool wrote = GameUtility::SafeWriteAllBytes(P("out/big.bytes"), std::vector<uint8_t>(8192, 7));
  std::string writeLine = Error();
  bool copied = GameUtility::SafeCopyFile(P("big.bin"), P("out/copy.bin"));
  std::string copyLine = Error();
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Limit and handler are restored before any check, as a failed check may end in output to a
  // file, which the limit would also hit. That is why the results and log lines were kept in
  // variables.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(wrote);
  EXPECT_EQ(writeLine, "SafeWriteAllBytes failed! path = " + P("out/big.bytes") + " with err = File too large");
  EXPECT_FALSE(copied);
  EXPECT_EQ(copyLine, "SafeCopyFile failed! formFile = " + P("big.bin") + ", toFile = " + P("out/copy.bin") +
                          ", with err = File too large");
  EXPECT_FALSE(fs::exists(P("out/big.bytes"))) << "no half-written file under the target's name";
}

TEST_F(GameUtilityTest, APathThroughAFileFailsWithItsReason) {
  dir_.Write("plain.txt", "p");
  EXPECT_FALSE(GameUtility::SafeWriteAllText(P("plain.txt/x.txt"), "x"));
  EXPECT_EQ(Error(), "SafeWriteAllText failed! path = " + P("plain.txt/x.txt") + " with err = Not a directory");
  // The folder itself can be opened for reading on Linux, but reading from it gives "Is a
  // directory".
  EXPECT_FALSE(GameUtility::SafeReadAllText(P(".")));  // a folder is not a file
  EXPECT_EQ(Error(), "SafeReadAllText failed! path = " + P(".") + " with err = Is a directory");
}

TEST_F(GameUtilityTest, PathHelpers) {
  // columns: path, extension
  std::pair<const char*, const char*> ext[] = {
      {"a/b/Tank.PNG", ".png"}, {"x.tar.GZ", ".gz"}, {"noext", ""}, {"dir.d/file", ""}, {"end.", ""}, {"C:\\a.b\\c", ""}};
  // The extension is lower-cased, keeps its dot and comes from the last dot of the last path part:
  // x.tar.GZ gives .gz. A dot in a folder name does not count, with either slash, and a trailing
  // dot gives nothing.
  for (auto& [path, e] : ext) EXPECT_EQ(GameUtility::GetFileExtension(path), e) << path;
  EXPECT_EQ(GameUtility::NormalizePath("C:\\game\\Assets\\x.png"), "C:/game/Assets/x.png");
  // For a file path only the parent folders are made, not the file; the directory version below
  // creates the whole path.
  GameUtility::CheckFileAndCreateDirWhenNeeded(P("made/for/file.txt"));
  EXPECT_TRUE(fs::is_directory(P("made/for")));
  EXPECT_FALSE(fs::exists(P("made/for/file.txt")));
  GameUtility::CheckDirAndCreateWhenNeeded(P("made/dir"));
  EXPECT_TRUE(fs::is_directory(P("made/dir")));
}

}  // namespace
