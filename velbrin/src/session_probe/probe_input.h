#pragma once

// What the probe's "send" and "key" requests write into a child, given the input modes the
// child has asked for.

#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin::session_probe {

// The screen's input modes, copied under its lock.
struct InputModes {
  bool cursor_keys_application = false;  // DEC private mode 1
  bool bracketed_paste = false;          // mode 2004
  bool win32_input = false;              // mode 9001
};

inline constexpr std::string_view kUnknownKeyText = "key must be enter, escape, ctrl_c, up, or down";
inline constexpr std::string_view kNoKeyEncodingText = "key has no terminal encoding";

// The text as a paste (carriage returns dropped, tabs as four spaces when asked, wrapped as the
// modes ask), then one carriage return when submitting, outside any paste markers.
std::string build_send_bytes(std::string_view text, const InputModes& modes, bool normalize_tabs,
                             bool submit);

// The bytes of one named key: "enter", "escape", "ctrl_c", "up" or "down".
expected<std::string, std::string> probe_key_sequence(std::string_view key_name, const InputModes& modes);

}  // namespace velbrin::session_probe
