#pragma once

// The rule records of the client executor's command and file policies, as read from JSON.

#include <cstdint>
#include <string>
#include <vector>

#include "strict_json/strict_json.h"

namespace velbrin::executor_rules {

enum class CapabilityOperation { Execute, ReadFile, WriteFile };

struct ClientExecutorCommandRule {
  std::string capability_id = "workspace";
  std::vector<std::string> argv;
  std::string cwd_relative;
  std::uint64_t max_timeout_ms = 0;
  friend bool operator==(const ClientExecutorCommandRule&, const ClientExecutorCommandRule&) = default;
};

struct ClientExecutorFileRule {
  std::string capability_id;
  CapabilityOperation operation = CapabilityOperation::Execute;
  std::string path_relative;
  std::uint64_t max_bytes = 0;
  bool allow_overwrite = false;
  std::uint64_t max_timeout_ms = 0;
  friend bool operator==(const ClientExecutorFileRule&, const ClientExecutorFileRule&) = default;
};

// The value of "commands" / "files": an array of rule objects. Unknown and repeated members,
// nulls and missing required members fail the whole list.
strict_json::JsonResult<std::vector<ClientExecutorCommandRule>> read_command_rules(
    const strict_json::JsonNode& node);
strict_json::JsonResult<std::vector<ClientExecutorFileRule>> read_file_rules(
    const strict_json::JsonNode& node);

}  // namespace velbrin::executor_rules
