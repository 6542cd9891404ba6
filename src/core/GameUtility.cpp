/*
 * Reads, writes, moves and deletes files for scripts and engine code, confined to the running
 * engine's folders. The Safe operations run their work as a lambda inside Guard: helpers throw,
 * Guard catches, and a second lambda logs the reason and picks the failure result. The path check
 * comes first in that work, before the disk is touched. The operations that raise use Refuse for
 * the same check and let file-system exceptions through. Safe operations may call the raising ones
 * or each other, since Guard catches what escapes.
 */
#include "core/GameUtility.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/ConfinedPath.h"
#include "services/Logger.h"

using services::Logger;

namespace fs = std::filesystem;

namespace core {

namespace {

// A failure with its reason, for the operation's log line.
struct Failure {
  // Failure does not derive from std::exception, so it needs its own catch clause. Code that calls
  // the helpers outside Guard must translate it, as Refuse does.
  std::string reason;
};

[[noreturn]] void Fail(const std::error_code& ec) { throw Failure{ec.message()}; }
// Call this directly after the failed system call, before another call can change errno.
[[noreturn]] void FailErrno() { throw Failure{std::strerror(errno)}; }

// For file-system errors only the system's message is taken: what() may also carry the paths,
// which the log line already names.
std::string Reason(const std::exception& e) {
  if (auto* fe = dynamic_cast<const fs::filesystem_error*>(&e)) return fe->code().message();
  return e.what();
}

// Runs `body`; on any failure logs `message` (filled with the paths and the reason).
template <class Body, class OnFail>
auto Guard(Body&& body, OnFail&& onFail) -> decltype(body()) {
  // The return type is that of `body`, so `onFail` must give a value that converts to it. An
  // exception thrown by `onFail` itself is not caught here.
  try {
    return body();
  } catch (const Failure& f) {
    return onFail(f.reason);
  } catch (const std::exception& e) {
    return onFail(Reason(e));
  } catch (...) {
    return onFail("unknown failure");
  }
}

// The files of the running engine: read and write inside its data folder, read inside
// its package folder. Scripts and servers name paths too, so nothing else is touched;
// a path elsewhere fails the operation with this reason.
void CheckInside(const std::string& path, bool write) {
  // Without a running engine there are no settings to name the permitted folders, so the operation
  // fails rather than going ahead unconfined.
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine) throw Failure{"no engine runs, so no folder is open to file operations"};
  const engine::Settings& s = engine->GetSettings();
  const fs::path p(path);
  // A relative path is refused before confinement, since its meaning would depend on the working
  // directory. An empty result from ConfinePath means the path is refused; `write` leaves only the
  // data folder open.
  if (!p.is_absolute() ||
      engine::ConfinePath({.writable = {s.PersistentDir()}, .readable = {s.PackageDir()}}, p, write).empty()) {
    throw Failure{write ? "outside the data folder" : "outside the data and package folders"};
  }
}

// Adds owner read and write and keeps the other bits. Errors are dropped on purpose, as the
// operation that follows reports what still fails. It follows symbolic links, so callers that mean
// the link itself must test for one first.
void ClearAttributes(const fs::path& p) {
  std::error_code ec;
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
}

// Follows links: a link to a file counts as a file, a dangling link does not. A status that cannot
// be read also gives false instead of throwing.
bool IsFile(const fs::path& p) {
  std::error_code ec;
  fs::file_status st = fs::status(p, ec);
  return fs::exists(st) && !fs::is_directory(st);
}

// An error from is_directory does not matter here, because create_directories sets `ec` anew and
// only that outcome is judged.
void CreateParent(const fs::path& file) {
  fs::path parent = file.parent_path();
  std::error_code ec;
  if (parent.empty() || fs::is_directory(parent, ec)) return;
  fs::create_directories(parent, ec);
  if (ec) Fail(ec);
}

void Write(const std::string& outFile, std::string_view bytes) {
  // Checked before CreateParent, so a refused path leaves no new folders behind.
  CheckInside(outFile, true);
  fs::path p(outFile);
  CreateParent(p);
  if (IsFile(p)) ClearAttributes(p);
  if (engine::Status s = engine::WriteFileAtomically(p, bytes); !s) throw Failure{s.Error()};
}

// The callers have already checked the path's place and existence. Throws Failure, and closes the
// descriptor on each way out after a successful open.
std::string Read(const std::string& inFile) {
  ClearAttributes(inFile);
  int fd = ::open(inFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailErrno();
  struct stat st {};
  // Opening a folder read-only succeeds on POSIX systems, so it is caught here and reported as
  // EISDIR. The other case is a failed fstat, whose errno is kept before close can overwrite it.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    throw Failure{std::strerror(err)};
  }
  std::string out;
  // The size is only a hint for the reservation. The loop reads until the end of the file, so a
  // file that grows meanwhile or reports size 0 is still read in full.
  if (st.st_size > 0) out.reserve(size_t(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the read before it delivered data; this is no failure, so it is tried
      // again.
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      throw Failure{std::strerror(err)};
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return out;
}

// Follows links, so a link whose target is gone counts as missing.
bool Missing(const std::string& path) {
  std::error_code ec;
  return path.empty() || !fs::exists(fs::path(path), ec);
}

// Drops one UTF-8 byte order mark at the very start. Only the text and line readers use it;
// SafeReadAllBytes hands the mark on.
std::string StripBom(std::string text) {
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

// Accepts \n, \r and \r\n as line ends. "a\r\n\nb" gives "a", "" and "b": the \r\n is skipped as
// one break, and the second \n ends an empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0, i = 0;
  while (i < text.size()) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Text after the last break is a line of its own, but a closing break adds no empty one: "a\n"
  // gives one line, and empty text gives none.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Removes a file or a link, clearing a file's attributes first.
void RemoveEntry(const fs::path& p) {
  // Changing permissions follows a link and would alter the file it points to, so links are left
  // out.
  if (!fs::is_symlink(fs::symlink_status(p))) ClearAttributes(p);
  fs::remove(p);
}

// Throws when the folder is missing or an entry cannot be removed; what was deleted up to then
// stays deleted.
void DeleteTree(const fs::path& dir) {
  if (fs::is_symlink(fs::symlink_status(dir))) {
    fs::remove(dir);  // the link, never what it points to
    return;
  }
  ClearAttributes(dir);  // a read-only folder cannot lose its entries
  // The entries are collected first, so nothing is removed while the iterator is still walking the
  // folder.
  std::vector<fs::path> files, folders;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    // is_directory follows links, so the second test is what keeps a linked folder from being
    // entered; the link is removed among the files instead.
    if (entry.is_directory() && !entry.is_symlink()) {
      folders.push_back(entry.path());
    } else {
      files.push_back(entry.path());
    }
  }
  for (const fs::path& f : files) RemoveEntry(f);
  for (const fs::path& d : folders) DeleteTree(d);
  // fs::remove takes only an empty folder, hence its place after the files and subfolders.
  fs::remove(dir);
}

// For the operations whose failures are errors: a path outside the data folder raises.
void Refuse(const std::string& path) {
  // Failure is private to this file and no std::exception, so it is turned into one that callers
  // can catch, with the path in front.
  try {
    CheckInside(path, true);
  } catch (const Failure& f) {
    throw std::runtime_error(path + ": " + f.reason);
  }
}

// Looks at the entry itself: a link to a folder is not a folder here, unlike with
// fs::is_directory.
bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(p, ec));
}

bool IsLink(const fs::path& p) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(p, ec));
}

