#pragma once

// The client of the desktop's session host: asks the running desktop to open the agent session
// of one Manager run, over the loopback port its descriptor names.

#include <chrono>
#include <filesystem>
#include <string>

#include "base/expected.h"
#include "session_host/session_host_records.h"

namespace velbrin::session_host {

inline constexpr std::chrono::milliseconds kClientTimeout{10'000};

// The desktop's answer, or "session_host_unavailable" when no answer was obtained: no usable
// descriptor in `data_dir` (of another format, or naming no process or port), nothing accepting the
// connection, or an exchange that failed. Blocks for at most the connect, send and receive
// time-outs.
expected<SessionHostResponse, std::string> request_desktop_session(const std::filesystem::path& data_dir,
                                                                   const SessionHostRequest& request);

}  // namespace velbrin::session_host
