#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "vt/cell_code_points.h"
#include "vt/cell_fill.h"
#include "vt/screen.h"

namespace velbrin::vt {
namespace {

constexpr std::size_t kMaxSpareRowStorage = 16;
// Bytes of a cell after its character: link, colours, attributes, width, underline colour.
constexpr std::size_t kRenditionOffset = sizeof(Cell::ch);
constexpr std::size_t kRenditionBytes = sizeof(Cell) - kRenditionOffset;
static_assert(offsetof(Cell, ch) == 0);
// Cells compared at a time before falling to one at a time: four cells are five 16-byte words.
constexpr std::size_t kCompactBlock = 4;
constexpr std::size_t kBlockWords = kCompactBlock * sizeof(Cell) / 16;
static_assert(kBlockWords * 16 == kCompactBlock * sizeof(Cell));
using Word = std::uint8_t __attribute__((vector_size(16)));
// Text room a history row keeps whatever the length of the row written into it next.
constexpr std::size_t kKeptTextRoom = 160;

const unsigned char* rendition_bytes(const Cell& cell) {
  return reinterpret_cast<const unsigned char*>(&cell) + kRenditionOffset;
}

// Storage for `cells` cells that does not waste much room.
bool storage_fits(std::size_t capacity, std::size_t cells) {
  return capacity >= cells && capacity <= cells + cells / 2 + 8;
}

// A spare vector with room for `cells` cells and not much more, else an empty one. Spares that
// already hold that many (old) cells come first: assigning over existing cells is a plain byte
// copy, where filling empty room constructs cell by cell.
std::vector<Cell> take_spare_storage(std::vector<std::vector<Cell>>& spare, std::size_t cells) {
  if (cells == 0) return {};
  std::size_t chosen = spare.size();
  for (std::size_t i = spare.size(); i-- > 0;) {
    if (!storage_fits(spare[i].capacity(), cells)) continue;
    chosen = i;
    if (spare[i].size() >= cells) break;
  }
  if (chosen == spare.size()) return {};
  std::vector<Cell> storage = std::move(spare[chosen]);
  spare[chosen] = std::move(spare.back());
  spare.pop_back();
  return storage;
}

bool same_rendition(const Cell& cell, const unsigned char* rendition) {
  return std::memcmp(rendition_bytes(cell), rendition, kRenditionBytes) == 0;
}

// Masks over a block of cells: the rendition bytes of each cell, and the bits of each character
// from 0x80 up (the character's low byte first: little-endian).
constexpr std::array<std::uint8_t, kCompactBlock * sizeof(Cell)> block_mask(bool rendition) {
  std::array<std::uint8_t, kCompactBlock * sizeof(Cell)> mask{};
  for (std::size_t c = 0; c < kCompactBlock; ++c) {
    for (std::size_t b = 0; b < sizeof(Cell); ++b) {
      const bool char_byte = b < kRenditionOffset;
      mask[c * sizeof(Cell) + b] = rendition ? (char_byte ? 0x00 : 0xFF)
                                             : (!char_byte ? 0x00
                                                : b == 0   ? 0x80
                                                           : 0xFF);
    }
  }
  return mask;
}
constexpr auto kRenditionMask = block_mask(true);
constexpr auto kHighCharMask = block_mask(false);

// Cells from `from` (at least 1) on, a block at a time, while every cell of a block is an ASCII
// character in the rendition of the cell before it (byte for byte), so in the rendition of cell
// from - 1. Returns where the first block that does not qualify starts (or where the whole blocks
// end), for a cell-by-cell loop to go on from.
std::size_t same_rendition_prefix(std::span<const Cell> cells, std::size_t from) {
  Word rendition_mask[kBlockWords];
  Word high_char_mask[kBlockWords];
  std::memcpy(rendition_mask, kRenditionMask.data(), sizeof(rendition_mask));
  std::memcpy(high_char_mask, kHighCharMask.data(), sizeof(high_char_mask));
  std::size_t i = from;
  for (; i + kCompactBlock <= cells.size(); i += kCompactBlock) {
    const auto* now = reinterpret_cast<const unsigned char*>(cells.data() + i);
    const unsigned char* before = now - sizeof(Cell);
    Word differ{};
#pragma GCC unroll 8
    for (std::size_t w = 0; w < kBlockWords; ++w) {
      Word have;
      Word previous;
      std::memcpy(&have, now + w * 16, 16);
      std::memcpy(&previous, before + w * 16, 16);
      differ |= ((have ^ previous) & rendition_mask[w]) | (have & high_char_mask[w]);
    }
    std::uint64_t halves[2];
    std::memcpy(halves, &differ, sizeof(halves));
    if ((halves[0] | halves[1]) != 0) break;
  }
  return i;
}

enum class RowForm { Cells, Text, CodePoints };

// The form `kept` is stored in and how many runs after the first it needs.
struct Compaction {
  RowForm form = RowForm::Cells;
  std::size_t runs = 0;
};

// A cell as three words: its character, its link and foreground (bytes 4-11), and its background,
// attributes, width and spare byte (bytes 12-19).
struct CellWords {
  std::uint32_t ch;
  std::uint64_t link_fg;
  std::uint64_t bg_rest;
};
static_assert(offsetof(Cell, link) == 4 && offsetof(Cell, width) == 18 && sizeof(Cell) == 20);
constexpr std::uint64_t kLinkBits = 0xFFFF'FFFFu;
constexpr int kWidthShift = 48;
constexpr std::uint64_t kWidthBits = std::uint64_t{0xFF} << kWidthShift;
constexpr std::uint64_t kNarrowWidth = std::uint64_t{1} << kWidthShift;

CellWords words_of(const Cell& cell) {
  CellWords words;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&cell);
  std::memcpy(&words.ch, bytes, 4);
  std::memcpy(&words.link_fg, bytes + 4, 8);
  std::memcpy(&words.bg_rest, bytes + 12, 8);
  return words;
}

// The rendition a cell stored as a code point takes from its run: its width is in the code point.
Cell code_point_style(Cell cell) {
  cell.ch = 0;
  cell.width = 1;
  return cell;
}

// Whether `right` is the right half of the left half whose words are `left` (the same rendition
// and underline colour, without a link).
bool is_right_half_of(const Cell& right, const CellWords& left) {
  const CellWords words = words_of(right);
  return words.ch == 0 && words.link_fg == (left.link_fg & ~kLinkBits) &&
         words.bg_rest == (left.bg_rest & ~kWidthBits);
}

// The characters of one-column ASCII cells, a byte each: four cells' bytes make one store
// (little-endian, as the block compare assumes).
void gather_bytes(std::span<const Cell> cells, char* text) {
  std::size_t i = 0;
  for (; i + 4 <= cells.size(); i += 4) {
    const std::uint32_t word = (cells[i].ch & 0xFFu) | (cells[i + 1].ch & 0xFFu) << 8 |
                               (cells[i + 2].ch & 0xFFu) << 16 | cells[i + 3].ch << 24;
    std::memcpy(text + i, &word, sizeof(word));
  }
  for (; i < cells.size(); ++i) text[i] = static_cast<char>(cells[i].ch);
}

// The code point form of `kept`, when every cell is a one-column character or a whole wide pair
// (a left half may end the cells: its right half is the fill) and runs pay: how many runs after
// the first it needs. The sink is given every stored position's code point and each later run.
template <class Sink>
std::optional<std::size_t> code_point_runs(std::span<const Cell> kept, Sink& sink) {
  sink.restart();
  const std::size_t most_runs = most_compact_runs(kept.size(), kCodePointBytesPerCell);
  const CellWords first = words_of(kept[0]);
  std::uint64_t run_link_fg = first.link_fg;
  std::uint64_t run_bg_rest = first.bg_rest & ~kWidthBits;
  // The run's rendition as a one-column cell has it, width included.
  std::uint64_t run_narrow_bg_rest = run_bg_rest | kNarrowWidth;
  std::size_t runs = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const CellWords cell = words_of(kept[i]);
    // Most cells: a one-column character in the run's rendition.
    if (cell.link_fg == run_link_fg && cell.bg_rest == run_narrow_bg_rest && (cell.ch & kWideLeft) == 0) {
      sink.point(i, cell.ch);
      continue;
    }
    const auto width = static_cast<std::uint8_t>(cell.bg_rest >> kWidthShift);
    if ((cell.ch & kWideLeft) != 0 || width - 1u > 1u || (width == 2 && cell.ch == 0)) return std::nullopt;
    const std::uint64_t bg_rest = cell.bg_rest & ~kWidthBits;
    if (cell.link_fg != run_link_fg || bg_rest != run_bg_rest) {
      if (runs == most_runs) return std::nullopt;
      ++runs;
      run_link_fg = cell.link_fg;
      run_bg_rest = bg_rest;
      run_narrow_bg_rest = bg_rest | kNarrowWidth;
      sink.run(StyleRun{static_cast<std::uint32_t>(i), code_point_style(kept[i])});
    }
    if (width == 1) {
      sink.point(i, cell.ch);
      continue;
    }
    sink.point(i, cell.ch | kWideLeft);
    if (i + 1 == kept.size()) break;
    if (!is_right_half_of(kept[++i], cell)) return std::nullopt;
    sink.point(i, kRightHalf);
  }
  return runs;
}

