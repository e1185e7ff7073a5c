#pragma once

// The shared per-session terminal: the emulator core's parser and screen, the live share relay
// state, the frame listener of a natively drawn pane and the redraw bookkeeping between chunks.
// Lock order: relay, then parser, then screen, then attention; the listener lock is taken alone.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

#include "base/expected.h"
#include "redraw/redraw_signal.h"
#include "session/frame_listener.h"
#include "session/host_relay.h"
#include "session/redraw_decision.h"
#include "vt/output_feed.h"
#include "vt/reflow.h"

namespace velbrin::session {

struct Terminal {
  std::mutex relay_lock;
  HostRelayState relay;  // guarded by relay_lock
  vt::Terminal output;   // parser (its own lock), screen (its own lock), attention (its own lock)
  FrameListenerSlot frame_listener;
  std::atomic<bool> visible{true};
  std::atomic<bool> frame_pending{false};
  std::atomic<bool> state_dirty{false};
  std::atomic<bool> blink_pending{false};
  AwaitedFrame awaited_frame;

  explicit Terminal(std::shared_ptr<vt::LockedScreen> screen) : output(std::move(screen)) {}
  const std::shared_ptr<vt::LockedScreen>& screen() const { return output.screen; }
  RedrawDecisionState decision_state() {
    return {visible, frame_pending, state_dirty, blink_pending, awaited_frame, frame_listener};
  }
};

// Every field at its initial value around the session's screen.
std::shared_ptr<Terminal> new_terminal(std::shared_ptr<vt::LockedScreen> screen);

// The one entry for output bytes of a hosted session: parses them into the screen and forwards
// a numbered copy to an attached share.
ChangeFlags process_terminal_output(Terminal& terminal, std::span<const std::uint8_t> bytes);
ChangeFlags process_terminal_output(Terminal& terminal, std::string_view bytes);

// A share joiner's mirrored terminal: parses without forwarding and decides the redraw, which
// the caller issues.
RedrawClass process_terminal_output_unshared(Terminal& terminal, std::span<const std::uint8_t> bytes);

// Re-wraps the screen to the new size; false (and nothing done) when it already has it.
bool resize_terminal_with_reflow(Terminal& terminal, std::uint16_t columns, std::uint16_t rows);
// A hosted session's resize: re-wraps under the relay lock and, when the size changed, relays
// it to an attached share in order with the output. `view` is the pane's view into the history;
// the result is the view that shows the same text after the re-wrap, none when the size was
// already this one.
std::optional<vt::HistoryView> resize_shared_terminal(Terminal& terminal, std::uint16_t columns,
                                                      std::uint16_t rows, vt::HistoryView view = {});

// The listener's answer (true: the native surface presents the pending frame); false without one.
bool notify_frame_listener(Terminal& terminal);

// For sessions whose output arrives from elsewhere than a reader thread: processes it and
// always asks for a paced content redraw.
void feed_output_and_redraw(Terminal& terminal, std::string_view bytes,
                            redraw::RedrawSignal& signal = redraw::redraw_signal());

// Starts or ends forwarding to a live share under the relay lock.
expected<std::uint64_t, std::string> attach_host_relay(Terminal& terminal, HostRelaySender sender);
void detach_host_relay(Terminal& terminal, std::uint64_t generation);

}  // namespace velbrin::session
