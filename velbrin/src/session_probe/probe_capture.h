#pragma once

// The visible text of a probe session's screen, as "inspect" reports it.

#include <cstddef>
#include <string>

#include "vt/screen.h"

namespace velbrin::session_probe {

inline constexpr std::size_t kCaptureLimit = 65536;

struct ScreenCapture {
  std::string text;
  bool truncated = false;
};

// Every row of the active grid without trailing white space, joined by line feeds; cut at a
// character boundary once it passes the limit. The caller holds the screen's lock.
ScreenCapture capture_screen_text(const vt::TerminalScreen& screen, std::size_t limit = kCaptureLimit);

}  // namespace velbrin::session_probe