template <class Sink>
Compaction code_points(std::span<const Cell> kept, Sink& sink) {
  const auto runs = code_point_runs(kept, sink);
  return runs ? Compaction{RowForm::CodePoints, *runs} : Compaction{};
}

// The form of `kept`: text when every cell is a one-column ASCII character (compared a block at a
// time), code points when other characters need it, cells when neither takes them or more runs
// than pay. The sink is given the form's characters and its runs after the first (a text form's
// runs are taken back by restart() when the row turns out to need code points).
template <class Sink>
Compaction compact_runs(std::span<const Cell> kept, Sink& sink) {
  if (kept.empty()) return {};
  if (kept[0].width != 1 || kept[0].ch >= 0x80) return code_points(kept, sink);
  // Beyond this many runs, whole cells take less room.
  const std::size_t most_runs = most_compact_runs(kept.size(), kTextBytesPerCell);
  const unsigned char* rendition = rendition_bytes(kept[0]);
  std::size_t runs = 0;
  std::size_t i = 1;
  while (i < kept.size()) {
    i = same_rendition_prefix(kept, i);
    // Cell by cell from the block that differed, up to and including the cell that differed.
    for (; i < kept.size(); ++i) {
      const Cell& cell = kept[i];
      if (cell.ch >= 0x80) return code_points(kept, sink);
      if (same_rendition(cell, rendition)) continue;
      if (cell.width != 1) return code_points(kept, sink);
      // All one-column ASCII so far: code points would need as many runs.
      if (runs == most_runs) return {};
      ++runs;
      StyleRun run{static_cast<std::uint32_t>(i), cell};
      run.style.ch = 0;
      sink.run(run);
      rendition = rendition_bytes(cell);
      ++i;
      break;
    }
  }
  sink.text(kept);
  return {RowForm::Text, runs};
}

