#pragma once

// What the computer-use tools do to the desktop: look at it (screenshots, size, window list) and
// drive it with synthetic input. Every coordinate is a physical pixel of the screen.

#include <cstdint>
#include <string>
#include <vector>

#include "base/expected.h"

namespace velbrin::computer_use {

struct WindowInfo {
  std::uint32_t id = 0;
  std::string title;
  std::string app;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct ScreenSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

class DesktopOperations {
 public:
  virtual ~DesktopOperations() = default;
  virtual expected<std::vector<std::uint8_t>, std::string> capture_monitor_png() = 0;
  virtual expected<std::vector<std::uint8_t>, std::string> capture_window_png(std::uint32_t id) = 0;
  virtual expected<ScreenSize, std::string> monitor_size() = 0;
  virtual expected<std::vector<WindowInfo>, std::string> list_top_level_windows() = 0;
  virtual expected<void, std::string> bring_window_to_foreground(std::uint32_t id) = 0;
  virtual expected<void, std::string> move_cursor_to(std::int32_t x, std::int32_t y) = 0;
  virtual expected<void, std::string> click_at(std::int32_t x, std::int32_t y, const std::string& button,
                                               std::uint32_t count) = 0;
  virtual expected<void, std::string> scroll_wheel(std::int32_t dy) = 0;
  virtual expected<void, std::string> type_unicode_text(const std::string& text) = 0;
  virtual expected<void, std::string> press_key_chord(const std::string& chord) = 0;
};

}  // namespace velbrin::computer_use
