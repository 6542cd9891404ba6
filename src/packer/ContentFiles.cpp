/*
 * Lists the files of a content folder, resolves single ones, and reads their bytes. Walker goes
 * down the real folders while carrying along the path the content shows, and sends symbolic links
 * through Follow, which checks their target before it is listed or entered. Something that cannot
 * be packed does not end a listing: it becomes an entry with a problem and no source, and the
 * caller decides. ReadContentFile checks the file again when it opens it, since it may have
 * changed after the listing.
 */
#include "packer/ContentFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace packer {

namespace fs = std::filesystem;

namespace {

std::string SpecialKind(fs::file_type type) {
  switch (type) {
    case fs::file_type::fifo: return "a fifo";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    default: return "not a regular file";
  }
}

std::string Special(fs::file_type type) {
  return fmt::format("is {} (a special file), not an asset: only regular files are packed", SpecialKind(type));
}

// canonical resolves every link and needs an existing path, so a missing folder is reported
// through ec.
fs::path Real(const fs::path& p, std::error_code& ec) { return fs::canonical(fs::absolute(p, ec), ec); }

struct Walker {
  fs::path content;             // the content folder, real
  std::vector<fs::path> stack;  // the real folders being listed, outermost first
  std::vector<ContentFile> out;

  void Add(const fs::path& file, fs::path source, const std::string& relative, std::string problem = {}) {
    out.push_back(ContentFile{file, std::move(source), relative, std::move(problem)});
  }

  // `shown` is the folder as the content names it, `real` where it is.
  void Walk(const fs::path& shown, const fs::path& real, const std::string& relative) {
    // Held only while this folder is being listed, so Follow sees just the folders that hold a
    // link. A folder reached by two separate links is therefore no loop and is listed under both
    // paths.
    stack.push_back(real);
    std::error_code ec;
    // The listing is read to its end before a subfolder is entered, so no directory stays open
    // while the walk goes deeper.
    std::vector<fs::directory_entry> entries;
    for (auto it = fs::directory_iterator(real, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      entries.push_back(*it);
    }
    if (ec) Add(shown, {}, relative, fmt::format("cannot be listed ({})", ec.message()));
    for (const fs::directory_entry& entry : entries) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".")) continue;  // hidden
      const fs::path file = shown / name;
      const std::string rel = relative.empty() ? name : relative + "/" + name;
      // Looks at the entry itself, not at a link's target, so that links are told apart and go
      // through the checks in Follow.
      const fs::file_status own = entry.symlink_status(ec);
      if (ec) {
        Add(file, {}, rel, fmt::format("cannot be read ({})", ec.message()));
      } else if (fs::is_symlink(own)) {
        Follow(file, entry.path(), rel);
      } else if (fs::is_directory(own)) {
        // `real` is canonical and this entry is no link, so entry.path() is canonical too; the
        // search of the stack in Follow relies on that.
        Walk(file, entry.path(), rel);
      } else if (fs::is_regular_file(own)) {
        Add(file, entry.path(), rel);
      } else {
        Add(file, {}, rel, Special(own.type()));
      }
    }
    stack.pop_back();
  }

  void Follow(const fs::path& file, const fs::path& link, const std::string& rel) {
    std::error_code ec;
    const fs::path target = fs::canonical(link, ec);
    if (ec) {
      Add(file, {}, rel, "cannot be read (a symbolic link to nothing that exists)");
      return;
    }
    if (!IsInside(target, content)) {
      Add(file, {}, rel,
          fmt::format("is a symbolic link to {}, outside the content folder {}: links are followed only inside it",
                      target.string(), content.string()));
      return;
    }
    const fs::file_status st = fs::status(target, ec);
    if (ec) {
      Add(file, {}, rel, fmt::format("cannot be read ({})", ec.message()));
    } else if (fs::is_directory(st)) {
      // Without this the walk would not end: a link UI/Back that leads to UI is met while UI is on
      // the stack, and is reported instead of entered.
      if (std::find(stack.begin(), stack.end(), target) != stack.end()) {
        Add(file, {}, rel, fmt::format("is a symbolic link to {}, a folder that holds the link (a loop)", target.string()));
        return;
      }
      // The files below keep the link's path as their name and the target's path as their source.
      Walk(file, target, rel);
    } else if (fs::is_regular_file(st)) {
      Add(file, target, rel);
    } else {
      Add(file, {}, rel, fmt::format("is a symbolic link to {}, which {}", target.string(), Special(st.type())));
    }
  }
};

}  // namespace

