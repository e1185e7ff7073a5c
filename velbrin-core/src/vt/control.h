#pragma once

// What the screen does for each C0 control, ESC and CSI sequence the parser delivers: cursor
// motion, tab stops, scroll region, private modes, rendition, cursor style, save and restore,
// full reset, and device replies through the screen's reply callback. Anything not handled is
// ignored without effect. Each handler records a visible change itself when there was one.

#include <cstdint>
#include <span>

#include "vt/screen.h"
#include "vt/sub_params.h"

namespace velbrin::vt {

void screen_execute(TerminalScreen& screen, std::uint8_t byte);
void screen_esc_dispatch(TerminalScreen& screen, std::uint8_t final_byte,
                         std::span<const std::uint8_t> intermediates);
// Returns whether the same sequence again right away would change nothing (a cursor motion that
// did not move the cursor).
bool screen_csi_dispatch(TerminalScreen& screen, std::uint8_t final_byte,
                         std::span<const std::uint16_t> params, SubParamMask sub_params,
                         std::span<const std::uint8_t> intermediates);

// ESC c: everything but the size, palette, colours, callbacks, counters and history settings
// back to the initial state.
void full_reset(TerminalScreen& screen);

// REP repeats only the character printed right before it: any control function, string or
// rendition change in between ends that.
inline void end_repeatable_character(TerminalScreen& screen) { screen.last_printed = 0; }

// Sends one reply to the child through the reply callback (dropped when none is installed).
void send_reply(TerminalScreen& screen, std::string_view bytes);

}  // namespace velbrin::vt
