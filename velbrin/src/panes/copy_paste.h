#pragma once

// Copy and paste between terminal panes and the system clipboard. Ctrl+Shift+C copies the focused
// pane's selection; Ctrl+Shift+V sends the clipboard's text to the focused pane's session, between
// the paste markers when the program turned bracketed paste on; Ctrl+Shift+A selects the pane's
// whole text. Ctrl+C and Ctrl+V are the program's. A finished selection is the primary selection,
// which a middle click pastes.

#include "agent_state/state.h"
#include "clipboard/clipboard.h"
#include "input/key_event.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

bool is_paste_chord(const input::KeyPress& key);
bool is_copy_chord(const input::KeyPress& key);
bool is_select_all_chord(const input::KeyPress& key);

// False when the pane has no selection.
bool copy_pane_selection(const runtime::PanesState& panes, dock::PaneId pane,
                         clipboard::Clipboard& clipboard);

// As the pane's program asked for pastes: between the markers with bracketed paste on; carriage
// returns dropped, and tabs as four spaces for agents. The pane's selection ends first.
void paste_text_into_pane(runtime::PanesState& panes, agent_state::AgentsState& agents,
                          runtime::StatusNoticeState& notice, dock::PaneId pane, std::string_view text);

// The same encoding, then Enter: the text is submitted to the session's program. The session's
// bell is cleared; typed-input watching does not see pastes made this way.
void paste_text_to_session(const pane_table::PaneTable& panes, dock::PaneId pane, std::string_view text);

// False when the pane has ended or the primary selection holds no text.
bool paste_primary_into_pane(runtime::PanesState& panes, agent_state::AgentsState& agents,
                             runtime::StatusNoticeState& notice, dock::PaneId pane,
                             clipboard::Clipboard& clipboard);

// Selects the pane's whole history and screen and keeps its text as the pane's selection text; the
// text goes on the primary selection too, as a mouse selection's does.
void select_all_pane_text(runtime::PanesState& panes, dock::PaneId pane, clipboard::Clipboard* clipboard);

// Sends the pane's selected text into its own session as one paste; false without a selection.
bool insert_pane_selection(runtime::PanesState& panes, agent_state::AgentsState& agents,
                           runtime::StatusNoticeState& notice, dock::PaneId pane);

}  // namespace velbrin::panes
