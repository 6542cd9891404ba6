/*
 * Wraps a Linux eventfd, whose counter is readable while above zero. Signal raises it, Wait polls
 * without reading and so leaves it set for other waiters.
 */
#include "net/tcp/StopSignal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace Networks {

StopSignal::StopSignal() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

StopSignal::~StopSignal() { close(fd_); }

void StopSignal::Signal() {
  uint64_t one = 1;
  while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void StopSignal::Reset() {
  uint64_t value;
  // One read takes the counter to zero however many signals came; on a zero counter the
  // non-blocking read fails at once.
  while (read(fd_, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

bool StopSignal::IsSignalled() const { return Wait(std::chrono::milliseconds(0)); }

bool StopSignal::Wait(std::chrono::milliseconds timeout) const {
  pollfd p{fd_, POLLIN, 0};
  int n;
  while ((n = poll(&p, 1, int(timeout.count()))) < 0 && errno == EINTR) {
  }
  return n > 0;
}

}  // namespace Networks
