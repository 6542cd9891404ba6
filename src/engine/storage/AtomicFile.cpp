/*
 * Writes a file under a temporary name with POSIX calls and moves it into place once it is
 * complete. Open creates the temporary file, Write appends to it, Flush syncs it, and Commit
 * closes it, renames it and syncs the folder; WriteFileAtomically runs that chain in one call. The
 * descriptor carries the state: below zero the writer has ended, and further writes fail. A failed
 * system write or sync ends the writer through Discard.
 */
#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace engine {

namespace {

// Negative lets writes run in full. The limit counts the bytes of each writer separately and is
// read again at each Write.
std::atomic<std::ptrdiff_t> failAfter{-1};
// Atomic, so that two threads opening the same target at once still get different temporary names.
std::atomic<uint64_t> writers{0};

// The temporary files of unfinished writes are "<name>.~<process>-<writer>.tmp".
constexpr std::string_view kTempMark = ".~";
constexpr std::string_view kTempEnd = ".tmp";

// The system's own reason, as the callers' messages have always shown it.
Status Errno() { return Status::Fail(std::strerror(errno)); }

// The system may take fewer bytes than offered, so the loop moves on by what was taken: of 100
// bytes with 60 taken, the next call offers the remaining 40. A call interrupted by a signal is
// repeated.
Status WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno();
    }
    data += n;
    size -= size_t(n);
  }
  return {};
}

}  // namespace

namespace testing_hooks {
void SetAtomicWriteFailAfter(std::ptrdiff_t bytes) { failAfter.store(bytes); }
}  // namespace testing_hooks

Result<AtomicFile> AtomicFile::Open(std::filesystem::path target) {
  AtomicFile f;
  f.temp_ = target;
  // For target "a.json", process 42 and writer 3 this gives "a.json.~42-3.tmp". Staying in the
  // target's folder keeps the later rename within one file system.
  f.temp_ += fmt::format("{}{}-{}{}", kTempMark, ::getpid(), ++writers, kTempEnd);
  f.target_ = std::move(target);
  // Unique within the process; a file of that name can only be left by a process of
  // the same id that died mid-write, and is taken over.
  f.fd_ = ::open(f.temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (f.fd_ < 0) return Errno();
  return f;
}

// The source's descriptor becomes -1, so its destructor leaves the temporary file to the new
// owner.
AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      written_(other.written_),
      flushed_(other.flushed_),
      interrupted_(other.interrupted_) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    // Ends the write held so far; overwriting the fields first would lose its descriptor and leave
    // its temporary file behind.
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    written_ = other.written_;
    flushed_ = other.flushed_;
    interrupted_ = other.interrupted_;
  }
  return *this;
}

AtomicFile::~AtomicFile() { Discard(); }

// Does nothing once the descriptor is -1, which is how a committed or moved-from writer passes
// through its destructor without removing anything.
void AtomicFile::Discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  if (!interrupted_) ::unlink(temp_.c_str());
}

Status AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0 || flushed_) return Status::Fail("the write has ended");
  const std::ptrdiff_t limit = failAfter.load();
  // With a limit of 10, 8 bytes written and 5 more offered, 13 exceeds 10, so 2 bytes go out
  // before the failure.
  if (limit >= 0 && written_ + bytes.size() > size_t(limit)) {
    // As a crash would leave it: the first bytes in the temporary file, nothing renamed.
    if (size_t(limit) > written_) (void)WriteAll(fd_, bytes.data(), size_t(limit) - written_);
    interrupted_ = true;
    Discard();
    return Status::Fail("write interrupted");
  }
  Status s = WriteAll(fd_, bytes.data(), bytes.size());
  if (!s) {
    Discard();
    return s;
  }
  written_ += bytes.size();
  return {};
}

Status AtomicFile::Flush() {
  if (fd_ < 0) return Status::Fail("the write has ended");
  if (flushed_) return {};
  if (::fsync(fd_) != 0) {
    Status s = Errno();
    Discard();
    return s;
  }
  flushed_ = true;
  return {};
}

Status AtomicFile::Commit() {
  if (Status s = Flush(); !s) return s;
  // Taking the descriptor out first turns the destructor's Discard into a no-op, so the error
  // paths below must remove the temporary file themselves.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    Status s = Errno();
    ::unlink(temp_.c_str());
    return s;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    Status s = Errno();
    ::unlink(temp_.c_str());
    return s;
  }
  // A bare file name has no parent path, so the current folder is flushed instead.
  std::filesystem::path folder = target_.parent_path();
  return FlushFolder(folder.empty() ? std::filesystem::path(".") : folder);
}

Status WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  Result<AtomicFile> f = AtomicFile::Open(target);
  if (!f) return f.ToStatus();
  if (Status s = f->Write(bytes); !s) return s;
  return f->Commit();
}

Status FlushFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Errno();
  Status s;
  // EINVAL and ENOTSUP are how a file system says it cannot sync a folder; other errors are
  // reported.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) s = Errno();
  ::close(fd);
  return s;
}

// Both marks are needed: "a.json.~42-3.tmp" matches, "a.tmp" does not. A write still in progress
// matches too, since only the name is looked at.
bool IsUnfinishedWrite(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  return name.ends_with(kTempEnd) && name.find(kTempMark) != std::string::npos;
}

Result<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Errno();
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return Errno();
  return std::move(ss).str();
}

}  // namespace engine