// Copies through the atomic writer: a failed copy leaves the target as it was.
void Copy(const fs::path& from, const fs::path& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) FailErrno();
  // Closes the source before throwing. The reason arrives as a finished string, so close cannot
  // change the errno it was made from.
  auto fail = [in](std::string why) {
    ::close(in);
    throw Failure{std::move(why)};
  };
  engine::Result<engine::AtomicFile> out = engine::AtomicFile::Open(to);
  if (!out) fail(out.Error());
  char buf[65536];
  while (true) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(std::strerror(errno));
    if (n == 0) break;
    if (engine::Status s = out->Write(std::string_view(buf, size_t(n))); !s) fail(s.Error());
  }
  ::close(in);
  // The source is already closed here, so a failed commit throws directly; going through `fail`
  // would close the descriptor twice.
  if (engine::Status s = out->Commit(); !s) throw Failure{s.Error()};
}

// Moves a file; across file systems by copy and delete.
void Move(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  // A rename cannot cross file systems. The source is removed only after Copy has returned, so a
  // failed copy leaves it in place.
  if (ec == std::errc::cross_device_link) {
    Copy(from, to);
    fs::remove(from);
    return;
  }
  if (ec) Fail(ec);
}

}  // namespace

bool GameUtility::SafeWriteAllBytes(const std::string& outFile, const std::vector<uint8_t>& outBytes) {
  HOTFIX_STATIC(SafeWriteAllBytes, outFile, outBytes);
  // An empty path gives false without a log line, as in the other Safe writers.
  if (outFile.empty()) return false;
  return Guard(
      [&] {
        // The view borrows the vector's bytes without copying them, and embedded zero bytes are
        // written like others.
        Write(outFile, std::string_view(reinterpret_cast<const char*>(outBytes.data()), outBytes.size()));
        return true;
      },
      [&](const std::string& err) {
        Logger::LogError("SafeWriteAllBytes failed! path = {0} with err = {1}", outFile, err);
        return false;
      });
}

