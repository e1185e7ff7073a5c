#pragma once

// Which redraw one chunk of terminal output asks for.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>

#include "redraw/redraw_signal.h"
#include "session/frame_listener.h"

namespace velbrin::session {

// What the parser feed reports for one chunk.
using ChangeFlags = std::uint32_t;
inline constexpr ChangeFlags kContentChanged = 1u << 0;
inline constexpr ChangeFlags kCursorBlinkChanged = 1u << 1;
inline constexpr ChangeFlags kTitleChanged = 1u << 8;
inline constexpr ChangeFlags kSynchronizedOutput = 1u << 16;
inline constexpr int kRedrawKindShift = 24;  // bits 24-31: 0 none, 1 immediate, 2 paced

constexpr ChangeFlags change_flags_with_redraw_kind(ChangeFlags flags, std::uint8_t kind) {
  return (flags & 0x00FFFFFFu) | (static_cast<ChangeFlags>(kind) << kRedrawKindShift);
}

// A redraw asked for output that no frame built from the screen has answered yet. Output parsed
// before the frame is built is in it, so it asks for no redraw of its own; output that comes more
// than `kFrameAnswerLimit` after an unanswered redraw asks again, so that a wake-up lost on its
// way leaves the pane behind its screen no longer than output keeps streaming.
class AwaitedFrame {
 public:
  static constexpr std::chrono::milliseconds kFrameAnswerLimit{50};

  // True when a redraw is to go out now, which then awaits its frame.
  bool ask(std::chrono::steady_clock::time_point now);
  // A frame is being built from the screen, or a typed key's echo must not wait for the one
  // awaited: output parsed from now on asks again.
  void answered() { asked_at_.store(kNone); }

 private:
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();
  std::atomic<std::int64_t> asked_at_{kNone};  // steady-clock nanoseconds
};

enum class RedrawClass : std::uint8_t { none = 0, paced_content = 1, paced_state = 2, immediate_state = 3 };

// The terminal's redraw bookkeeping between chunks.
struct RedrawDecisionState {
  std::atomic<bool>& visible;        // the pane is drawn in some window
  std::atomic<bool>& frame_pending;  // content changed since the frame listener was told
  std::atomic<bool>& state_dirty;    // the title changed since the last decision
  std::atomic<bool>& blink_pending;  // the cursor's blinking began or ended since the pane was told
  AwaitedFrame& awaited_frame;       // the last content redraw, until its frame is built
  FrameListenerSlot& frame_listener;
};

// Content of a hidden pane, content during synchronized output and frames the native surface
// takes over ask for nothing; title, exit and agent-state changes ask for an immediate redraw
// even when the pane is hidden. `scanner_changed` is the reader's extra reason for one. A cursor
// that starts or stops blinking asks for a paced redraw all the same, once it can be shown: the
// pane times the blink, and the native surface does not.
RedrawClass decide_redraw_class(ChangeFlags flags, const RedrawDecisionState& state, bool scanner_changed,
                                std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// Paced content, paced state or immediate state through the redraw signal.
void issue_redraw(RedrawClass redraw_class, redraw::RedrawSignal& signal = redraw::redraw_signal());

// The screen's bell callback: marks the session and redraws its state.
void on_terminal_bell(std::atomic<bool>& bell, redraw::RedrawSignal& signal = redraw::redraw_signal());

}  // namespace velbrin::session