// A sink that keeps nothing: the form alone, before the row's storage is sized for it.
struct CountOnly {
  void restart() {}
  void run(const StyleRun&) {}
  void point(std::size_t, char32_t) {}
  void text(std::span<const Cell>) {}
};

// A sink that writes into a row's storage, sized for the form beforehand (its runs reserved).
struct RowStorage {
  ScrollbackRow& out;
  char* bytes = nullptr;
  char32_t* point_room = nullptr;

  void restart() { out.runs.clear(); }
  void run(const StyleRun& run) { out.runs.push_back(run); }
  void point(std::size_t i, char32_t point) { point_room[i] = point; }
  void text(std::span<const Cell> cells) { gather_bytes(cells, bytes); }
};

// A sink on the stack for rows of up to kCells cells: the characters and runs of a row found in
// the same pass as its form, without allocating for a row that ends up as cells. Nothing in it is
// initialised before it is written.
class StagedRow {
 public:
  static constexpr std::size_t kCells = 256;

  StagedRow() {}
  void restart() { runs_ = 0; }
  void run(const StyleRun& run) { std::construct_at(&slots_.runs[runs_++], run); }
  void point(std::size_t i, char32_t point) { points_[i] = point; }
  void text(std::span<const Cell> cells) { gather_bytes(cells, bytes_); }

