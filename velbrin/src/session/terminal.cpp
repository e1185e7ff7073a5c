/*
 * Carries out the operations on a session's terminal: feeding output to the parser, re-wrapping on
 * resize, and passing both on to an attached share. Each of these, like attaching and detaching,
 * holds the relay lock throughout, so a share receives output and sizes in the order the screen
 * took them.
 */
#include "session/terminal.h"

#include <algorithm>

#include "vt/shared_reflow.h"

namespace velbrin::session {

std::shared_ptr<Terminal> new_terminal(std::shared_ptr<vt::LockedScreen> screen) {
  return std::make_shared<Terminal>(std::move(screen));
}

ChangeFlags process_terminal_output(Terminal& terminal, std::span<const std::uint8_t> bytes) {
  std::lock_guard relay_lock(terminal.relay_lock);
  // Parsing and forwarding share one hold of the lock. Were it released in between, a share could
  // attach or a resize slip in after the screen had these bytes but before they were forwarded.
  const ChangeFlags flags = vt::feed_terminal_output(terminal.output, bytes).packed();
  forward_terminal_output(terminal.relay,
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return flags;
}

ChangeFlags process_terminal_output(Terminal& terminal, std::string_view bytes) {
  return process_terminal_output(
      terminal, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

RedrawClass process_terminal_output_unshared(Terminal& terminal, std::span<const std::uint8_t> bytes) {
  ChangeFlags flags = 0;
  {
    // The lock covers the parse alone. The decision below is handed the frame listener, whose lock
    // must not be taken under another.
    std::lock_guard relay_lock(terminal.relay_lock);
    flags = vt::feed_terminal_output(terminal.output, bytes).packed();
  }
  return decide_redraw_class(flags, terminal.decision_state(), false);
}

namespace {

// With the relay lock held: the session's output waits for the re-wrap, which gives the screen's
// lock up to the threads that draw and read the screen. A grid always keeps at least one cell.
std::optional<vt::HistoryView> reflow_with_relay_locked(Terminal& terminal, std::uint16_t& columns,
                                                        std::uint16_t& rows, vt::HistoryView view) {
  // The sizes are references so that the caller sees the raised values: a resize to 0 by 0 is
  // relayed as 1 by 1.
  columns = std::max<std::uint16_t>(columns, 1);
  rows = std::max<std::uint16_t>(rows, 1);
  return vt::reflow_shared_screen(*terminal.screen(), columns, rows, view);
}

}  // namespace

bool resize_terminal_with_reflow(Terminal& terminal, std::uint16_t columns, std::uint16_t rows) {
  std::lock_guard relay_lock(terminal.relay_lock);
  return reflow_with_relay_locked(terminal, columns, rows, {}).has_value();
}

std::optional<vt::HistoryView> resize_shared_terminal(Terminal& terminal, std::uint16_t columns,
                                                      std::uint16_t rows, vt::HistoryView view) {
  std::lock_guard relay_lock(terminal.relay_lock);
  auto kept = reflow_with_relay_locked(terminal, columns, rows, view);
  if (kept) forward_terminal_resize(terminal.relay, columns, rows);
  return kept;
}

bool notify_frame_listener(Terminal& terminal) { return terminal.frame_listener.notify(); }

void feed_output_and_redraw(Terminal& terminal, std::string_view bytes, redraw::RedrawSignal& signal) {
  // The change flags are dropped, so even a chunk that changes nothing visible asks for a redraw.
  process_terminal_output(terminal, bytes);
  signal.request_terminal_redraw(redraw::REDRAW_CONTENT);
}

expected<std::uint64_t, std::string> attach_host_relay(Terminal& terminal, HostRelaySender sender) {
  std::lock_guard relay_lock(terminal.relay_lock);
  return attach_relay(terminal.relay, std::move(sender));
}

void detach_host_relay(Terminal& terminal, std::uint64_t generation) {
  std::lock_guard relay_lock(terminal.relay_lock);
  detach_relay(terminal.relay, generation);
}

}  // namespace velbrin::session
