#pragma once

// The tab entries of one tab group: a label made of the pane's place (its folder, else its
// title) and its Live Share state, whether the tab is active, the pane's kind and the code of
// its attention dot (none for plain terminals).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "agent_state/state.h"
#include "runtime/panes_state.h"

namespace velbrin::panes {

enum class PaneKind : std::uint8_t { ClaudeCode = 0, Codex = 1, OpenCode = 2, PlainTerminal = 3 };

inline constexpr std::uint8_t kNoDot = 255;

struct TabEntry {
  std::string label;
  std::size_t position = 0;
  bool active = false;
  PaneKind kind = PaneKind::PlainTerminal;
  std::uint8_t dot = kNoDot;
  friend bool operator==(const TabEntry&, const TabEntry&) = default;
};

std::vector<TabEntry> group_tab_entries(const runtime::PanesState& state,
                                        const agent_state::AgentsState& agents,
                                        std::span<const dock::PaneId> panes, std::size_t active);

// The dot of an agent pane's attention code; `kNoDot` for plain terminals and panes whose
// attention is not known.
std::uint8_t attention_dot_code(std::uint16_t attention_code);
std::uint8_t pane_attention_dot(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                                dock::PaneId pane);

// The label's place: the last component of the remote folder of a pane on an SSH host, else of
// the pane's folder; the pane's title when that is empty.
std::string tab_place_name(const runtime::PanesState& panes, dock::PaneId pane);

// The label's Live Share part; empty for a pane that is neither shared nor joined.
std::string share_label_suffix(const pane_table::PaneSession& session);

}  // namespace velbrin::panes
