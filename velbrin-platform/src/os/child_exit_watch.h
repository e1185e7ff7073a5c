#pragma once

#include <functional>
#include <string>

#include "base/expected.h"
#include "os/pty_process.h"
#include "os/unique_fd.h"

namespace velbrin::os {

// Called at most once, on the watcher thread, after the child has ended.
using ExitCallback = std::move_only_function<void()>;

// What a watcher thread owns: the callback and its own duplicate of the child's process
// descriptor (invalid when the child had none).
struct ExitWatch {
  ExitCallback on_exit;
  UniqueFd process_handle;
};

// The watcher thread's body: waits for the process descriptor without reaping the child, then
// calls the callback and closes the descriptor. When the wait fails (also at once for an
// invalid descriptor) the descriptor is closed first and the callback is dropped uncalled.
void child_exit_watcher(ExitWatch watch);

// Starts the thread "velbrin-pty-exit-<pid>" for the child. A child already watched succeeds at
// once and drops the new callback; on failure the callback is dropped and the child stays
// unwatched, so a later call may try again.
expected<void, std::string> watch_child_exit(ChildProcessHandle& child, ExitCallback on_exit);

}  // namespace velbrin::os
