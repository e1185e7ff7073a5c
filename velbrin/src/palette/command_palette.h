#pragma once

// The open command palette of a window: its rows, the query and category that filter them, the
// highlighted result, and the lists loaded for it after it opened.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "agent_state/launch_records.h"
#include "agent_state/launcher_state.h"
#include "palette/palette_entry.h"
#include "runtime/ids.h"

namespace velbrin::palette {

// The category byte that shows every category.
inline constexpr std::uint8_t kAllCategories = 255;

struct CommandPalette {
  std::optional<dock::PaneId> origin_pane;  // focused when the palette opened
  std::string query;
  std::vector<PaletteEntry> entries;
  std::vector<std::size_t> results;  // positions in `entries`, best first
  // The launcher's rows as they were when the palette opened; rebuilds reuse them.
  std::optional<agent_state::LauncherPanel> launcher_rows;
  std::vector<agent_state::AgentSession> sessions;
  std::vector<agent_state::PromptHistoryEntry> prompt_history;
  runtime::WindowId window;
  std::size_t selected = 0;  // a position in `results`
  std::uint64_t generation = 0;
  bool sessions_loading = false;
  bool history_loading = false;
  std::uint8_t category = kAllCategories;
  friend bool operator==(const CommandPalette&, const CommandPalette&) = default;
};

// The category a byte names; none for every other byte.
inline std::optional<PaletteCategory> category_filter(std::uint8_t category) {
  if (category > static_cast<std::uint8_t>(PaletteCategory::Prompt)) return std::nullopt;
  return static_cast<PaletteCategory>(category);
}

}  // namespace velbrin::palette