bool GameUtility::SafeWriteAllLines(const std::string& outFile, const std::vector<std::string>& outLines) {
  HOTFIX_STATIC(SafeWriteAllLines, outFile, outLines);
  if (outFile.empty()) return false;
  return Guard(
      [&] {
        // Each line gets a \n, the last one too, and an empty list writes an empty file. The lines
        // are joined first so that the file is replaced by a single atomic write.
        std::string text;
        for (const std::string& line : outLines) {
          text += line;
          text += '\n';
        }
        Write(outFile, text);
        return true;
      },
      [&](const std::string& err) {
        Logger::LogError("SafeWriteAllLines failed! path = {0} with err = {1}", outFile, err);
        return false;
      });
}

bool GameUtility::SafeWriteAllText(const std::string& outFile, std::string_view text) {
  HOTFIX_STATIC(SafeWriteAllText, outFile, text);
  if (outFile.empty()) return false;
  return Guard(
      [&] {
        Write(outFile, text);
        return true;
      },
      [&](const std::string& err) {
        Logger::LogError("SafeWriteAllText failed! path = {0} with err = {1}", outFile, err);
        return false;
      });
}

std::optional<std::vector<uint8_t>> GameUtility::SafeReadAllBytes(const std::string& inFile) {
  HOTFIX_STATIC(SafeReadAllBytes, inFile);
  if (inFile.empty()) return std::nullopt;
  return Guard(
      [&]() -> std::optional<std::vector<uint8_t>> {
        // This comes before the test for a missing file, so a path outside the folders is logged
        // even when nothing is there. Callers get nullopt for both; an empty file gives an empty
        // vector instead.
        CheckInside(inFile, false);
        if (Missing(inFile)) return std::nullopt;
        std::string bytes = Read(inFile);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
      },
      [&](const std::string& err) -> std::optional<std::vector<uint8_t>> {
        Logger::LogError("SafeReadAllBytes failed! path = {0} with err = {1}", inFile, err);
        return std::nullopt;
      });
}

std::optional<std::vector<std::string>> GameUtility::SafeReadAllLines(const std::string& inFile) {
  HOTFIX_STATIC(SafeReadAllLines, inFile);
  if (inFile.empty()) return std::nullopt;
  return Guard(
      [&]() -> std::optional<std::vector<std::string>> {
        CheckInside(inFile, false);
        if (Missing(inFile)) return std::nullopt;
        // The mark is stripped before splitting, otherwise it would stay as invisible bytes in the
        // first line.
        return SplitLines(StripBom(Read(inFile)));
      },
               [&](const std::string& err) -> std::optional<std::vector<std::string>> {
                 Logger::LogError("SafeReadAllLines failed! path = {0} with err = {1}", inFile, err);
                 return std::nullopt;
               });
}

std::optional<std::string> GameUtility::SafeReadAllText(const std::string& inFile) {
  HOTFIX_STATIC(SafeReadAllText, inFile);
  if (inFile.empty()) return std::nullopt;
  return Guard(
      [&]() -> std::optional<std::string> {
        CheckInside(inFile, false);
        if (Missing(inFile)) return std::nullopt;
        return StripBom(Read(inFile));
      },
               [&](const std::string& err) -> std::optional<std::string> {
                 Logger::LogError("SafeReadAllText failed! path = {0} with err = {1}", inFile, err);
                 return std::nullopt;
               });
}

