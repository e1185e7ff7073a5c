#pragma once

// Cell-changing operations of the screen: printing, erasing, inserting and deleting cells and
// lines, scrolling a region (which feeds the history) and switching screens. All act on the
// active grid and do nothing on a screen with 0 columns or 0 rows. They never record a change
// themselves (but for the line breaks queued with printed text, which the control handler carries
// out); the control handlers and the parser callbacks do.

#include <cstddef>
#include <cstdint>
#include <span>

#include "vt/queued_change.h"
#include "vt/screen.h"

namespace velbrin::vt {

void screen_print(TerminalScreen& screen, std::uint32_t ch);
// Prints each character in order; the same result as screen_print per character, with plain
// ASCII written a row segment at a time.
void screen_print_run(TerminalScreen& screen, std::span<const std::uint32_t> text);
// screen_print_run with queued changes among the text, each carried out before the character at
// its position: a rendition change applied to the pen (as CSI ... m would be), a line break
// executed (as the control byte would be, which records its change). The same result as printing
// and carrying them out in order, with the segments of one row between rendition changes written
// as one span.
void screen_print_styled_run(TerminalScreen& screen, std::span<const std::uint32_t> text,
                             std::span<const QueuedChange> queued);

// DECSWL, DECDWL, DECDHL on the cursor's row.
void set_cursor_line_size(TerminalScreen& screen, LineSize size);
// Logical rows [first, end) become single again (ED blanking them whole).
void reset_line_sizes(ScreenGrid& grid, std::uint16_t first, std::uint16_t end);

// REP: prints `ch` `count` times, leaving the screen, the cursor and the wrap flags as printing every
// copy would; copies whose rows would all scroll away again are left out (the history then
// holds fewer of those rows).
void repeat_character(TerminalScreen& screen, std::uint32_t ch, std::size_t count);

// Line feed: scrolls at the region's bottom, else moves down unless on the last row.
void line_feed(TerminalScreen& screen);

// Blanks (with the pen) cells [start, start + count) of the logical flat array
// (index = row × cols + col).
void erase_cells(TerminalScreen& screen, std::size_t start, std::size_t count);
// The active history's newest row stops continuing onto the top row, which an erase blanked whole:
// what is written there next is new output, not the rest of that row's line (which a re-wrap would
// otherwise pull back onto the screen).
void end_history_line_at_top(TerminalScreen& screen);
void erase_chars(TerminalScreen& screen, std::uint16_t count);
void insert_chars(TerminalScreen& screen, std::uint16_t count);
void delete_chars(TerminalScreen& screen, std::uint16_t count);
void insert_lines(TerminalScreen& screen, std::uint16_t count);
void delete_lines(TerminalScreen& screen, std::uint16_t count);
void scroll_region_up(TerminalScreen& screen, std::uint16_t top, std::uint16_t bottom, std::uint16_t count);
void scroll_region_down(TerminalScreen& screen, std::uint16_t top, std::uint16_t bottom, std::uint16_t count);
// DECALN: every cell becomes a default "E", the region the full screen, the cursor home.
void fill_with_alignment_pattern(TerminalScreen& screen);
// The grid as new_screen_grid makes it, in its own storage: costs what noting its rows as blank
// costs.
void reset_grid(ScreenGrid& grid);
// Switching screens keeps the cursor where it stands. Leaving with restore while already on the
// primary screen still restores the primary cursor (mode 1049 reset).
void enter_alternate_screen(TerminalScreen& screen, bool clear, bool save_cursor);
void leave_alternate_screen(TerminalScreen& screen, bool clear, bool restore);
// Restores the grid's saved cursor (and origin mode) and clamps it (and the region) to the grid.
void restore_cursor(TerminalScreen& screen, ScreenGrid& grid);
void save_cursor(const TerminalScreen& screen, ScreenGrid& grid);
// Blanks, like erase_cells, only the cells that are not protected.
void selective_erase_cells(TerminalScreen& screen, std::size_t start, std::size_t count);

}  // namespace velbrin::vt
