#pragma once

// An agent's side of the host bridge's attachment: a loopback connection to the endpoint, and
// lines written and read on it (reads give up after 10 s; interrupted reads are tried again).

#include <nlohmann/json.hpp>
#include <string>

#include "bridge/engine/bridge_status.h"

namespace velbrin::bridge::testing {

int connect_to(const std::string& endpoint);
std::string read_line(int fd);
// True when the peer has closed the connection (the next read finds its end).
bool at_end(int fd);
void send_line(int fd, const std::string& line);
// The agent's next message; when the attachment ends instead, the failure says why the bridge
// stopped.
nlohmann::json next_message(int agent, const BridgeStatusChannel& status);

}  // namespace velbrin::bridge::testing