bool GameUtility::SafeClearDir(const std::string& folderPath) {
  HOTFIX_STATIC(SafeClearDir, folderPath);
  if (folderPath.empty()) return true;
  return Guard(
      [&] {
        CheckInside(folderPath, true);
        // Removes the folder itself along with its contents; the next line creates it again, and
        // also creates one that was missing, with its parents. Exceptions from either call end in
        // Guard.
        if (IsFolder(folderPath)) DeleteDirectory(folderPath);
        fs::create_directories(folderPath);
        return true;
      },
      [&](const std::string& err) {
        Logger::LogError("SafeClearDir failed! path = {0} with err = {1}", folderPath, err);
        return false;
      });
}

bool GameUtility::SafeDeleteDir(const std::string& folderPath) {
  HOTFIX_STATIC(SafeDeleteDir, folderPath);
  if (folderPath.empty()) return true;
  return Guard(
      [&] {
        CheckInside(folderPath, true);
        // The link is tested first because IsFolder is false for links, so a linked folder would
        // otherwise stay. A path that is missing or names a plain file is left alone and still
        // gives true.
        if (IsLink(folderPath) && fs::is_directory(folderPath)) {
          fs::remove(folderPath);  // the link, not what it points to
        } else if (IsFolder(folderPath)) {
          DeleteDirectory(folderPath);
        }
        return true;
      },
      [&](const std::string& err) {
        Logger::LogError("SafeDeleteDir failed! path = {0} with err: {1}", folderPath, err);
        return false;
      });
}

bool GameUtility::SafeDeleteFile(const std::string& filePath) {
  HOTFIX_STATIC(SafeDeleteFile, filePath);
  if (filePath.empty()) return true;
  return Guard(
      [&] {
        CheckInside(filePath, true);
        // IsLink is needed beside IsFile, which is false for a dangling link or a link to a
        // folder. A missing file or a real folder is left as it is and gives true.
        if (IsLink(filePath) || IsFile(filePath)) RemoveEntry(filePath);
        return true;
      },
      [&](const std::string& err) {
        Logger::LogError("SafeDeleteFile failed! path = {0} with err: {1}", filePath, err);
        return false;
      });
}

bool GameUtility::SafeRenameFile(const std::string& sourceFileName, const std::string& destFileName) {
  HOTFIX_STATIC(SafeRenameFile, sourceFileName, destFileName);
  if (sourceFileName.empty()) return false;
  return Guard(
      [&] {
        // The source needs write access too, because a rename takes it out of its folder; a file
        // of the package folder therefore cannot be renamed.
        CheckInside(sourceFileName, true);
        CheckInside(destFileName, true);
        // A missing source counts as success here, whereas SafeCopyFile answers false for it.
        if (!IsFile(sourceFileName)) return true;
        SafeDeleteFile(destFileName);
        ClearAttributes(sourceFileName);
        // No parent folder is created for the destination, so a missing one makes the move fail
        // and be logged.
        Move(sourceFileName, destFileName);
        return true;
      },
      [&](const std::string& err) {
        Logger::LogError("SafeRenameFile failed! path = {0} with err: {1}", sourceFileName, err);
        return false;
      });
}

bool GameUtility::SafeCopyFile(const std::string& fromFile, const std::string& toFile) {
  HOTFIX_STATIC(SafeCopyFile, fromFile, toFile);
  if (fromFile.empty()) return false;
  return Guard(
      [&] {
        // Reading suffices for the source, which lets files of the package folder be copied into
        // the data folder.
        CheckInside(fromFile, false);
        CheckInside(toFile, true);
        // A source that is missing or a folder gives false without a log line.
        if (!IsFile(fromFile)) return false;
        CreateParent(toFile);
        SafeDeleteFile(toFile);
        Copy(fromFile, toFile);
        return true;
      },
      [&](const std::string& err) {
        Logger::LogError("SafeCopyFile failed! formFile = {0}, toFile = {1}, with err = {2}", fromFile, toFile, err);
        return false;
      });
}

