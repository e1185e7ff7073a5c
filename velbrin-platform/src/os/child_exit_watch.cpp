#include "os/child_exit_watch.h"

#include "os/thread_start.h"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace velbrin::os {

void child_exit_watcher(ExitWatch watch) {
  bool ended = false;
  if (watch.process_handle.valid()) {
    pollfd entry{watch.process_handle.get(), POLLIN, 0};
    int result;
    do {
      result = ::poll(&entry, 1, -1);
    } while (result < 0 && errno == EINTR);
    ended = result == 1 && (entry.revents & POLLIN) != 0;
  }
  if (ended) {
    watch.on_exit();
    watch.process_handle.reset();
  } else {
    watch.process_handle.reset();
    watch.on_exit = nullptr;
  }
}

expected<void, std::string> watch_child_exit(ChildProcessHandle& child, ExitCallback on_exit) {
  if (child.watched().load()) return {};
  const auto pid = child.process_id();
  if (!pid) return fail(std::string("child process id unavailable"));
  UniqueFd duplicate;
  if (child.raw_process_handle() >= 0) {
    duplicate.reset(::fcntl(child.raw_process_handle(), F_DUPFD_CLOEXEC, 0));
    if (!duplicate.valid()) {
      return fail(fmt::format("duplicate child process handle: {}", std::strerror(errno)));
    }
  }
  auto watcher = start_thread({.name = fmt::format("velbrin-pty-exit-{}", *pid)},
                              [watch = ExitWatch{std::move(on_exit), std::move(duplicate)}]() mutable {
                                child_exit_watcher(std::move(watch));
                              });
  if (!watcher) return fail(fmt::format("spawn child exit watcher: {}", watcher.error()));
  watcher->detach();
  child.watched().store(true);
  return {};
}

}  // namespace velbrin::os
