#pragma once

// The desktop as the computer-use server sees it: the cursor, the visible top-level windows, the
// monitor whole-screen operations use, and bringing a window forward. Coordinates are pixels of
// the X screen; a window is named by its X id.

#include <cstdint>
#include <string>
#include <vector>

#include "base/expected.h"
#include "computer_use/x_session.h"

namespace velbrin::computer_use {

struct WindowListEntry {
  std::string title;
  std::string app;
  std::uint32_t id = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct Monitor {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

expected<void, std::string> move_cursor_to(const XSession& session, std::int32_t x, std::int32_t y);

// Viewable top-level windows from the top of the stacking order down, windows of this process
// left out.
expected<std::vector<WindowListEntry>, std::string> list_top_level_windows(const XSession& session);

// Error: "no monitor found".
expected<Monitor, std::string> first_monitor(const XSession& session);

// Error: "could not bring window to foreground".
expected<void, std::string> bring_window_to_foreground(const XSession& session, std::uint32_t id);

}  // namespace velbrin::computer_use
