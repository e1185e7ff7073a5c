#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/expected.h"
#include "os/pty_process.h"
#include "os/unique_fd.h"

namespace velbrin::os {

// Called at most once, on the watcher thread, after the child has ended.
using ExitCallback = std::move_only_function<void()>;

// What a watcher thread owns: the callback and its own duplicate of the child's process
// descriptor.
struct ExitWatch {
  ExitCallback on_exit;
  UniqueFd process_handle;
};

// The watcher thread's body: waits for the process descriptor without reaping the child, then
// calls the callback and closes the descriptor. When the wait fails (also at once for an
// invalid descriptor) the descriptor is closed first and the callback is dropped uncalled.
void child_exit_watcher(ExitWatch watch);

// What a watch needs of a child: its process id, its process descriptor (-1 when the system gave
// none) and the flag that records a running watch.
struct ExitWatchTarget {
  std::optional<std::uint32_t> process_id;
  int process_handle = -1;
  std::atomic<bool>& watched;
};

// Starts the thread "velbrin-pty-exit-<pid>" for the target. A target already watched succeeds at
// once and drops the new callback. Without a process descriptor there is nothing to wait on, so
// the watch fails rather than start a thread that could never report; on any failure the
// callback is dropped and the target stays unwatched (the exit poll asks such children).
expected<void, std::string> watch_exit_of(ExitWatchTarget target, ExitCallback on_exit);

// The same for the child of a session handle.
expected<void, std::string> watch_child_exit(ChildProcessHandle& child, ExitCallback on_exit);

}  // namespace velbrin::os
