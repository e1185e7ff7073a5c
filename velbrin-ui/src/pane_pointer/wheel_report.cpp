/*
 * Turns a wheel movement into bytes for the program, working from a copy of the screen's modes so
 * that encoding needs no screen access. A mouse report is tried first and arrow keys second; an
 * empty result means neither applies. Two helpers bound the numbers: lines per notch and rounded
 * steps.
 */
#include "pane_pointer/wheel_report.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace velbrin::pane_pointer {

PointerModes pointer_modes_of(const vt::TerminalScreen& screen) {
  PointerModes modes;
  modes.mouse = vt::MouseModes{screen.mouse_x10, screen.mouse_normal, screen.mouse_button_event,
                               screen.mouse_any_event, screen.mouse_sgr};
  modes.application_cursor = screen.app_cursor_keys;
  modes.alternate_scroll = screen.alternate_scroll;
  modes.alternate_active = screen.alternate_active;
  return modes;
}

std::optional<std::string> encode_wheel_report(const PointerModes& modes, bool shift, std::int32_t lines,
                                               std::uint16_t row, std::uint16_t column) {
  if (shift || lines == 0) return std::nullopt;
  const vt::MouseInput wheel{row, column, lines > 0 ? vt::MouseButton::WheelUp : vt::MouseButton::WheelDown,
                             vt::MouseAction::Press};
  if (auto report = vt::encode_mouse_report(wheel, modes.mouse)) return report;
  if (modes.alternate_active && modes.alternate_scroll) {
    // One arrow per line the turn scrolls, as the history would move; a huge turn is cut short.
    constexpr std::int64_t kMaxArrows = 100;
    // Widened before std::abs because the lowest int32 has no positive counterpart: -2147483648
    // becomes 2147483648, then 100.
    const std::int64_t count = std::min(std::abs(static_cast<std::int64_t>(lines)), kMaxArrows);
    // Three lines up with application cursor keys on give ESC O A three times; two down with them
    // off give ESC [ B twice.
    const std::string arrow{'\x1b', modes.application_cursor ? 'O' : '[', lines > 0 ? 'A' : 'B'};
    std::string keys;
    for (std::int64_t i = 0; i < count; ++i) keys += arrow;
    return keys;
  }
  return std::nullopt;
}

std::uint32_t wheel_lines_from_setting(std::uint32_t setting) {
  constexpr std::uint32_t kDefaultLines = 3;
  constexpr std::uint32_t kMaxLines = 100;
  if (setting == 0 || setting == 0xFFFFFFFFu) return kDefaultLines;
  return std::min(setting, kMaxLines);
}

std::int32_t saturating_steps(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  // Compared as doubles before the cast, since converting an out-of-range double to an integer is
  // undefined; infinities are caught here too.
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace velbrin::pane_pointer