// Compares whole components, so "/a/bc" is not inside "/a/b", while "/a/b" is inside itself and
// inside "/a/b/", whose last component is empty.
bool IsInside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin(), o = outer.begin();
  for (; o != outer.end(); ++i, ++o) {
    if (o->empty() && std::next(o) == outer.end()) break;  // trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

std::vector<ContentFile> ListContentFiles(const fs::path& contentRoot, const fs::path& folder) {
  Walker w;
  std::error_code ec;
  w.content = Real(contentRoot, ec);
  if (ec) {
    w.Add(contentRoot, {}, "", fmt::format("cannot be read ({})", ec.message()));
    return w.out;
  }
  const fs::path real = Real(folder, ec);
  if (ec) {
    w.Add(folder, {}, "", fmt::format("cannot be read ({})", ec.message()));
  } else if (!IsInside(real, w.content)) {
    w.Add(folder, {}, "", fmt::format("leads to {}, outside the content folder {}", real.string(), w.content.string()));
  } else {
    w.Walk(folder, real, "");
  }
  // A directory gives its entries in no set order; sorting makes the result the same from run to
  // run.
  std::stable_sort(w.out.begin(), w.out.end(), [](const ContentFile& a, const ContentFile& b) { return a.relative < b.relative; });
  return w.out;
}

ContentFile ResolveContentFile(const fs::path& contentRoot, const fs::path& file) {
  ContentFile f{file, {}, file.filename().string(), {}};
  std::error_code ec;
  // Looks at the link itself, so a link to nothing is not taken for a missing file: it exists here
  // and then fails in canonical, which gives it a problem.
  const fs::file_status own = fs::symlink_status(file, ec);
  if (ec || !fs::exists(own)) return f;  // missing
  const fs::path content = Real(contentRoot, ec);
  const fs::path target = ec ? fs::path() : fs::canonical(file, ec);
  if (ec) {
    f.problem = "cannot be read (a symbolic link to nothing that exists)";
  } else if (!IsInside(target, content)) {
    f.problem = fmt::format("is a symbolic link to {}, outside the content folder {}: links are followed only inside it",
                            target.string(), content.string());
  } else if (const fs::file_status st = fs::status(target, ec); ec || !fs::is_regular_file(st)) {
    f.problem = ec ? fmt::format("cannot be read ({})", ec.message()) : Special(st.type());
  } else {
    f.source = target;
  }
  return f;
}

engine::Result<std::string> ReadContentFile(const ContentFile& file) {
  if (!file.problem.empty()) return engine::Status::Fail(file.problem);
  // Not through a link, not waiting for a writer: a file swapped for a link or a fifo
  // since it was listed is refused here.
  const int fd = ::open(file.source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    return engine::Status::Fail(errno == ELOOP ? "cannot be read (it became a symbolic link while packing)"
                                               : fmt::format("cannot be read ({})", std::strerror(errno)));
  }
  // The open descriptor is tested, not the path, so the file tested is the file read. A fifo,
  // which O_NONBLOCK lets open at once, is turned away here.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return engine::Status::Fail("cannot be read (not a regular file)");
  }
  std::string bytes;
  // The size is only a hint for the allocation; the loop reads until the end of the file, wherever
  // that is by then.
  bytes.reserve(size_t(st.st_size));
  char buffer[64 * 1024];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The message is made before close, which may change errno.
      engine::Status failed = engine::Status::Fail(fmt::format("cannot be read ({})", std::strerror(errno)));
      ::close(fd);
      return failed;
    }
    if (n == 0) break;
    bytes.append(buffer, size_t(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace packer
