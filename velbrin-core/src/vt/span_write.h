#pragma once

// Writing a run of printed characters into the cells of one row in one pen: the print path's
// inner loop.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "vt/ascii_cells.h"
#include "vt/char_width.h"
#include "vt/clusters.h"
#include "vt/plain_rows.h"
#include "vt/screen.h"

namespace velbrin::vt {

struct SpanWritten {
  std::size_t characters = 0;
  std::size_t columns = 0;
  bool ascii = true;  // every character written is ASCII
};

// What adding a character to a cell's cluster gave: whether the rules join them, the cell's
// character then, and whether the cluster now shows as an emoji two cells wide (in mode 2027).
// The character first: all of it fits one register, which a join in a span of text passes on
// without going through memory.
struct ClusterGrowth {
  std::uint32_t ch = 0;
  bool joined = false;
  bool wide = false;
};

// What a character of no width, skin tone or flag half does to the cell before it in a span of
// text: nothing (it is not joined there), joins it, or ends the span before it (the general
// print joins it).
enum class SpanJoin : std::uint8_t { none, joined, stop };

// char_width, with detail::kMayJoin for the characters that may join the cell before them
// although they take cells of their own: the print loop tells them apart by the width alone, in
// the table's load for characters looked up.
inline int print_width(std::uint32_t ch) {
  return detail::width_or(ch, [](std::uint32_t looked_up) {
    return looked_up < detail::kWidthTableEnd ? detail::table_entry(looked_up)
                                              : detail::width_beyond_table(looked_up);
  });
}

// Whether at least `count` cells are left from `to` to `end`, tested on their bytes: a count of
// cells takes a division by the cell's size.
inline bool cells_left(const Cell* to, const Cell* end, std::size_t count) {
  return static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(end) -
                                  reinterpret_cast<const unsigned char*>(to)) >= count * sizeof(Cell);
}

