#pragma once

// Backspace, Delete and Ctrl+X over a selection inside a Codex prompt: the selected stretch is
// erased with key strokes (moves to its end, then deletes backwards), so that the agent's own
// line editor changes its text; Ctrl+X also puts the text on the clipboard.

#include <optional>

#include "agent_state/state.h"
#include "clipboard/clipboard.h"
#include "input/key_event.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"

namespace velbrin::agents {

// True (cut) for Ctrl+X, false (erase) for Backspace or Delete without modifiers, none for any
// other key.
std::optional<bool> codex_erase_chord(const input::KeyPress& key);

// True when the pane is a Codex pane whose selection lies in its prompt before the cursor and
// the keys were sent; a cut whose text could not reach the clipboard erases nothing but still
// counts as handled. False in every other case: the key goes on to the terminal.
bool erase_codex_prompt_selection(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                  runtime::StatusNoticeState& notice, dock::PaneId pane, bool cut,
                                  clipboard::Clipboard* clipboard);

}  // namespace velbrin::agents