void GameUtility::DeleteDirectory(const std::string& dirPath) {
  HOTFIX_STATIC(DeleteDirectory, dirPath);
  // The check covers only the root; the walk below stays inside it because links are removed and
  // not followed.
  Refuse(dirPath);
  DeleteTree(dirPath);
}

void GameUtility::CheckFileAndCreateDirWhenNeeded(const std::string& filePath) {
  HOTFIX_STATIC(CheckFileAndCreateDirWhenNeeded, filePath);
  if (filePath.empty()) return;
  Refuse(filePath);
  fs::path parent = fs::path(filePath).parent_path();
  // The throwing overloads are used on purpose, so that a failure reaches the caller.
  if (!parent.empty() && !fs::is_directory(parent)) fs::create_directories(parent);
}

void GameUtility::CheckDirAndCreateWhenNeeded(const std::string& folderPath) {
  HOTFIX_STATIC(CheckDirAndCreateWhenNeeded, folderPath);
  if (folderPath.empty()) return;
  Refuse(folderPath);
  if (!fs::is_directory(folderPath)) fs::create_directories(folderPath);
}

std::string GameUtility::NormalizePath(std::string path) {
  HOTFIX_STATIC(NormalizePath, path);
  // Works on the by-value copy. Only the separators change; "..", doubled slashes and letter case
  // stay.
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string GameUtility::GetFileExtension(std::string_view path) {
  HOTFIX_STATIC(GetFileExtension, path);
  size_t sep = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  // The dot must belong to the last path part and have text after it: "a.b/c" (dot at 1, separator
  // at 3) and "file." both give nothing. "x.tar.gz" gives ".gz", and ".cfg" gives the whole name.
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep) || dot + 1 == path.size()) return {};
  std::string ext(path.substr(dot));
  // tolower is undefined for negative values, which a plain char can hold for bytes outside ASCII,
  // hence the cast.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

void GameUtility::Bind(engine::reflect::ClassBuilder<GameUtility>& c) {
  c.Doc("Safe file operations: each Safe one logs a failure with its path and reason and reports it as its result "
        "(false or nil), never as an error. Paths are absolute, inside the data folder (read and write) or the package "
        "folder (read only); others fail.");
  c.Static("SafeWriteAllBytes", &GameUtility::SafeWriteAllBytes).Params({"outFile", "outBytes"});
  c.Static("SafeWriteAllLines", &GameUtility::SafeWriteAllLines).Params({"outFile", "outLines"});
  c.Static("SafeWriteAllText", &GameUtility::SafeWriteAllText).Params({"outFile", "text"});
  c.Static("SafeReadAllBytes", &GameUtility::SafeReadAllBytes).Params({"inFile"}).Doc("nil for a missing file (not logged)");
  c.Static("SafeReadAllLines", &GameUtility::SafeReadAllLines).Params({"inFile"}).Doc("nil for a missing file (not logged)");
  c.Static("SafeReadAllText", &GameUtility::SafeReadAllText).Params({"inFile"}).Doc("nil for a missing file (not logged)");
  c.Static("SafeClearDir", &GameUtility::SafeClearDir).Params({"folderPath"});
  c.Static("SafeDeleteDir", &GameUtility::SafeDeleteDir).Params({"folderPath"});
  c.Static("SafeDeleteFile", &GameUtility::SafeDeleteFile).Params({"filePath"});
  c.Static("SafeRenameFile", &GameUtility::SafeRenameFile).Params({"sourceFileName", "destFileName"});
  c.Static("SafeCopyFile", &GameUtility::SafeCopyFile).Params({"fromFile", "toFile"});
  c.Static("DeleteDirectory", &GameUtility::DeleteDirectory).Params({"dirPath"}).Doc("depth first; a failure is an error");
  c.Static("CheckFileAndCreateDirWhenNeeded", &GameUtility::CheckFileAndCreateDirWhenNeeded).Params({"filePath"});
  c.Static("CheckDirAndCreateWhenNeeded", &GameUtility::CheckDirAndCreateWhenNeeded).Params({"folderPath"});
  c.Static("NormalizePath", &GameUtility::NormalizePath).Params({"path"}).Doc("every \\ becomes /");
  c.Static("GetFileExtension", &GameUtility::GetFileExtension).Params({"path"}).Doc("with its dot, in lower case");
}

}  // namespace core
