#pragma once

// The one-capability targets that the executor process, the desktop executor and the route
// self-test offer: a local folder or an SSH host, command execution only.

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/expected.h"
#include "client_executor/executor.h"
#include "client_executor/policy.h"

namespace velbrin::client_executor {

// The canonical folder (links resolved), or the system's error; a non-folder is "not a directory".
expected<std::filesystem::path, std::error_code> resolve_client_workspace(const std::filesystem::path& path);

expected<ClientTarget, std::error_code> local_workspace_capability(const std::filesystem::path& path);
expected<ClientTarget, std::error_code> client_workspace_capability(std::string_view folder);
expected<ClientTarget, std::error_code> self_test_workspace_capability(std::string_view folder);
ClientTarget ssh_target_capability(SshLocation place);

// Adds to each local target the file operations that the file policy has rules for on it: without
// them the host would refuse every file call that the policy approves.
void offer_file_operations(std::vector<ClientTarget>& targets, const ClientExecutorFilePolicy& files);

// "Client workspace must be a directory" for the not-a-directory kind, the system's text otherwise.
std::string workspace_error_text(const std::error_code& error);

}  // namespace velbrin::client_executor
