#pragma once

// The command palette's rows: running terminals, recent launches, the agents' past sessions,
// catalog projects, recent locations, the fixed commands and past prompts, in that order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent_state/launcher_state.h"
#include "palette/palette_entry.h"
#include "runtime/ids.h"

namespace velbrin::palette {

// One running terminal, in session-table order.
struct LiveSessionRow {
  std::string name;
  std::optional<std::string> session_id;  // the agent's own session id, when known
  std::optional<std::string> subtitle;
  std::uint64_t slot = 0;
  friend bool operator==(const LiveSessionRow&, const LiveSessionRow&) = default;
};

// One past session of an agent's own store; `modified` is a Windows file time.
struct PaletteHistorySession {
  std::string session_id;
  std::string title;
  std::int64_t modified = 0;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const PaletteHistorySession&, const PaletteHistorySession&) = default;
};

struct PalettePrompt {
  std::optional<std::int64_t> time;  // Unix milliseconds
  std::string text;
  std::optional<std::string> session_id;
  friend bool operator==(const PalettePrompt&, const PalettePrompt&) = default;
};

// The text on one line, white space runs made one space, cut to at most 120 bytes plus "…".
std::string condense_palette_text(std::string_view text);

// The age of `then` at `now` (Unix milliseconds) in Chinese: "刚刚", "5分钟前", "昨天", "3周前"…
std::string relative_age_text(std::int64_t then, std::int64_t now);

// A session listed once is not listed again further down; `launcher` absent counts as empty lists.
std::vector<PaletteEntry> build_palette_entries(const std::vector<LiveSessionRow>& live,
                                                const agent_state::LauncherPanel* launcher,
                                                const std::vector<PaletteHistorySession>& history,
                                                const std::vector<PalettePrompt>& prompts, std::int64_t now);

}  // namespace velbrin::palette
