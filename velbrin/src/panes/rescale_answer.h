#pragma once

// A window's size after its scale changed, asked for once the new scale applies: its terminals
// are laid out again at that size. The window family carries it, with its catalogue number
// (message_catalogue.h).

#include "runtime/message_records.h"

namespace velbrin::panes {

struct WindowSizeAfterRescale {
  static constexpr std::uint16_t kNumber = 54;
  runtime::WindowId window;
  element::Size size;
  float scale_factor = 0;
  friend bool operator==(const WindowSizeAfterRescale&, const WindowSizeAfterRescale&) = default;
};

}  // namespace velbrin::panes
