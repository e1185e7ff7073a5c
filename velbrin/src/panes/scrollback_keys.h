#pragma once

// Keyboard scrollback on a pane's normal screen: Shift+PageUp and Shift+PageDown move the view a
// page back and forward, Shift+Home and Shift+End go to the oldest history line and to the live
// screen. A program on the alternate screen has no history to show and gets these keys itself.

#include <cstdint>
#include <optional>

#include "input/key_event.h"
#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

enum class ScrollbackMove : std::uint8_t { page_back, page_forward, top, live };

// The move a key asks for on a screen: exactly Shift held with PageUp, PageDown, Home or End, and
// the normal screen shown.
std::optional<ScrollbackMove> scrollback_move(const input::KeyPress& key, bool alternate_screen);

// The view's offset (lines back from the live screen) after the move; a page is the screen's rows.
std::uint32_t scrolled_offset(ScrollbackMove move, std::uint32_t offset, std::uint64_t history,
                              std::uint16_t rows);

// Moves the focused pane's view when the key is a scrollback key for its screen; false when the
// key is not one (it goes on to the program).
bool scroll_focused_pane_by_key(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                const input::KeyPress& key);

}  // namespace velbrin::panes