  const char* bytes() const { return bytes_; }
  const char32_t* point_data() const { return points_; }
  std::span<const StyleRun> runs() const { return {slots_.runs, runs_}; }

 private:
  // Text runs pay up to this many, code point runs fewer.
  static constexpr std::size_t kMostRuns = most_compact_runs(kCells, kTextBytesPerCell);
  union RunSlots {
    RunSlots() {}
    StyleRun runs[kMostRuns];
  };
  char bytes_[kCells];
  char32_t points_[kCells];
  RunSlots slots_;
  std::size_t runs_ = 0;
};

// The capacity for `count` characters once the allocation is rounded up to the allocator's 16-byte
// steps (8 bytes of each go to its header): the room past `count` costs no memory, and spares a
// reused row an allocation when a slightly longer line comes.
template <class String>
std::size_t allocation_class(std::size_t count) {
  constexpr std::size_t kUnit = sizeof(typename String::value_type);
  const std::size_t bytes = ((count + 1) * kUnit + 8 + 15) / 16 * 16 - 8;
  return bytes / kUnit - 1;
}

// Gives back the room of `storage` (holding more than `count` characters need), or when `count`
// does not fit, allocates it afresh at its class: growing in place would double the capacity.
template <class String>
[[gnu::noinline]] void refit_room(String& storage, std::size_t count) {
  String().swap(storage);
  if (count > storage.capacity()) storage.reserve(allocation_class<String>(count));
}

// Room is kept for the next row written over this one (a history at its limit reuses its rows),
// blank or not; only room left over from a much longer row is given back. Growing storage takes
// its allocation class: a reused row's room follows the longest line written over it, allocating
// only when a line is longer than any before, without holding more than that line needs. The
// common case, room kept as it is, stays inline on the line-feed path.
template <class String>
void keep_room_for(String& storage, std::size_t count) {
  constexpr std::size_t kept = kKeptTextRoom / sizeof(typename String::value_type);
  const std::size_t capacity = storage.capacity();
  if (count <= capacity && (capacity <= kept || capacity <= 2 * count + 32)) return;
  refit_room(storage, count);
}

// Empties `storage`, keeping the room keep_room_for would keep for the row written over it next.
template <class String>
void keep_room_empty(String& storage) {
  keep_room_for(storage, 0);
  storage.clear();
}

// Sizes the row's storage for the form found, as text or code points, and its runs.
char* text_room(ScrollbackRow& out, const Cell& first, std::size_t count, std::size_t runs) {
  std::string& storage = out.text_storage();
  keep_room_for(storage, count);
  storage.resize(count);
  if (runs != 0) out.runs.reserve(runs);
  out.style = first;
  out.style.ch = 0;
  return storage.data();
}
char32_t* code_point_room(ScrollbackRow& out, const Cell& first, std::size_t count, std::size_t runs) {
  std::u32string& storage = out.wide_storage();
  keep_room_for(storage, count);
  storage.resize(count);
  if (runs != 0) out.runs.reserve(runs);
  out.style = code_point_style(first);
  return storage.data();
}

