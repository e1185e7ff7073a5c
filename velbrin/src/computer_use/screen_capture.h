#pragma once

// What the screen shows, as PNG files: the first monitor or one listed window, at captured size.

#include <cstdint>
#include <string>
#include <vector>

#include "base/expected.h"

namespace velbrin::computer_use {

struct ScreenSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

using PngBytes = std::vector<std::uint8_t>;

// Error: "window <id> not found" when no listed window has the id.
expected<PngBytes, std::string> capture_window_png(std::uint32_t id);
expected<PngBytes, std::string> capture_monitor_png();
expected<ScreenSize, std::string> monitor_size();

}  // namespace velbrin::computer_use
