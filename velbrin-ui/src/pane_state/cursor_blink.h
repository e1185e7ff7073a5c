#pragma once

// The phase of a blinking terminal cursor. It is lit whenever the screen changed since the last
// tick (so a typed character's echo shows the cursor at once) and alternates on every quiet tick
// while the program asks for a blinking shape; a steady shape is always lit.

#include <chrono>
#include <cstdint>

#include "vt/screen.h"

namespace velbrin::pane_state {

inline constexpr std::chrono::milliseconds kCursorBlinkInterval{530};

class CursorBlink {
 public:
  // One timer tick with the screen's cursor shape and change counter; true when the cursor's
  // drawing changed and the pane needs a repaint.
  bool tick(vt::CursorStyle style, std::uint64_t screen_stamp);
  bool dark() const { return dark_; }
  // The screen's change counter at the last tick: the dark phase holds for that screen only.
  std::uint64_t stamp() const { return seen_stamp_; }

 private:
  std::uint64_t seen_stamp_ = 0;
  bool dark_ = false;
};

}  // namespace velbrin::pane_state