// Stores `kept` in the compact form compact_runs finds, out.runs empty before: a row of up to
// StagedRow::kCells cells in one pass over its cells, a longer one in two (the form, then the
// storage sized for it). Returns whether a compact form takes the row.
bool store_compact_form(std::span<const Cell> kept, ScrollbackRow& out) {
  if (kept.size() <= StagedRow::kCells) {
    StagedRow staged;
    const Compaction compaction = compact_runs(kept, staged);
    if (compaction.form == RowForm::Cells) return false;
    const auto runs = staged.runs();
    if (compaction.form == RowForm::Text) {
      std::memcpy(text_room(out, kept[0], kept.size(), 0), staged.bytes(), kept.size());
    } else {
      std::memcpy(code_point_room(out, kept[0], kept.size(), 0), staged.point_data(),
                  kept.size() * sizeof(char32_t));
    }
    out.runs.assign(runs.begin(), runs.end());
    return true;
  }
  CountOnly count;
  const Compaction compaction = compact_runs(kept, count);
  RowStorage storage{out};
  switch (compaction.form) {
    case RowForm::Text:
      storage.bytes = text_room(out, kept[0], kept.size(), compaction.runs);
      compact_runs(kept, storage);
      return true;
    case RowForm::CodePoints:
      storage.point_room = code_point_room(out, kept[0], kept.size(), compaction.runs);
      code_point_runs(kept, storage);
      return true;
    case RowForm::Cells:
      break;
  }
  return false;
}

// Stores the characters of `kept`, one-column characters and whole pairs whose runs are known (the
// caller stores them), as text when they are all ASCII, else as code points; out.style is the
// first cell's rendition.
void store_characters(std::span<const Cell> kept, ScrollbackRow& out) {
  std::u32string& storage = out.wide_storage();
  keep_room_for(storage, kept.size());
  // Every code point is written: sized without filling first.
  char32_t any = 0;
  storage.resize_and_overwrite(kept.size(), [&](char32_t* room, std::size_t count) {
    any = store_cell_code_points(kept, room);
    return count;
  });
  if (any < 0x80) {
    gather_bytes(kept, text_room(out, kept[0], kept.size(), 0));
    return;
  }
  out.style = code_point_style(kept[0]);
}

// The end of an ASCII row known as `plain` once the cells before `end` equal to `fill` are trimmed
// from it: within a run, text cells equal the fill when their characters do.
std::size_t trim_plain_text(const PlainRow& plain, std::size_t end, const Cell& fill) {
  std::size_t run = plain.runs.size();
  while (end > 0) {
    while (run > 0 && plain.runs[run - 1].start >= end) --run;
    Cell probe = run == 0 ? plain.style : plain.runs[run - 1].style;
    probe.ch = fill.ch;
    if (!(probe == fill)) return end;
    const std::size_t run_start = run == 0 ? 0 : plain.runs[run - 1].start;
    while (end > run_start && static_cast<unsigned char>(plain.text[end - 1]) == fill.ch) --end;
    if (end > run_start) return end;
  }
  return end;
}

// Stores the first `end` characters of the ASCII row known as `plain` as text in its first run's
// rendition, as store_compact_text would from the row's cells. out.runs is empty.
void store_plain_text(const PlainRow& plain, std::size_t end, ScrollbackRow& out) {
  std::string& storage = out.text_storage();
  keep_room_for(storage, end);
  // The record's text is never the row's own storage: a plain copy, without assign's overlap tests.
  storage.resize_and_overwrite(end, [&plain](char* room, std::size_t count) {
    std::memcpy(room, plain.text.data(), count);
    return count;
  });
  out.style = plain.style;
}

