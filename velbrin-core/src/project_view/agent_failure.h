#pragma once

// Sorts an agent's API error text into a few classes, with the HTTP status when the text
// carries one after "API Error:".

#include <cstdint>
#include <optional>
#include <string_view>

namespace velbrin::project_view {

enum class AgentFailureClass { Overloaded, Quota, Network, ServerError, Other };

struct AgentFailure {
  AgentFailureClass failure_class = AgentFailureClass::Other;
  std::optional<std::uint16_t> status;
  friend bool operator==(const AgentFailure&, const AgentFailure&) = default;
};

// Key words decide first (overloaded; quota words; network words), then the status.
AgentFailure classify_agent_failure(std::string_view text);

}  // namespace velbrin::project_view
