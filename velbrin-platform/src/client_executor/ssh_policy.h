#pragma once

// The SSH policy file of the executor process: the SSH hosts it may run approved commands on.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/expected.h"
#include "client_executor/executor.h"

namespace velbrin::client_executor {

// 1 to 64 SSH targets in file order, or the sentence naming the first fault.
expected<std::vector<ClientTarget>, std::string> read_ssh_policy(std::string_view bytes);
expected<ClientTarget, std::string> read_ssh_target(const nlohmann::json& element);

}  // namespace velbrin::client_executor
