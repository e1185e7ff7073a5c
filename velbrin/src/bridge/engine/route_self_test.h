#pragma once

// Proves the whole encrypted host-to-executor route on this machine: a broker started on a free
// loopback port, a room opened and joined through its invite text, one approved command run in a
// fresh temporary folder. Everything started is stopped, and the folder removed, before the
// one-line outcome is returned.

#include <string>
#include <vector>

#include "base/expected.h"
#include "relay/host_room.h"

namespace velbrin::bridge {

// The command the self-test's executor approves and the host asks for.
std::vector<std::string> bridge_self_test_command();

// The success text, or the failure text.
expected<std::string, std::string> run_route_self_test();

// The outcome line for an execute result of the self-test's request.
std::string judge_self_test_outcome(const relay::ExecuteCallResult& result);

}  // namespace velbrin::bridge
