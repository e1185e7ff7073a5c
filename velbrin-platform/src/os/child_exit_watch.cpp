/*
 * Reports the end of a child process through a callback, run on a detached thread that polls its
 * own duplicate of the child's process handle. watch_child_exit gathers the child's fields,
 * watch_exit_of checks them and starts the thread, and child_exit_watcher is the thread's body.
 */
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
    // A failed poll or an event without POLLIN is not taken as an exit; the callback is then
    // destroyed uncalled.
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

expected<void, std::string> watch_exit_of(ExitWatchTarget target, ExitCallback on_exit) {
  // Already being watched is a success, but the new callback is dropped.
  if (target.watched.load()) return {};
  if (!target.process_id) return fail(std::string("child process id unavailable"));
  if (target.process_handle < 0) return fail(std::string("child process handle unavailable"));
  // The thread's own descriptor stays valid when the child's handle is closed.
  UniqueFd duplicate(::fcntl(target.process_handle, F_DUPFD_CLOEXEC, 0));
  if (!duplicate.valid())
    return fail(fmt::format("duplicate child process handle: {}", std::strerror(errno)));
  auto watcher = start_thread({.name = fmt::format("velbrin-pty-exit-{}", *target.process_id)},
                              [watch = ExitWatch{std::move(on_exit), std::move(duplicate)}]() mutable {
                                child_exit_watcher(std::move(watch));
                              });
  if (!watcher) return fail(fmt::format("spawn child exit watcher: {}", watcher.error()));
  watcher->detach();
  // Set only once the thread runs, so a failed attempt can be repeated.
  target.watched.store(true);
  return {};
}

expected<void, std::string> watch_child_exit(ChildProcessHandle& child, ExitCallback on_exit) {
  return watch_exit_of({child.process_id(), child.raw_process_handle(), child.watched()}, std::move(on_exit));
}

}  // namespace velbrin::os
