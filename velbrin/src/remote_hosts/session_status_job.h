#pragma once

// The remote session status job: one status script over ssh per Claude Code or Codex session,
// one helper dock_stats round trip per OpenCode or helper target, in list order.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/io_error.h"
#include "os/command_runner.h"
#include "remote/agent_status_scripts.h"
#include "remote/remote_dock_stats.h"
#include "remote/remote_session_status.h"
#include "remote_hosts/session_status_records.h"

namespace velbrin::remote_hosts {

// How the job reaches hosts; the process roads run ssh and the process's helper deployer.
struct StatusRoads {
  std::function<IoResult<os::CommandOutput>(const std::string& host, std::optional<std::uint16_t> port,
                                            const std::string& script)>
      run_script;
  std::function<std::optional<remote::RemoteLiveStatus>(const remote::RemoteDockStatsRequest&,
                                                        std::map<std::string, std::string> params)>
      dock_stats;
  // Diagnostics lines of failed Claude Code polls; empty when remote logging is off.
  std::function<void(std::string_view line)> log;
};

StatusRoads process_status_roads();

// Never fails as a whole: a target that cannot be polled gives an empty status, its key listed
// as unanswered (or, for a helper target, no entry).
RemoteStatusBatch poll_remote_session_status(const RemoteStatusJob& job, const StatusRoads& roads);

// The script's output is read unless ssh itself failed (exit 255), a signal ended it or the
// deadline did: the scripts end with commands that may fail harmlessly (no settings file, no
// git work tree), so the remote exit status says nothing about the poll.
bool ssh_script_failed(const os::CommandOutput& output);

}  // namespace velbrin::remote_hosts
