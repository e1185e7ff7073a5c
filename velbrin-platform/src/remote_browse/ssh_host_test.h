#pragma once

// Whether an SSH host can be reached without prompting, and why not in one short sentence.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "base/io_error.h"
#include "remote_browse/remote_browse_error.h"

namespace velbrin::remote_browse {

struct SshHostTarget {
  std::optional<std::string> user;
  std::string host;
  std::optional<std::uint16_t> port;
};

enum class SshTestState { Connected, Failed, NeedsAuthentication };

struct SshTestResult {
  SshTestState state = SshTestState::Failed;
  std::string message;
  friend bool operator==(const SshTestResult&, const SshTestResult&) = default;
};

// "ssh -o BatchMode=yes -o ConnectTimeout=8 [-p port] <user@host> true"; a destination that
// begins with "-" is refused.
expected<std::vector<std::string>, std::string> test_ssh_host(const SshHostTarget& target);

// Runs the test, killed at `limit`, and classifies its outcome.
SshTestResult map_ssh_failure(const SshHostTarget& target, std::chrono::milliseconds limit);

// Not found → PathNotFound, permission denied → PermissionDenied, else Other with its text.
RemoteBrowseError browse_error_from_io(const IoError& error);

}  // namespace velbrin::remote_browse
