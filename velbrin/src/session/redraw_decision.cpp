#include "session/redraw_decision.h"

namespace velbrin::session {

bool AwaitedFrame::ask(std::chrono::steady_clock::time_point now) {
  const std::int64_t at =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  const std::int64_t asked = asked_at_.load();
  if (asked != kNone && at - asked < std::chrono::nanoseconds(kFrameAnswerLimit).count()) return false;
  asked_at_.store(at);
  return true;
}

RedrawClass decide_redraw_class(ChangeFlags flags, const RedrawDecisionState& state, bool scanner_changed,
                                std::chrono::steady_clock::time_point now) {
  if ((flags & kContentChanged) != 0) state.frame_pending.store(true);
  if ((flags & kTitleChanged) != 0) state.state_dirty.store(true);
  if ((flags & kCursorBlinkChanged) != 0) state.blink_pending.store(true);
  const bool visible = state.visible.load();
  // Shown again, the pane draws and times its blink afresh.
  if (!visible) {
    state.frame_pending.store(false);
    state.blink_pending.store(false);
  }
  const bool dirty = state.state_dirty.exchange(false);
  const auto kind = static_cast<std::uint8_t>(flags >> kRedrawKindShift);
  const bool synchronized = (flags & kSynchronizedOutput) != 0;
  // The pending frame is offered to the listener only when it can be shown now.
  const auto take = [&](std::atomic<bool>& pending) {
    return visible && !synchronized && pending.exchange(false);
  };
  const auto take_frame = [&] { return take(state.frame_pending); };
  const auto take_blink = [&] { return take(state.blink_pending); };

  if (scanner_changed || dirty || kind == 1 || kind == 2) {
    const RedrawClass result =
        kind == 2 && !scanner_changed && !dirty ? RedrawClass::paced_state : RedrawClass::immediate_state;
    if (take_frame()) state.frame_listener.notify();
    take_blink();
    return result;
  }
  const bool frame = take_frame();
  const bool taken = frame && state.frame_listener.notify();
  const bool blink = take_blink();
  if (blink) return RedrawClass::paced_content;
  if (!frame || taken) return RedrawClass::none;
  // Output streams in faster than frames are built: waking the window again before the frame the
  // last redraw brings is built would cost it a pass for nothing.
  return state.awaited_frame.ask(now) ? RedrawClass::paced_content : RedrawClass::none;
}

void issue_redraw(RedrawClass redraw_class, redraw::RedrawSignal& signal) {
  switch (redraw_class) {
    case RedrawClass::none:
      break;
    case RedrawClass::paced_content:
      signal.request_terminal_redraw(redraw::REDRAW_CONTENT);
      break;
    case RedrawClass::paced_state:
      signal.request_terminal_redraw(redraw::REDRAW_STATE);
      break;
    case RedrawClass::immediate_state:
      signal.request_redraw(redraw::REDRAW_STATE);
      break;
  }
}

void on_terminal_bell(std::atomic<bool>& bell, redraw::RedrawSignal& signal) {
  bell.store(true);
  signal.request_redraw(redraw::REDRAW_STATE);
}

}  // namespace velbrin::session
