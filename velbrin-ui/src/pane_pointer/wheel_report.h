#pragma once

// What a wheel turn over a pane sends to the program instead of scrolling the pane.

#include <cstdint>
#include <optional>
#include <string>

#include "vt/input_encoders.h"
#include "vt/screen.h"

namespace velbrin::pane_pointer {

// The screen's modes that decide pointer reports, copied under its lock.
struct PointerModes {
  vt::MouseModes mouse;
  bool application_cursor = false;  // mode 1
  bool alternate_scroll = false;    // mode 1007
  bool alternate_active = false;

  bool tracking() const {
    return mouse.mouse_x10 || mouse.mouse_normal || mouse.mouse_button_event || mouse.mouse_any_event;
  }
};

PointerModes pointer_modes_of(const vt::TerminalScreen& screen);

// A wheel report while the program tracks the mouse, else an arrow key per line for a
// full-screen program on the alternate screen with alternate scroll on (at most 100); none with
// Shift, which always scrolls the pane. At most one report per event.
std::optional<std::string> encode_wheel_report(const PointerModes& modes, bool shift, std::int32_t lines,
                                               std::uint16_t row, std::uint16_t column);

// Lines per wheel notch from the desktop's setting: 3 when it is unset (0) or one screen per
// notch (0xFFFFFFFF), at most 100.
std::uint32_t wheel_lines_from_setting(std::uint32_t setting);

// Rounds half away from zero and saturates to the int32 range; not-a-number gives 0.
std::int32_t saturating_steps(double value);

}  // namespace velbrin::pane_pointer
