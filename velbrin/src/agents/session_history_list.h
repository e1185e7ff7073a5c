#pragma once

// The list inside the session history dialog: a project's past agent sessions grouped by agent,
// with an optional title search, a loading line and a "No sessions found" line. Pressing a row
// asks to open that session.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "agent_state/state.h"
#include "runtime/view_element.h"
#include "theme/tokens.h"

namespace velbrin::agents {

inline constexpr std::size_t kHistoryRowsShown = 10;  // per collapsed-to-first-rows group

// "" for 0, then "1023B", "1K", "1.5M".
std::string session_size_label(std::uint64_t size_bytes);

// Whether the title holds the query, both lower-cased in full; an empty query matches all.
bool session_title_matches(const std::string& title, const std::string& query);

runtime::AppElement session_history_list(const agent_state::SessionHistoryPalette& history,
                                         const std::unordered_set<std::string>& launched_ids,
                                         const std::optional<std::string>& current_id,
                                         std::uint64_t spinner_frame, const theme::ThemeTokens& theme);

}  // namespace velbrin::agents