// A row stored as text or code points gives its cell storage, if it has any, to the spares. Emptied
// by a move from an empty vector: assigned an empty list, it would go through the library's copy.
void drop_cells(ScrollbackRow& out, std::vector<std::vector<Cell>>& spare) {
  if (out.cells.capacity() == 0) return;
  keep_spare_row_storage(spare, std::move(out.cells));
  out.cells = std::vector<Cell>();
}

// store_row_cells of no cells, without looking for a compact form: cell and run storage is given
// back, text storage kept for the row written over this one next.
void store_no_cells(ScrollbackRow& out, std::vector<std::vector<Cell>>& spare) {
  std::visit([](auto& stored) { keep_room_empty(stored); }, out.chars);
  if (out.runs.capacity() != 0) std::vector<StyleRun>().swap(out.runs);
  out.style = Cell{};
  drop_cells(out, spare);
}

// Whether `style` is the rendition of the default blank, byte for byte.
bool is_default_rendition(const Cell& style) {
  static constexpr Cell kDefaultBlank = blank_cell();
  return same_rendition(style, rendition_bytes(kDefaultBlank));
}

// compress_plain_row_into for most rows of a `cols`-column grid: ASCII text in the default
// rendition ending before the last column, so that the fill is the default blank and only
// trailing spaces are trimmed. Returns false, storing nothing, for any other row (or one of
// spaces only).
bool store_default_text(std::size_t cols, const PlainRow& plain, ScrollbackRow& out,
                        std::vector<std::vector<Cell>>& spare) {
  if (!plain.ascii || !plain.runs.empty() || plain.end >= cols || !is_default_rendition(plain.style))
    return false;
  std::size_t end = plain.end;
  while (end > 0 && plain.text[end - 1] == ' ') --end;
  if (end == 0) return false;
  out.width = cols;
  out.fill = blank_cell();
  out.runs.clear();
  store_plain_text(plain, end, out);
  drop_cells(out, spare);
  return true;
}

// compress_plain_row_into for the rows store_default_text does not take. Out of line: the common
// row then pays for none of the registers this path needs.
[[gnu::noinline]] void store_other_plain_row(std::span<const Cell> row, const PlainRow& plain,
                                             ScrollbackRow& out, std::vector<std::vector<Cell>>& spare) {
  out.width = row.size();
  out.fill = row.empty() ? Cell{} : row.back();
  // The trailing run of cells equal to the fill goes, as compress_row_into trims it (cells past
  // the text are default blanks, which the fill is then too).
  std::size_t end = std::min<std::size_t>(plain.end, row.empty() ? 0 : row.size() - 1);
  end = plain.ascii ? trim_plain_text(plain, end, out.fill) : trim_trailing(row.data(), end, out.fill);
  std::size_t runs = 0;
  while (runs < plain.runs.size() && plain.runs[runs].start < end) ++runs;
  // Runs that do not pay leave the row to the general compaction, which keeps it whole.
  if (runs > most_compact_runs(end, plain.ascii ? kTextBytesPerCell : kCodePointBytesPerCell)) {
    store_row_cells(row.first(end), out, spare);
    return;
  }
  if (end == 0) {
    store_row_cells({}, out, spare);
    return;
  }
  out.runs.clear();
  if (plain.ascii) {
    store_plain_text(plain, end, out);
  } else {
    store_characters(row.first(end), out);
  }
  if (runs != 0) out.runs.assign(plain.runs.begin(), plain.runs.begin() + static_cast<std::ptrdiff_t>(runs));
  drop_cells(out, spare);
}

}  // namespace

bool store_compact_text(std::span<const Cell> kept, ScrollbackRow& out) {
  out.runs.clear();
  if (store_compact_form(kept, out)) return true;
  std::visit([](auto& stored) { stored.clear(); }, out.chars);
  return false;
}

