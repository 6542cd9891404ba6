#pragma once
// Runs a block as an unprivileged user when the tests run as root, so that permission
// checks apply (root writes into read-only folders). Restores root at the end.
// `Active()` is false when the process is not root or cannot switch; then the
// permissions of the caller's own files apply as they are.

#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

class Unprivileged {
 public:
  static constexpr uid_t kNobody = 65534;

  Unprivileged() {
    if (::geteuid() == 0 && ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0) active_ = true;
  }
  ~Unprivileged() {
    if (active_) {
      [[maybe_unused]] int a = ::seteuid(0);
      [[maybe_unused]] int b = ::setegid(0);
    }
  }
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

  bool Active() const { return active_; }
  static bool IsRoot() { return ::geteuid() == 0; }

 private:
  bool active_ = false;
};

}  // namespace testsupport
