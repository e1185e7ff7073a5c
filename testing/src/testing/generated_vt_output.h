/*
 * Strings together randomly chosen pieces from a fixed table of text and escape sequences, with
 * one draw from the caller's generator for each piece. The result depends only on the generator's
 * state and the piece count, so a failing run can be repeated from its seed. Pieces are drawn
 * independently: a mode, pen, region or screen switched on by one stays in force until a later
 * piece happens to change it, which is how unusual combinations arise.
 */
#pragma once

// Random terminal output for differential tests, built from pieces that exercise what fast
// paths and damage tracking skip.

#include <random>
#include <string>
#include <vector>

namespace velbrin::testing_support {

// Output that exercises what the fast paths skip: long and short ASCII runs in changing pens,
// wide and combining characters, erases in coloured pens (rows written to their end by blanks),
// insertions and deletions, regions, side margins and scrolls both ways, tabs, the alternate screen, resets.
inline std::string generated_vt_output(std::mt19937& random, int pieces) {
  // Built once and shared by later calls. A hex escape in a literal swallows every hex digit after
  // it, so ESC D and ESC c are split into two literals; joined, the D or c would become part of
  // the number. ESC M needs no split, as M is no hex digit. The run of 150 letters is longer than
  // a row of 80 or 132 columns, so it wraps there unless wrapping is off. The piece with 37 in it
  // sets a region of rows 1 to 37, moves to its last row and feeds a line to scroll it.
  static const std::vector<std::string> kPieces = {"plain words ",
                                                   "\r\n",
                                                   "\r\n\r\n",
                                                   "\n",
                                                   "\x1b[31m",
                                                   "\x1b[0m",
                                                   "\x1b[44m",
                                                   "\x1b[1;4m",
                                                   "\x1b[38;2;1;2;3m",
                                                   "\x1b[K",
                                                   "\x1b[1K",
                                                   "\x1b[2K",
                                                   "\x1b[J",
                                                   "\x1b[1J",
                                                   "\x1b[2J",
                                                   "\x1b[3X",
                                                   "\x1b[2L",
                                                   "\x1b[M",
                                                   "\x1b[3@",
                                                   "\x1b[2P",
                                                   "\x1b[2;5r",
                                                   "\x1b[r",
                                                   "\x1b[2S",
                                                   "\x1b[T",
                                                   "\x1b"
                                                   "D",
                                                   "\x1bM",
                                                   "\x1b#8",
                                                   "\t",
                                                   "\x1b[3g",
                                                   "\x1b[4h",
                                                   "\x1b[4l",
                                                   "\x1b[?7l",
                                                   "\x1b[?7h",
                                                   "\xE4\xB8\xAD\xE6\x96\x87",
                                                   "\xF0\x9F\x99\x82",
                                                   "e\xCC\x81",
                                                   "\x1b(0lqqk\x1b(B",
                                                   "\x1b[5D",
                                                   "\x1b[2;5H",
                                                   "\x1b[9;70H",
                                                   "\x1b]8;;https://x\x07link\x1b]8;;\x07",
                                                   "\x1b[?1049h",
                                                   "\x1b[?1049l",
                                                   "\x1b[?47h",
                                                   "\x1b[?47l",
                                                   "\x1b[3b",
                                                   "\x1b"
                                                   "c",
                                                   "\x1b[\"1q",
                                                   "\x1b[?5W",
                                                   std::string(150, 'x'),
                                                   std::string(37, 'y'),
                                                   "\x1b[1;37r\x1b[37H\r\n",
                                                   "\x1b[?69h\x1b[3;9s",
                                                   "\x1b[?69h\x1b[10;60s",
                                                   "\x1b[?69l"};
  std::string out;
  // The generator is taken by reference and moves on with each piece, so a second call continues
  // the sequence instead of repeating it. Adding, removing or reordering table entries changes
  // what a given seed produces. A count of zero or less gives an empty string and leaves the
  // generator untouched.
  for (int i = 0; i < pieces; ++i) out += kPieces[random() % kPieces.size()];
  return out;
}

}  // namespace velbrin::testing_support
