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

// What print_width gives for a character that takes cells of its own alone but may continue the
// cluster before it (a flag's second half, a skin tone).
inline constexpr int kJoiningWide = 3;

// char_width, or kJoiningWide: the print loop tells ordinary characters from those that may
// join the cell before them by the width alone (the test costs only characters looked up).
inline int print_width(std::uint32_t ch) {
  return detail::width_or(ch, [](std::uint32_t looked_up) {
    return may_continue_cluster(looked_up) ? kJoiningWide : detail::unicode_char_width(looked_up);
  });
}

// Writes `ch` of `width` (1 or 2) at the next cell of `out` in `pen`, when it fits.
[[gnu::always_inline]] inline bool write_wide_or_narrow(std::span<Cell> out, SpanWritten& done,
                                                        std::uint32_t ch, int width, const PenWords& pen) {
  if (done.columns + static_cast<std::size_t>(width) > out.size()) return false;
  done.ascii = false;
  Cell& cell = out[done.columns];
  pen.store(cell, ch);
  if (width == 2) {
    cell.width = 2;
    // The right half: no character, no link, width 0.
    constexpr std::uint64_t kWidthBits = std::uint64_t{0xFF} << 48;
    PenWords{pen.link_fg & ~std::uint64_t{0xFFFF'FFFF}, pen.bg_rest & ~kWidthBits}.store(
        out[done.columns + 1]);
  }
  ++done.characters;
  done.columns += static_cast<std::size_t>(width);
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
// character and the code point (to a SpanJoin), which may add it to that cell and then gives the
// character the cell holds; a skin tone or flag half it does not join takes cells of its own.
// Stops before anything else (controls, mapped ASCII, other characters of no width, joins left to
// the general print) and before a pair that does not fit.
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
  // Returned as a copy: returned by name, it would be the caller's object, kept in memory
  // through the whole loop.
  SpanWritten done;
  // The cell of the character written last and that character, followed in registers: a mark
  // joined to it would otherwise wait for the store that wrote the cell, once for every mark.
  std::size_t last_column = 0;
  std::uint32_t last_ch = 0;
  const auto printable = [limit](std::uint32_t ch) { return ch - 0x20u < limit - 0x20u; };
  // ASCII and then other characters in turn, until a character neither part takes.
  for (std::size_t before = SIZE_MAX; done.characters != before;) {
    before = done.characters;
    auto* to = reinterpret_cast<unsigned char*>(out.data() + done.columns);
    const std::uint32_t* in = text.data() + done.characters;
    const std::size_t most = std::min(out.size() - done.columns, text.size() - done.characters);
    // Four at a time when the first four characters are (a lone space between wide characters,
    // or a word's few letters before a mark, does not pay the call).
    std::size_t ascii =
        most >= 4 && (printable(in[0]) & printable(in[1]) & printable(in[2]) & printable(in[3]))
            ? write_ascii_quads(to, in, most, limit, pen)
            : 0;
    to += ascii * sizeof(Cell);
    while (ascii < most && printable(in[ascii])) {
      write_ascii_cell(to, in + ascii, pen_low, pen_high);
      to += sizeof(Cell);
      ++ascii;
    }
    done.characters += ascii;
    done.columns += ascii;
    if (ascii != 0) {
      last_column = done.columns - 1;
      last_ch = in[ascii - 1];
    }
    // Then characters from U+0080 on, as long as they come.
    for (;;) {
      if (done.characters == text.size() || done.columns == out.size()) return SpanWritten(done);
      const std::uint32_t ch = text[done.characters];
      if (ch < 0x80) {
        // The few letters or the space between marks and symbols are written here; the rest of a
        // longer run goes back to the four-cell writer.
        if (!printable(ch)) break;
        const std::uint32_t* from = text.data() + done.characters;
        const std::size_t n = write_short_ascii(
            reinterpret_cast<unsigned char*>(out.data() + done.columns), from,
            std::min(out.size() - done.columns, text.size() - done.characters), printable, pen_low, pen_high);
        done.characters += n;
        done.columns += n;
        last_column = done.columns - 1;
        last_ch = from[n - 1];
        if (n == kShortAsciiRun) break;
        continue;
      }
      int width = print_width(ch);
      if (width == 0 || width == kJoiningWide) [[unlikely]] {
        if (done.characters != 0) {
          const SpanJoin joined = join(out[last_column], last_ch, ch);
          if (joined == SpanJoin::stop) return SpanWritten(done);
          if (joined == SpanJoin::joined) {
            done.ascii = false;
            ++done.characters;
            continue;
          }
        }
        if (width == 0) return SpanWritten(done);
        width = char_width(ch);
      }
      if (!write_wide_or_narrow(out, done, ch, width, pen_words)) return SpanWritten(done);
      last_column = done.columns - static_cast<std::size_t>(width);
      last_ch = ch;
    }
  }
  return SpanWritten(done);
}

}  // namespace velbrin::vt
