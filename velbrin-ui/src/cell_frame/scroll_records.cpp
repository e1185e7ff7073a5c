/*
 * Turns the terminal's scroll log into the renderer's records, filling in the sequence range and
 * screen flag even when it withholds the records.
 */
#include "cell_frame/scroll_records.h"

#include <algorithm>

namespace velbrin::cell_frame {

FrameScrolls frame_scrolls(const vt::TerminalScreen& screen, std::uint64_t scroll_offset) {
  FrameScrolls scrolls;
  scrolls.first_sequence = screen.scroll_resync_seq;
  scrolls.last_sequence = screen.scroll_seq;
  scrolls.screen = screen.alternate_active ? 1 : 0;
  if (scroll_offset != 0) return scrolls;
  scrolls.valid = 1;
  const std::uint16_t rows = screen.rows;
  scrolls.records.reserve(screen.scroll_log.size());
  for (const vt::ScrollEvent& event : screen.scroll_log) {
    // With 24 rows, an event over rows 10 to 40 gives 24 - 10 = 14 rows; one starting at row 30
    // gives 0, since the unsigned subtraction would otherwise wrap.
    const std::uint16_t bottom = std::min(event.bottom_exclusive, rows);
    scrolls.records.push_back(
        gpu::ScrollRecord{.sequence = event.seq,
                          .first_row = event.top,
                          .rows = bottom > event.top ? std::uint32_t{bottom} - event.top : 0,
                          .delta = event.delta,
                          .screen = static_cast<std::uint8_t>(event.alternate ? 1 : 0),
                          .steps = event.steps});
  }
  return scrolls;
}

}  // namespace velbrin::cell_frame
