#pragma once

// Keyboard and mouse input made through the XTEST extension: the receiving program cannot tell it
// from a user's. Each operation opens its own connection and leaves no input state behind.

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin::computer_use {

// "right" and "middle" choose those buttons, any other text the left one; a count of 0 clicks once.
expected<void, std::string> click_at(std::int32_t x, std::int32_t y, std::string_view button,
                                     std::uint32_t count);
// Positive notches scroll down; a stop request ends the burst between two notches.
expected<void, std::string> scroll_wheel(std::int32_t dy, const std::stop_token& stop);
// Into whatever window has the keyboard focus.
expected<void, std::string> type_unicode_text(std::string_view text);
// Error: "bad chord: <chord>" before anything is pressed.
expected<void, std::string> press_key_chord(std::string_view chord);

}  // namespace velbrin::computer_use
