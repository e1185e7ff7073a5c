#pragma once

// Runs one approved command for the bridge on a fresh pseudo-terminal and turns what happens into
// the events sent back: started, output chunks, then completed or failed.

#include <atomic>
#include <chrono>
#include <vector>

#include "base/expected.h"
#include "client_executor/executor.h"
#include "os/child_environment.h"
#include "os/pty_process.h"

namespace velbrin::client_executor {

inline constexpr std::size_t kCommandOutputLimit = 131072;

// What a command run by a remote peer sees of this process's environment: the search path, home
// and language, a terminal type, and for commands through the SSH client its agent socket.
os::EnvironmentMap scrubbed_environment(const os::EnvironmentMap& from, bool ssh_client);

// The terminal child a prepared command runs as, on an 80x24 console; a local command enters
// the folder that was checked through its descriptor.
os::PtySpawnRequest command_spawn_request(const ProcessCommand& command);

// A refusal before anything started, or the full event list. `bound` caps the request's time-out.
// `abort`, when given, is watched while the command runs: once set, the command ends at once with
// its whole process group and the run fails with "execution aborted".
expected<std::vector<relay::BridgeCommandEvent>, ClientExecutorError> run_bridge_command(
    ClientExecutor& executor, const relay::BridgeExecuteCommand& request, std::chrono::milliseconds bound,
    const std::atomic<bool>* abort = nullptr);

}  // namespace velbrin::client_executor
