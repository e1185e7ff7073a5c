#pragma once

// The session actions palette of one agent session (its common prompts and actions, drawn as the
// session menu) and the Codex memory transfer checklist opened from it.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "agent_state/common_prompts.h"
#include "pane_table/pane_table.h"
#include "runtime/ids.h"
#include "stores/hidden_prompts.h"

namespace velbrin::agent_state {

inline constexpr std::size_t kPalettePromptsShown = 3;  // before "More"

struct SessionPalette {
  std::vector<CommonPrompt> entries;          // in display order
  std::optional<dock::PaneId> shown_session;  // the session the entries were loaded for
  pane_table::SessionKind agent = pane_table::SessionKind::Shell;
  stores::HiddenCommonPromptScope scope;  // where a prompt hidden here stays hidden
  runtime::WindowId window;
  dock::PaneId session;
  element::Point anchor;      // the card's top-left corner in the window
  std::uint64_t request = 0;  // the prompt-history load the palette waits for
  bool loading = true;
  bool show_all = false;  // else only the first three entries and the count of the others
  bool is_codex() const { return agent == pane_table::SessionKind::Codex; }
  friend bool operator==(const SessionPalette&, const SessionPalette&) = default;
};

inline constexpr std::size_t kMemoryTransferOptions = 7;

// The checklist's options, indexed by MemoryTransferOption.
using MemoryTransferOptions = std::array<bool, kMemoryTransferOptions>;
inline constexpr MemoryTransferOptions kInitialMemoryTransferOptions{true,  true,  true, false,
                                                                     false, false, true};

struct MemoryTransfer {
  runtime::WindowId window;
  dock::PaneId session;
  MemoryTransferOptions options = kInitialMemoryTransferOptions;
  friend bool operator==(const MemoryTransfer&, const MemoryTransfer&) = default;
};

}  // namespace velbrin::agent_state
