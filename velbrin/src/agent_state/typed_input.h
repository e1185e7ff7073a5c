#pragma once

// Follows the bytes written to an agent session to keep the line the user is typing, and makes
// the line sent with Enter the session's pending task title.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "agent_state/typed_input_records.h"

namespace velbrin::agent_state {

// Titles kept in a session's history; older ones are dropped.
inline constexpr std::size_t kTitleHistory = 32;

// Bracketed-paste markers switch the paste flag; printable characters, editing keys and the
// characters of win32-input-mode key presses edit the line; CR and LF inside a paste add a line
// feed; Enter outside a paste commits the line; form feed clears it. Other escape sequences are
// skipped; a sequence or character cut off by the end of the write is completed by the next one.
// `now`: 100 ns units since 1601.
void track_typed_input(TypedInputState& input, PromptTitleState& title, std::string_view bytes,
                       std::int64_t now);

// The line becomes the pending title stamped `now`; the shown and candidate titles go to the
// history. A line of only white space leaves the title alone.
void commit_typed_line(TypedInputState& input, PromptTitleState& title, std::int64_t now);

}  // namespace velbrin::agent_state
