#pragma once

// The arguments of manager_read as a ReadQuery. Shapes and types only: the read views judge the
// values (limits, cursors, revisions).

#include <string>

#include <nlohmann/json.hpp>

#include "base/expected.h"
#include "manager_read/read_query.h"

namespace velbrin::manager {

expected<ReadQuery, std::string> read_mcp_read_query(const nlohmann::json& arguments);
expected<ContextQuery, std::string> read_context_query(const nlohmann::json& value);

}  // namespace velbrin::manager
