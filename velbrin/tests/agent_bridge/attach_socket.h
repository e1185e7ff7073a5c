#pragma once

// An agent's side of the host bridge's attachment: a loopback connection to the endpoint, and
// lines written and read on it (reads give up after 10 s).

#include <string>

namespace velbrin::agent_bridge::testing {

int connect_to(const std::string& endpoint);
std::string read_line(int fd);
void send_line(int fd, const std::string& line);

}  // namespace velbrin::agent_bridge::testing