// Writes `ch` of `width` (1 or 2) at `to` in `pen`, when it fits before `end`, and moves `to`
// past it.
[[gnu::always_inline]] inline bool write_wide_or_narrow(Cell*& to, const Cell* end, std::uint32_t ch,
                                                        int width, const PenWords& pen) {
  if (!cells_left(to, end, static_cast<std::size_t>(width))) return false;
  pen.store(*to, ch);
  if (width == 2) {
    to->width = 2;
    // The right half: no character, no link, width 0.
    constexpr std::uint64_t kWidthBits = std::uint64_t{0xFF} << 48;
    PenWords{pen.link_fg & ~std::uint64_t{0xFFFF'FFFF}, pen.bg_rest & ~kWidthBits}.store(to[1]);
  }
  to += width;
  return true;
}

// One cell of an ASCII character at `to`: the character, then the pen's two words.
[[gnu::always_inline]] inline void write_ascii_cell(unsigned char* to, const std::uint32_t* ch,
                                                    std::uint64_t pen_low, std::uint64_t pen_high) {
  std::memcpy(to, ch, 4);
  std::memcpy(to + 4, &pen_low, 8);
  std::memcpy(to + 12, &pen_high, 8);
}

// Writes the run of printable ASCII at the start of `in` (its first character is) into cells from
// `to` in the pen's two words, at most `room` and at most kShortAsciiRun of them, and gives how
// many it wrote. About where a cell at a time costs what going back to the four-cell writer does.
inline constexpr std::size_t kShortAsciiRun = 12;
template <class Printable>
[[gnu::always_inline]] inline std::size_t write_short_ascii(unsigned char* to, const std::uint32_t* in,
                                                            std::size_t room, Printable printable,
                                                            std::uint64_t pen_low, std::uint64_t pen_high) {
  const std::size_t most = std::min(room, kShortAsciiRun);
  std::size_t n = 0;
  do {
    write_ascii_cell(to, in + n, pen_low, pen_high);
    to += sizeof(Cell);
    ++n;
  } while (n < most && printable(in[n]));
  return n;
}

// Writes characters of `text` into `out` from its first cell in `pen`, as long as they fit:
// printable ASCII below `limit` (shown as itself) one cell each, characters from U+0080 on one
// cell or a pair by their width. A character of no width (a combining mark, a joiner), skin tone
// or flag half is handed to `join` with the cell of the character just written, that cell's
// character, the code point and whether it is a skin tone or flag half (to a SpanJoin), which may
// add it to that cell and then gives the character the cell holds; a skin tone or flag half it
// does not join takes cells of its own. Stops before anything else (controls, mapped ASCII, other
// characters of no width, joins left to the general print) and before a pair that does not fit.
template <class Join>
[[gnu::always_inline]] inline SpanWritten write_span(std::span<Cell> out, std::span<const std::uint32_t> text,
                                                     std::uint32_t limit, const PenWords& pen_words,
                                                     Join&& join) {
  // Each cell is the character and then the pen's 16 bytes, written as plain stores.
  static_assert(offsetof(Cell, ch) == 0 && sizeof(Cell::ch) == 4 && sizeof(Cell) == 20);
  const std::uint64_t pen_low = pen_words.link_fg;
  const std::uint64_t pen_high = pen_words.bg_rest;
  // The two words are the pen's 16 bytes in order, put together in registers: loaded from memory
  // as one, they would wait for the two narrower stores that built them.
  using WordLanes = std::uint64_t __attribute__((vector_size(16)));
  const CellLanes pen = std::bit_cast<CellLanes>(WordLanes{pen_low, pen_high});
  // The next character and cell followed as pointers, with their ends: as indices they would keep
  // both starts and both sizes live as well, more than the registers hold. A count of cells
  // between pointers takes a division by the cell's size: the cells left are compared in bytes
  // where they can be.
  const std::uint32_t* in = text.data();
  const std::uint32_t* const in_end = in + text.size();
  Cell* to = out.data();
  Cell* const to_end = to + out.size();
  bool ascii = true;
  const auto written = [&] {
    const auto characters = static_cast<std::size_t>(in - text.data());
    // ASCII alone takes a cell a character.
    return SpanWritten{characters, ascii ? characters : static_cast<std::size_t>(to - out.data()), ascii};
  };
  const auto room = [&] {
    const auto characters = static_cast<std::size_t>(in_end - in);
    return cells_left(to, to_end, characters) ? characters : static_cast<std::size_t>(to_end - to);
  };
  // The cell of the character from U+0080 on written or joined last and that character, followed
  // in registers: a mark joined to it would otherwise wait for the store that wrote the cell, once
  // for every mark. The ASCII parts leave them; a mark after ASCII finds its cell and character
  // from where the text and cells stand.
  Cell* last = to;
  std::uint32_t last_ch = 0;
  const auto printable = [limit](std::uint32_t ch) { return ch - 0x20u < limit - 0x20u; };
  // ASCII and then other characters in turn, until a character neither part takes.
  for (std::size_t most = std::min(out.size(), text.size());; most = room()) {
    auto* cells = reinterpret_cast<unsigned char*>(to);
    // Four at a time when the first four characters are (a lone space between wide characters,
    // or a word's few letters before a mark, does not pay the call).
    std::size_t n = most >= 4 && (printable(in[0]) & printable(in[1]) & printable(in[2]) & printable(in[3]))
                        ? write_ascii_quads(cells, in, most, limit, pen)
                        : 0;
    cells += n * sizeof(Cell);
    while (n < most && printable(in[n])) {
      write_ascii_cell(cells, in + n, pen_low, pen_high);
      cells += sizeof(Cell);
      ++n;
    }
    in += n;
    to += n;
    // Then characters from U+0080 on, as long as they come.
    for (;;) {
      if (in == in_end || to == to_end) return written();
      const std::uint32_t ch = *in;
      if (ch < 0x80) {
        // The few letters or the space between marks and symbols are written here; the rest of a
        // longer run goes back to the four-cell writer.
        if (!printable(ch)) return written();
        const std::size_t short_room =
            in_end - in >= std::ptrdiff_t{kShortAsciiRun} && cells_left(to, to_end, kShortAsciiRun)
                ? kShortAsciiRun
                : room();
        n = write_short_ascii(reinterpret_cast<unsigned char*>(to), in, short_room, printable, pen_low,
                              pen_high);
        in += n;
        to += n;
        if (n == kShortAsciiRun) break;
        continue;
      }
      int width = print_width(ch);
      if (width == 0 || width >= detail::kMayJoin) [[unlikely]] {
        if (in != text.data()) {
          // After ASCII, its cell and character.
          if (in[-1] < 0x80) {
            last = to - 1;
            last_ch = in[-1];
          }
          const SpanJoin joined = join(*last, last_ch, ch, width >= detail::kMayJoin);
          if (joined == SpanJoin::stop) return written();
          if (joined == SpanJoin::joined) {
            ascii = false;
            ++in;
            continue;
          }
        }
        if (width == 0) return written();
        width &= ~detail::kMayJoin;
      }
      last = to;
      if (!write_wide_or_narrow(to, to_end, ch, width, pen_words)) return written();
      ascii = false;
      ++in;
      last_ch = ch;
    }
  }
}

}  // namespace velbrin::vt
