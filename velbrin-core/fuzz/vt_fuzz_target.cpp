// Feeds arbitrary child output to a terminal (parser + shared screen) and checks the screen's
// invariants, and that the terminal can be snapshotted for live share, after every chunk. The first bytes
// choose the screen size (0 and 1 included), the history limit and the alternate-history flag; the rest is
// fed in chunks whose sizes come from the input, changing the limits or repairing the grids as a resize would
// between chunks (grid resizes themselves belong to reflow).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "../tests/screen_check.h"
#include "vt/output_feed.h"
#include "vt/parser_snapshot.h"
#include "vt/screen_snapshot.h"

namespace {

using namespace velbrin::vt;

BusyMarkers fake_busy_check(std::uint8_t, const TerminalScreen& screen) {
  return {screen.primary.row % 2 == 1, screen.cursor_visible};
}

void require_sound(const TerminalScreen& screen) {
  const auto violations = screen_invariant_violations(screen);
  if (violations.empty()) return;
  for (const auto& line : violations) std::fprintf(stderr, "invariant broken: %s\n", line.c_str());
  std::abort();
}

// Whatever the child wrote, a live-share host must be able to snapshot the terminal.
void require_snapshot(const TerminalScreen& screen, const VtParserState& parser) {
  if (!velbrin::relay::validate_snapshot_parser_state(parser_snapshot(parser))) {
    std::fputs("parser state cannot be snapshotted\n", stderr);
    std::abort();
  }
  if (screen.cols > 0 && screen.rows > 0 && !export_screen_snapshot(screen)) {
    std::fputs("screen cannot be snapshotted\n", stderr);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint16_t cols = data[0] % 100;
  const std::uint16_t rows = data[1] % 40;
  const std::uint8_t flags = data[2];
  auto shared = make_locked_screen(cols, rows);
  std::size_t replies = 0;
  shared->screen.reply_callback = [&replies](std::string_view bytes) { replies += bytes.size(); };
  shared->screen.clipboard_callback = [](std::string_view) {};
  shared->screen.bell_callback = [] {};
  set_scrollback_limit(shared->screen, flags & 0x0F);
  set_keep_alternate_scrollback(shared->screen, (flags & 0x10) != 0);
  Terminal terminal(shared);
  terminal.busy_marker_check = fake_busy_check;
  terminal.attention.busy = false;
  terminal.attention.agent_kind = (flags >> 5) & 0x03;

  std::size_t pos = 3;
  while (pos < size) {
    // A chunk header byte: low bits the chunk length, high bits a limit change.
    const std::uint8_t header = data[pos++];
    const std::size_t length = std::min<std::size_t>(size - pos, 1 + (header & 0x3F) * 4);
    feed_terminal_output(terminal, std::span(data + pos, length));
    pos += length;
    std::lock_guard lock(shared->mutex);
    if (shared->broken) std::abort();
    if ((header & 0xC0) == 0xC0) set_scrollback_limit(shared->screen, header & 0x07);
    if ((header & 0xC0) == 0x80)
      set_keep_alternate_scrollback(shared->screen, !shared->screen.keep_alternate_scrollback);
    if ((header & 0xC0) == 0x40) {
      // What a resize does after reflow: repair both grids in place.
      repair_wide_pairs(shared->screen.primary, cols, rows);
      repair_wide_pairs(shared->screen.alternate, cols, rows);
    }
    require_sound(shared->screen);
    require_snapshot(shared->screen, terminal.parser.parser_state());
  }
  return 0;
}
