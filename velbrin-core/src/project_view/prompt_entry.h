#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velbrin::project_view {

// One prompt of the session-history palette.
struct PromptEntry {
  std::optional<std::int64_t> timestamp_ms;
  std::string text;  // the whole prompt
  std::optional<std::string> session_id;
  friend bool operator==(const PromptEntry&, const PromptEntry&) = default;
};

}  // namespace velbrin::project_view