void store_row_cells(std::span<const Cell> kept, ScrollbackRow& out, std::vector<std::vector<Cell>>& spare) {
  if (kept.empty()) {
    store_no_cells(out, spare);
    return;
  }
  if (store_compact_text(kept, out)) {
    drop_cells(out, spare);
    return;
  }
  std::visit(
      [](auto& stored) {
        using Stored = std::remove_reference_t<decltype(stored)>;
        if (stored.capacity() > Stored().capacity()) Stored().swap(stored);
      },
      out.chars);
  out.style = Cell{};
  if (out.runs.capacity() != 0) std::vector<StyleRun>().swap(out.runs);
  if (!storage_fits(out.cells.capacity(), kept.size())) {
    keep_spare_row_storage(spare, std::move(out.cells));
    out.cells = take_spare_storage(spare, kept.size());
  }
  out.cells.assign(kept.begin(), kept.end());
}

ScrollbackRow compress_row(std::span<const Cell> row) {
  ScrollbackRow out;
  std::vector<std::vector<Cell>> no_spare;
  compress_row_into(row, out, no_spare);
  return out;
}

void compress_row_into(std::span<const Cell> row, ScrollbackRow& out, std::vector<std::vector<Cell>>& spare,
                       std::size_t written) {
  out.width = row.size();
  out.fill = row.empty() ? Cell{} : row.back();
  if (written == 0) {
    // A blank row (blank lines are common): nothing is kept.
    store_no_cells(out, spare);
    return;
  }
  // The final cell always matches; cells before the trailing run are kept. Past the written
  // extent every cell is a default blank (the fill), so the scan starts there.
  const std::size_t scan_end = row.empty() ? 0 : std::min(written, row.size() - 1);
  const std::size_t end = trim_trailing(row.data(), scan_end, out.fill);
  store_row_cells(row.first(end), out, spare);
}

void compress_filled_row_into(std::size_t width, const Cell& value, ScrollbackRow& out,
                              std::vector<std::vector<Cell>>& spare) {
  out.width = width;
  out.fill = value;
  store_no_cells(out, spare);
}

void compress_plain_row_into(std::span<const Cell> row, const PlainRow& plain, ScrollbackRow& out,
                             std::vector<std::vector<Cell>>& spare) {
  if (store_default_text(row.size(), plain, out, spare)) return;
  store_other_plain_row(row, plain, out, spare);
}

void keep_spare_row_storage(std::vector<std::vector<Cell>>& spare, std::vector<Cell>&& storage) {
  if (storage.capacity() == 0) return;
  if (spare.size() < kMaxSpareRowStorage) {
    spare.push_back(std::move(storage));
    return;
  }
  // A full pool makes way at its front (mostly older spares), so that it follows the lengths of
  // recent lines.
  spare.front() = std::move(spare.back());
  spare.back() = std::move(storage);
}

std::vector<Cell> expand_row(const ScrollbackRow& row) {
  std::vector<Cell> cells(row.width);
  expand_row_into(row, cells);
  return cells;
}

void expand_row_into(const ScrollbackRow& row, std::span<Cell> out) {
  const std::size_t stored = std::min(row.stored(), out.size());
  const std::string_view text = row.text();
  const std::u32string_view points = row.wide();
  if (text.empty() && points.empty()) {
    std::copy_n(row.cells.begin(), stored, out.begin());
  } else {
    std::size_t i = 0;
    for (std::size_t run = 0; run <= row.runs.size(); ++run) {
      const Cell& style = run == 0 ? row.style : row.runs[run - 1].style;
      const std::size_t end =
          run < row.runs.size() ? std::min<std::size_t>(row.runs[run].start, stored) : stored;
      if (!text.empty()) {
        for (; i < end; ++i) {
          out[i] = style;
          out[i].ch = static_cast<unsigned char>(text[i]);
        }
        continue;
      }
      for (; i < end; ++i) out[i] = code_point_cell(points[i], style);
    }
  }
  fill_cells(out.data() + stored, out.size() - stored, row.fill);
}

}  // namespace velbrin::vt
