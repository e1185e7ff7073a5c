#pragma once

// The five-hour and weekly usage windows of the agent account a Claude Code or Codex session
// runs under, asked of the account's usage service with the sign-in the agent keeps on the host.

#include <filesystem>
#include <optional>

#include "helper_wire/wire_records.h"
#include "http_fetch/http_types.h"

namespace velbrin::helper_program {

// Sets "five_hour_pct", "week_pct" and, when known, "reset_5h" and "reset_week" (Unix seconds);
// no answer leaves all four unset.
void add_claude_usage_windows(const std::optional<std::filesystem::path>& claude_config_dir,
                              const http_fetch::HttpTransport& fetch, helper_wire::DockStatsWire& stats);
void add_codex_usage_windows(const std::optional<std::filesystem::path>& codex_home,
                             const http_fetch::HttpTransport& fetch, helper_wire::DockStatsWire& stats);

}  // namespace velbrin::helper_program
