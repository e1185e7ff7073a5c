/*
 * Runs a chunk through the parser under the terminal's locks and works out what changed by
 * comparing the screen's counters and modes before and after. The busy-marker check follows while
 * the screen is still locked, and replies gathered during parsing go out once that lock is
 * released.
 */
#include "vt/output_feed.h"

#include <algorithm>
#include <string_view>

namespace velbrin::vt {
namespace {

bool is_blank_text(std::string_view text) {
  // An empty title counts as blank too; the range covers tab to carriage return.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Refreshes the busy flags after a chunk; returns the attention level to report.
std::uint8_t check_attention(Terminal& terminal, const TerminalScreen& screen) {
  std::lock_guard lock(terminal.attention_mutex);
  AttentionRecord& record = terminal.attention;
  if (!record.busy.has_value() || terminal.busy_marker_check == nullptr) return 0;
  const BusyMarkers markers = terminal.busy_marker_check(record.agent_kind, screen);
  // Compared before the record is overwritten below.
  const bool changed = *record.busy != markers.busy || record.status_busy != markers.status_busy;
  record.busy = markers.busy;
  record.status_busy = markers.status_busy;
  // The flags are stored by now, so a change passed over here is not reported by a later chunk.
  if (record.agent_kind == 1 && !is_blank_text(screen.title)) return 0;
  if (!changed) return 0;
  return record.agent_kind == 0 ? 2 : 1;
}

}  // namespace

OutputChange feed_terminal_output(Terminal& terminal, std::span<const std::uint8_t> bytes) {
  std::lock_guard parser_lock(terminal.parser_mutex);
  LockedScreen& shared = *terminal.screen;
  HeldReplies replies;
  OutputChange change;
  {
    // One screen lock for the whole chunk; the parser's callbacks run under it.
    std::lock_guard lock(shared.mutex);
    TerminalScreen& screen = shared.screen;
    const std::uint64_t change_before = screen.change_counter;
    const std::uint64_t title_before = screen.title_counter;
    const bool synchronized_before = screen.synchronized_output;
    const bool blinked_before = screen.cursor_blinks();
    {
      // Locals are destroyed in reverse order: the lock-held flag is cleared first, then
      // collecting ends, both before the screen's mutex is released.
      const HeldReplies::Scope collecting(replies, screen);
      struct LockHeld {
        SharedScreen& callbacks;
        explicit LockHeld(SharedScreen& c) : callbacks(c) { callbacks.set_lock_held(true); }
        ~LockHeld() { callbacks.set_lock_held(false); }
      } held(terminal.parser.callbacks);
      terminal.parser.advance(bytes);
    }
    change.screen_changed = screen.change_counter != change_before;
    change.title_changed = screen.title_counter != title_before;
    change.cursor_blink_changed = screen.cursor_blinks() != blinked_before;
    change.synchronized = screen.synchronized_output;
    // While output is synchronized the check waits; the chunk that ends it runs the check even if
    // it changed nothing itself.
    if (!screen.synchronized_output && (change.screen_changed || synchronized_before)) {
      change.attention = check_attention(terminal, screen);
    }
  }
  // `parser_mutex` is still held, so replies to successive chunks go out in order.
  replies.deliver();
  return change;
}

}  // namespace velbrin::vt
