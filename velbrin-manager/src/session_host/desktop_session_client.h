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

// The desktop's answer, or an error text: "session_host_unavailable" when no usable descriptor is
// in `data_dir` or nothing accepts the connection, else the failure of the exchange. Blocks for at
// most the connect, send and receive time-outs.
expected<SessionHostResponse, std::string> request_desktop_session(const std::filesystem::path& data_dir,
                                                                   const SessionHostRequest& request);

}  // namespace velbrin::session_host
