#pragma once

// The desktop operations behind the computer-use tools, one call each. The server drives the real
// desktop through `x11_desktop`; tests of the tool layer can hand in their own.

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "computer_use/desktop_windows.h"
#include "computer_use/screen_capture.h"

namespace velbrin::computer_use {

class DesktopOperations {
 public:
  virtual ~DesktopOperations() = default;
  virtual expected<PngBytes, std::string> capture_window_png(std::uint32_t id) = 0;
  virtual expected<PngBytes, std::string> capture_monitor_png() = 0;
  virtual expected<ScreenSize, std::string> monitor_size() = 0;
  virtual expected<std::vector<WindowListEntry>, std::string> list_top_level_windows() = 0;
  virtual expected<void, std::string> bring_window_to_foreground(std::uint32_t id) = 0;
  virtual expected<void, std::string> move_cursor_to(std::int32_t x, std::int32_t y) = 0;
  virtual expected<void, std::string> click_at(std::int32_t x, std::int32_t y, std::string_view button,
                                               std::uint32_t count) = 0;
  // Ends early once `stop` is requested.
  virtual expected<void, std::string> scroll_wheel(std::int32_t dy, const std::stop_token& stop) = 0;
  virtual expected<void, std::string> type_unicode_text(std::string_view text) = 0;
  virtual expected<void, std::string> press_key_chord(std::string_view chord) = 0;
};

// The X display named by DISPLAY, one connection per operation.
DesktopOperations& x11_desktop();

}  // namespace velbrin::computer_use
