/*
 * Steps the cursor's phase and reports whether it flipped.
 */
#include "pane_state/cursor_blink.h"

namespace velbrin::pane_state {

bool CursorBlink::tick(vt::CursorStyle style, std::uint64_t screen_stamp) {
  const bool was_dark = dark_;
  if (!vt::is_blinking(style) || screen_stamp != seen_stamp_) {
    dark_ = false;
  } else {
    dark_ = !dark_;
  }
  // Stored for steady shapes too, so the next tick compares against this one.
  seen_stamp_ = screen_stamp;
  return dark_ != was_dark;
}

}  // namespace velbrin::pane_state
