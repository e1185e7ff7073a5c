#pragma once

// The executor's command and file policies: every command line and file operation it will run,
// listed in advance by its operator.

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "client_executor/executor_error.h"
#include "executor_rules/executor_rules.h"

namespace velbrin::client_executor {

using executor_rules::ClientExecutorCommandRule;
using executor_rules::ClientExecutorFileRule;

inline constexpr std::size_t kPolicyDocumentLimit = 131072;
inline constexpr std::size_t kPolicyRuleLimit = 128;

struct ClientExecutorPolicy {
  std::uint16_t version = 1;
  std::vector<ClientExecutorCommandRule> commands;
  friend bool operator==(const ClientExecutorPolicy&, const ClientExecutorPolicy&) = default;
};

struct ClientExecutorFilePolicy {
  std::uint16_t version = 1;
  std::vector<ClientExecutorFileRule> files;
  friend bool operator==(const ClientExecutorFilePolicy&, const ClientExecutorFilePolicy&) = default;
};

// Every failure is PolicyInvalid; the parser's own diagnostic is dropped.
expected<ClientExecutorPolicy, ClientExecutorError> read_command_policy(std::string_view document);
expected<void, ClientExecutorError> validate_command_policy(const ClientExecutorPolicy& policy);
expected<ClientExecutorFilePolicy, ClientExecutorError> read_file_policy(std::string_view document);
expected<void, ClientExecutorError> validate_file_policy(const ClientExecutorFilePolicy& policy);

}  // namespace velbrin::client_executor
