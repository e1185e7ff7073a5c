/*
 * Alternates write and poll on one descriptor until the bytes are gone or a failure stops it. Each
 * accepted chunk is cut off the front of the view, so what remains also yields the count reported
 * on failure.
 */
#include "os/pty_write.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace velbrin::os {
namespace {

// Milliseconds until the deadline, rounded up; -1 (wait without end) when there is none.
int poll_timeout(const WriteDeadline& deadline) {
  if (!deadline) return -1;
  const auto left = *deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  // Rounded down, 0.3 ms left would become 0, which the caller takes for a passed deadline.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

expected<void, PtyWriteFailure> write_all_waiting(int fd, std::string_view bytes, WriteDeadline deadline) {
  const std::size_t total = bytes.size();
  const auto failure = [&](std::optional<int> error_number) {
    return fail(PtyWriteFailure{error_number, total - bytes.size()});
  };
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno != EAGAIN) return failure(errno);
    // The deadline is looked at only after a write that moved nothing, so even a passed one allows
    // a first attempt.
    const int timeout = poll_timeout(deadline);
    if (timeout == 0) return failure(std::nullopt);
    pollfd entry{fd, POLLOUT, 0};
    const int ready = ::poll(&entry, 1, timeout);
    if (ready < 0 && errno != EINTR) return failure(errno);
    if (ready > 0 && (entry.revents & (POLLHUP | POLLERR)) != 0 && (entry.revents & POLLOUT) == 0)
      return failure(EIO);
  }
  return {};
}

}  // namespace velbrin::os
