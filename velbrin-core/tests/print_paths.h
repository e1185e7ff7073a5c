#pragma once

// The same output fed through the fast paths (printable runs written a span at a time, chunks
// under one lock, rows blanked and trimmed only up to how far they were written, history rows
// kept compact) and through the general ones (one character per callback, one byte per call, row
// extents unknown), and the checks that both leave the same screen.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "one_by_one.h"
#include "vt/output_feed.h"
#include "vt/parser.h"
#include "vt/screen.h"
#include "vt/shared_screen.h"

namespace velbrin::vt::testing {

inline std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Forgets every row's written extent: blanking and trimming then cover whole rows.
void forget_extents(TerminalScreen& screen);

struct FastSide {
  std::shared_ptr<LockedScreen> shared;
  Terminal terminal;
  FastSide(std::uint16_t cols, std::uint16_t rows);
  // In chunks as a pty read hands them over.
  void feed(std::string_view bytes);
};

struct GeneralSide {
  std::shared_ptr<LockedScreen> shared;
  VtParser<OneByOne> parser;
  GeneralSide(std::uint16_t cols, std::uint16_t rows);
  // One byte a call, the extents forgotten after each.
  void feed(std::string_view bytes);
};

// Installs callbacks that drop replies on both screens and runs `setup` on each.
template <class Setup>
void set_up_both(FastSide& fast, GeneralSide& general, Setup&& setup) {
  for (TerminalScreen* screen : {&fast.shared->screen, &general.shared->screen}) {
    screen->reply_callback = [](std::string_view) {};
    screen->clipboard_callback = [](std::string_view) {};
    screen->bell_callback = [] {};
    setup(*screen);
  }
  forget_extents(general.shared->screen);
}

std::vector<Cell> grid_cells(const ScreenGrid& grid);
bool same_bytes(const std::vector<Cell>& a, const std::vector<Cell>& b);

// Gtest expectations: the same rows in the same stored form; the same grids, cursor, pen,
// histories, scroll log and repeatable character, with `a` sound.
void expect_same_history(const HistoryRows& a, const HistoryRows& b, const char* name);
void expect_same_screen(const TerminalScreen& a, const TerminalScreen& b);
// The screen, its change count and the parser state come out the same on both sides.
void expect_same_outcome(const FastSide& fast, const GeneralSide& general);

}  // namespace velbrin::vt::testing
