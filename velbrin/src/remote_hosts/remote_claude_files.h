#pragma once

// Which Claude Code transcripts are still on the SSH hosts of recent launches: one "ls" of the
// project's Claude Code folder per place, asked one host after the other.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/io_error.h"
#include "os/command_runner.h"

namespace velbrin::remote_hosts {

// The Claude Code entry names per project folder.
using RemoteTranscriptListing = std::map<std::string, std::set<std::string>>;

struct RemotePlace {
  std::string destination;  // as ssh takes it: host, or user@host
  std::optional<std::uint16_t> port;
  std::string folder;  // the project's folder on the host
  friend bool operator==(const RemotePlace&, const RemotePlace&) = default;
};

using ScriptRunner = std::function<IoResult<os::CommandOutput>(
    const std::string& destination, std::optional<std::uint16_t> port, const std::string& script)>;

// The script that lists a project's Claude Code folder on the host.
std::string claude_files_script(const std::string& folder);

// The entry names per project folder. A place whose host cannot be reached or whose folder is
// missing gets no entry; an empty folder gets an empty set; a later place of the same folder
// replaces an earlier one.
RemoteTranscriptListing remote_claude_session_files(const std::vector<RemotePlace>& places,
                                                    const ScriptRunner& run);

// ssh with the probe time limit.
ScriptRunner process_script_runner();

}  // namespace velbrin::remote_hosts
