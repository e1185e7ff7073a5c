#pragma once

// The terminal screen model: everything a child program can see of its terminal (two grids,
// cursor, modes, tab stops, palette, title, hyperlinks, prompt marks, histories), plus the
// scroll log and change counters that the pane and renderer read. The parser drives it through
// the handlers in vt/control.h, vt/osc.h and vt/edit.h.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vt/charsets.h"
#include "vt/clusters.h"
#include "vt/color.h"
#include "vt/history_ring.h"
#include "vt/hyperlink_index.h"
#include "vt/row_damage.h"
#include "vt/scrolled_rows.h"
#include "vt/underline_colors.h"

namespace velbrin::vt {

// Rendition bits (the low eight), and the selective-erase protection set by DECSCA, which is not
// a rendition and is left out of snapshots.
using CellAttrs = std::uint16_t;
namespace attrs {
inline constexpr CellAttrs BOLD = 0x01;
inline constexpr CellAttrs UNDERLINE = 0x02;
inline constexpr CellAttrs INVERSE = 0x04;
inline constexpr CellAttrs ITALIC = 0x08;
inline constexpr CellAttrs BLINK = 0x10;
inline constexpr CellAttrs STRIKETHROUGH = 0x20;
inline constexpr CellAttrs DIM = 0x40;
inline constexpr CellAttrs HIDDEN = 0x80;
inline constexpr CellAttrs PROTECTED = 0x100;
inline constexpr CellAttrs RENDITION = 0xFF;
// Decorations beyond the rendition byte (kept in cells, not carried by snapshots): the style of
// an underline (0 single, else an UnderlineStyle) and the overline.
inline constexpr CellAttrs UNDERLINE_STYLE = 0x0E00;
inline constexpr int kUnderlineStyleShift = 9;
inline constexpr CellAttrs OVERLINE = 0x1000;
// The blank a wide character leaves at the end of a row when it moves on to the next one: nothing
// the program wrote, so a copy of the wrapped line leaves it out.
inline constexpr CellAttrs WRAP_PAD = 0x2000;
}  // namespace attrs

enum class UnderlineStyle : std::uint8_t {
  none = 0,
  single = 1,
  double_line = 2,
  curly = 3,
  dotted = 4,
  dashed = 5
};

// The pen's or cell's attributes with its underline set to `style` (none clears it).
constexpr CellAttrs with_underline(CellAttrs bits, UnderlineStyle style) {
  bits &= static_cast<CellAttrs>(~(attrs::UNDERLINE | attrs::UNDERLINE_STYLE));
  if (style == UnderlineStyle::none) return bits;
  const auto stored = style == UnderlineStyle::single ? 0u : static_cast<unsigned>(style);
  return static_cast<CellAttrs>(bits | attrs::UNDERLINE | (stored << attrs::kUnderlineStyleShift));
}

constexpr UnderlineStyle underline_style(CellAttrs bits) {
  if ((bits & attrs::UNDERLINE) == 0) return UnderlineStyle::none;
  const auto stored = (bits & attrs::UNDERLINE_STYLE) >> attrs::kUnderlineStyleShift;
  return stored >= 2 && stored <= 5 ? static_cast<UnderlineStyle>(stored) : UnderlineStyle::single;
}

// The rendition applied to newly written cells. Two whole words: a pen is copied as its two
// words, and a field read soon after lies inside one of them (a read across two stores still in
// flight waits for both to land).
struct alignas(8) Pen {
  Color fg;
  Color bg;
  CellAttrs attrs = 0;
  Color underline_color;    // SGR 58; the default is the text colour
  std::uint16_t spare = 0;  // always 0
  friend constexpr bool operator==(const Pen&, const Pen&) = default;
};
static_assert(sizeof(Pen) == 16);

// One grid position. `width` is 1 for an ordinary cell, 2 for the left cell of a wide character
// and 0 for its right cell (which has `ch` 0 and `link` 0). `ch` is a code point, or a reference
// to a grapheme cluster of the screen's ClusterTable (see is_cluster).
struct Cell {
  std::uint32_t ch = U' ';
  std::uint32_t link = 0;  // 0 = none, n = hyperlinks[n - 1]
  Color fg;
  Color bg;
  CellAttrs attrs = 0;
  std::uint8_t width = 1;
  std::uint8_t underline = 0;  // the slot of its underline colour in the screen's UnderlineColors

  friend constexpr bool operator==(const Cell& a, const Cell& b) {
    return a.ch == b.ch && a.link == b.link && a.width == b.width && a.attrs == b.attrs && a.fg == b.fg &&
           a.bg == b.bg && a.underline == b.underline;
  }
};
static_assert(sizeof(Cell) == 20);

// A blank (space) cell in the given pen's colours and attributes; erased cells are never protected.
constexpr Cell blank_cell(const Pen& pen = {}) {
  return Cell{U' ', 0, pen.fg, pen.bg, static_cast<CellAttrs>(pen.attrs & attrs::RENDITION), 1, 0};
}

// The blank left at a row's end by a wide character that moved to the next row.
constexpr Cell wrap_pad_cell(const Pen& pen) {
  Cell cell = blank_cell(pen);
  cell.attrs |= attrs::WRAP_PAD;
  return cell;
}
constexpr bool is_wrap_pad(const Cell& cell) { return (cell.attrs & attrs::WRAP_PAD) != 0; }

// A cell of a grid by its logical row and column; none by default.
struct CellPlace {
  std::uint16_t row = UINT16_MAX;
  std::uint16_t col = UINT16_MAX;
  friend constexpr bool operator==(const CellPlace&, const CellPlace&) = default;
};

// What DECSC, CSI s and mode 1048 save.
struct SavedCursor {
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  Pen pen;
  CharsetState charsets;
  bool pending_wrap = false;
  bool origin_mode = false;
  friend constexpr bool operator==(const SavedCursor&, const SavedCursor&) = default;
};

// In a compact history row, the rendition of the cells from `start` on (its `ch` is 0).
struct StyleRun {
  std::uint32_t start = 0;
  Cell style;
  friend constexpr bool operator==(const StyleRun&, const StyleRun&) = default;
};

// The runs of a PlainRow, kept in place up to a bound: noting one is a few stores, never a call.
// A row that needs more is no longer known to printing (its cells are compacted instead).
class PlainRuns {
 public:
  static constexpr std::size_t kCapacity = 32;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const StyleRun& operator[](std::size_t i) const { return runs_[i]; }
  const StyleRun& back() const { return runs_[count_ - 1]; }
  const StyleRun* begin() const { return runs_.data(); }
  const StyleRun* end() const { return runs_.data() + count_; }
  // Run `i` (< kCapacity) for writing, whether or not it is among the first size(); resize()
  // then says how many are.
  StyleRun& slot(std::size_t i) { return runs_[i]; }
  void resize(std::size_t count) { count_ = static_cast<std::uint32_t>(count); }

 private:
  std::array<StyleRun, kCapacity> runs_{};
  std::uint32_t count_ = 0;
};

// What printing knows of a storage row, true while the row's damage stamp is still `stamp` (any
// other change to the row moves the stamp): its cells before `end` are one-column characters and
// whole wide pairs in the rendition of `style` (byte for byte, but for a left half's width and
// the right half's own form; the style's character is 0), all one-column ASCII when `ascii`; the
// rest are default blanks. Rows may change rendition: from each of `runs` on (in column order, each
// differing byte for byte from the one before, at most PlainRuns::kCapacity) the cells are in its
// style instead, a wide pair whole in one. Characters other than ASCII are known only without a
// link (the blank a cut pair leaves has none). The characters of an `ascii` row's cells
// before `end` are also kept in `text`, a byte each. A line feed stores such a row in the history
// without comparing its cells (nor reading them when it is ASCII).
struct PlainRow {
  std::uint64_t stamp = 0;
  std::uint16_t end = 0;
  bool ascii = true;
  Cell style;
  PlainRuns runs;
  std::string text;  // at least `end` bytes when `ascii`; the bytes after them mean nothing
};

// Storage rows of a grid whose every cell became one value not yet written into them: a whole
// row erased or filled costs what noting it costs, and its cells are written when the row is next
// reached (ScreenGrid::row_cells), then only as far as its storage may differ from the value.
class RowFills {
 public:
  void assign(std::size_t storage_rows) { fills_.assign(storage_rows, Fill{}); }

  bool pending(std::size_t storage) const { return storage < fills_.size() && fills_[storage].pending; }
  // Whether storage row `storage` waits to become `value`, byte for byte.
  bool pending_as(std::size_t storage, const Cell& value) const {
    return pending(storage) && std::memcmp(&fills_[storage].value, &value, sizeof(Cell)) == 0;
  }
  const Cell& value(std::size_t storage) const { return fills_[storage].value; }

  // Every cell of the storage row becomes `value`. `stored_end` bounds where the row's storage
  // differs from default blanks; a row already waiting keeps its bound, its storage unchanged.
  void set(std::size_t storage, const Cell& value, std::uint16_t stored_end) {
    Fill& fill = fills_[storage];
    if (!fill.pending) fill.stored_end = stored_end;
    fill.value = value;
    fill.pending = true;
  }
  // Writes the pending value of the storage row into `cells`, its storage, and forgets it.
  void settle(std::size_t storage, std::span<Cell> cells);

 private:
  struct Fill {
    Cell value;
    std::uint16_t stored_end = 0;
    bool pending = false;
  };
  std::vector<Fill> fills_;
};

// Scrolls between side margins whose cells have not moved yet. A run of them over one region
// costs each its bookkeeping (extents, wrap flags, damage); the cells between the margins move
// once, when a row of the grid is next reached (ScreenGrid::row_cells), whatever the run's length.
struct PendingMarginScroll {
  static constexpr std::uint16_t kBlank = UINT16_MAX;
  std::uint16_t top = 0;  // logical row of the region's first row
  std::uint16_t left = 0;
  std::uint16_t end = 0;               // one past the right margin
  std::vector<std::uint16_t> storage;  // the region's storage rows, top first; empty when none wait
  // Per region row: the region row whose cells between the margins it shows now (before any of
  // them moved), or kBlank for `blanks` at the same place.
  std::vector<std::uint16_t> source;
  std::vector<Cell> blanks;
  // Per region row: the continuations that led the cells it shows were blanked on their way, by a
  // row they passed whose cells before the left margin do not continue their cluster.
  std::vector<std::uint8_t> cut;
  // Whether a region row held a continuation at a margin when the run started: none comes during
  // it, so without one the run never looks for them.
  bool continuations = false;

  bool waiting() const { return !storage.empty(); }
};

struct ScreenGrid;
// Moves the cells of the grid's waiting margin scrolls and forgets them (vt/margin_scroll.cpp).
void carry_out_margin_scroll(const ScreenGrid& grid);

// How a row is drawn (DECSWL, DECDWL, DECDHL): a double row shows its first cols / 2 cells, each
// two columns wide, and a double-height row the upper or lower half of glyphs twice as tall.
enum class LineSize : std::uint8_t {
  Single = 0,
  DoubleWidth = 1,
  DoubleHeightTop = 2,
  DoubleHeightBottom = 3
};

// One screen buffer. Rows are addressed through `row_map` (logical row -> storage row) so that
// scrolling a region rotates row indexes instead of moving cells (the whole screen slides them);
// always reach cells through `row_cells` / `at`: they first move the cells of waiting margin
// scrolls and write a row's pending fill into its storage (reading one too, so the storage is
// mutable: it is a cache of what the rows hold, read and written under the screen's lock), and
// their writable forms stamp the row as changed in `damage`.
struct ScreenGrid {
  std::uint16_t cols = 0;
  std::uint16_t rows = 0;
  mutable std::vector<Cell> cells;  // storage, rows × cols
  mutable RowFills fills;           // per storage row
  mutable PendingMarginScroll margin_scroll;
  ScrolledRows<std::uint16_t> row_map;  // logical row -> storage row
  ScrolledRows<std::uint8_t> wrapped;   // per logical row: text continues on the next row
  // Per storage row, how far it was written: its cells from that column on are default blanks,
  // byte for byte (an upper bound). Blanking a row and trimming it for the history stop there.
  std::vector<std::uint16_t> written;
  std::vector<LineSize> line_sizes;  // per storage row; a row scrolled in or erased whole is single
  RowDamage damage;                  // per storage row
  std::vector<PlainRow> plain;       // per storage row
  // Inside one print of text with its line breaks (edit.cpp), the row a line feed scrolls in is
  // blanked once the text written over it next is known, and then only where that text does not
  // reach: `deferred_row` is that storage row (kNoRow when none), its cells before
  // `deferred_end` still the old ones though it counts as blank. None outside such a print.
  static constexpr std::uint16_t kNoRow = UINT16_MAX;
  std::uint16_t deferred_row = kNoRow;
  std::uint16_t deferred_end = 0;
  bool defer_blanking = false;
  SavedCursor saved;
  Pen pen;
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  std::uint16_t top = 0;     // scroll region, inclusive
  std::uint16_t bottom = 0;  // scroll region, inclusive
  std::uint16_t left = 0;    // left/right margins (DECSLRM), inclusive
  std::uint16_t right = 0;
  bool pending_wrap = false;
  CharsetState charsets;

  std::span<Cell> row_cells(std::uint16_t r) {
    settle_margin_scroll();
    const std::uint16_t storage = row_map[r];
    settle_fill(storage);
    damage.touch(storage);
    return {cells.data() + std::size_t{storage} * cols, cols};
  }
  std::span<const Cell> row_cells(std::uint16_t r) const {
    settle_margin_scroll();
    const std::uint16_t storage = row_map[r];
    settle_fill(storage);
    return {cells.data() + std::size_t{storage} * cols, cols};
  }
  // Moves the cells of scrolls between margins still waiting, before any row is read or written
  // another way.
  void settle_margin_scroll() const {
    if (margin_scroll.waiting()) carry_out_margin_scroll(*this);
  }
  // Writes the storage row's pending fill into its cells.
  void settle_fill(std::size_t storage) const {
    if (fills.pending(storage)) fills.settle(storage, {cells.data() + storage * cols, cols});
  }
  Cell& at(std::uint16_t r, std::uint16_t c) { return row_cells(r)[c]; }
  const Cell& at(std::uint16_t r, std::uint16_t c) const { return row_cells(r)[c]; }

  LineSize line_size_of_storage(std::size_t storage) const {
    return storage < line_sizes.size() ? line_sizes[storage] : LineSize::Single;
  }
  // Margins narrower than the screen: scrolling moves only the cells between them.
  bool has_side_margins() const { return left != 0 || right + 1u < cols; }
  // Whether column `c` lies within the left/right margins.
  bool inside_side_margins(std::uint16_t c) const { return c >= left && c <= right; }
  // Where printing from the cursor stops: past the right margin when the cursor is not beyond
  // it, else at the screen's edge; on a double-width row, no later than the half it shows.
  std::uint16_t print_end() const {
    const std::uint16_t end = col <= right ? static_cast<std::uint16_t>(right + 1u) : cols;
    const std::uint16_t shown = shown_end(row);
    return col < shown ? std::min(end, shown) : end;
  }
  // Where a carriage return goes: the left margin unless the cursor stands left of it (origin
  // mode always goes there).
  std::uint16_t line_start(bool origin_mode) const { return origin_mode || col >= left ? left : 0; }
  // The margins the whole width again.
  void reset_side_margins() {
    left = 0;
    right = cols == 0 ? 0 : static_cast<std::uint16_t>(cols - 1);
  }

  LineSize line_size(std::uint16_t r) const { return line_size_of_storage(row_map[r]); }
  // How many columns logical row `r` shows: the first half of a double-size row.
  std::uint16_t shown_end(std::uint16_t r) const {
    if (r >= rows || line_size(r) == LineSize::Single) return cols;
    return static_cast<std::uint16_t>(std::max(1, cols / 2));
  }
  void set_line_size(std::uint16_t r, LineSize size) {
    const std::uint16_t storage = row_map[r];
    if (storage >= line_sizes.size() || line_sizes[storage] == size) return;
    line_sizes[storage] = size;
    damage.touch(storage);
  }

  // How far logical row `r` was written (the full width when not known).
  std::uint16_t written_end(std::uint16_t r) const {
    const std::uint16_t storage = row_map[r];
    return storage < written.size() ? written[storage] : cols;
  }
  // Cells of logical row `r` before `end` may now differ from default blanks.
  void mark_written(std::uint16_t r, std::size_t end) {
    const std::uint16_t storage = row_map[r];
    if (storage < written.size() && written[storage] < end)
      written[storage] = static_cast<std::uint16_t>(std::min<std::size_t>(end, cols));
  }
  // Logical row `r` holds only default blanks from `end` on.
  void set_written(std::uint16_t r, std::size_t end) {
    const std::uint16_t storage = row_map[r];
    if (storage < written.size())
      written[storage] = static_cast<std::uint16_t>(std::min<std::size_t>(end, cols));
  }
  // Keeps row r's written extent after columns [from, to) became `value`.
  void note_blanked(std::uint16_t r, std::size_t from, std::size_t to, const Cell& value);
};

// A grid of cols × rows default blanks, cursor home, region the full height.
ScreenGrid new_screen_grid(std::uint16_t cols, std::uint16_t rows);
// Sets every row's written extent from its cells (after cells were copied in wholesale).
void measure_written(ScreenGrid& grid);
// Whether `cell` is the default blank byte for byte.
inline bool is_default_blank(const Cell& cell) {
  static constexpr Cell kDefaultBlank = blank_cell();
  return std::memcmp(&cell, &kDefaultBlank, sizeof(Cell)) == 0;
}

inline void ScreenGrid::note_blanked(std::uint16_t r, std::size_t from, std::size_t to, const Cell& value) {
  if (!is_default_blank(value)) {
    mark_written(r, to);
  } else if (to >= written_end(r)) {
    set_written(r, std::min<std::size_t>(from, written_end(r)));
  }
}

// In a history row stored as code points, the mark of a wide character's left half (whose
// character is never 0). Its right half is stored as the mark alone.
inline constexpr char32_t kWideLeft = 0x80000000u;
inline constexpr char32_t kRightHalf = kWideLeft;

// The cell a stored code point stands for in the rendition `style` (width 1, character 0).
inline Cell code_point_cell(char32_t point, const Cell& style) {
  Cell cell = style;
  if (point == kRightHalf) return Cell{0, 0, style.fg, style.bg, style.attrs, 0, style.underline};
  if ((point & kWideLeft) == 0) {
    cell.ch = point;
  } else {
    cell.ch = point & ~kWideLeft;
    cell.width = 2;
  }
  return cell;
}

// A history row stored compactly: the cells up to the last one that differs from `fill` (the
// positions after them, up to `width` - 1, hold `fill`). When those cells are all one-column
// ASCII characters (most output), they are kept one byte each as text; when they are other
// characters of one column or whole wide pairs, one code point each (see kWideLeft). Both live in
// `chars`, so that rows of text pay nothing for code points. Either way each run of one rendition
// is stored once: `style` for the first run, `runs` for any later ones (a wide pair's right half
// takes its left half's rendition, without the link), as long as that takes less room than whole
// cells (see most_compact_runs). Otherwise the cells are kept whole in `cells`. At most one of
// `cells` and `chars` is non-empty; `style` is the default cell and `runs` empty unless `chars`
// is used.
struct ScrollbackRow {
  using Chars = std::variant<std::string, std::u32string>;
  std::vector<Cell> cells;
  Chars chars;
  std::vector<StyleRun> runs;
  std::uint64_t width = 0;
  Cell style;  // width 1, character 0
  Cell fill;

  // The characters stored as text, empty when there are none.
  std::string_view text() const {
    const std::string* text = std::get_if<std::string>(&chars);
    return text != nullptr ? std::string_view(*text) : std::string_view();
  }
  // The characters stored as code points, empty when there are none.
  std::u32string_view wide() const {
    const std::u32string* points = std::get_if<std::u32string>(&chars);
    return points != nullptr ? std::u32string_view(*points) : std::u32string_view();
  }
  bool compact() const {
    return std::visit([](const auto& stored) { return !stored.empty(); }, chars);
  }
  // The text storage, for writing: code points held before are dropped.
  std::string& text_storage() {
    if (!std::holds_alternative<std::string>(chars)) chars.emplace<std::string>();
    return std::get<std::string>(chars);
  }
  // The code point storage, for writing: text held before is dropped.
  std::u32string& wide_storage() {
    if (!std::holds_alternative<std::u32string>(chars)) chars.emplace<std::u32string>();
    return std::get<std::u32string>(chars);
  }

  std::size_t stored() const {
    const std::size_t characters = std::visit([](const auto& stored) { return stored.size(); }, chars);
    return characters != 0 ? characters : cells.size();
  }
  // Stored cell `i` (< stored()).
  Cell stored_cell(std::size_t i) const {
    if (!compact()) return cells[i];
    const auto later = std::upper_bound(runs.begin(), runs.end(), i,
                                        [](std::size_t at, const StyleRun& run) { return at < run.start; });
    Cell cell = later == runs.begin() ? style : std::prev(later)->style;
    const std::string_view bytes = text();
    if (bytes.empty()) return code_point_cell(wide()[i], cell);
    cell.ch = static_cast<unsigned char>(bytes[i]);
    return cell;
  }
  // Cell `i` of the row, `fill` past the stored cells.
  Cell cell(std::size_t i) const { return i < stored() ? stored_cell(i) : fill; }
  // Equal content: an empty text and no code points are the same.
  friend bool operator==(const ScrollbackRow& a, const ScrollbackRow& b) {
    return a.cells == b.cells && a.text() == b.text() && a.wide() == b.wide() && a.runs == b.runs &&
           a.width == b.width && a.style == b.style && a.fill == b.fill;
  }
};

// The most runs after the first with which `cells` cells stored `bytes_per_cell` bytes each (1 as
// text, 4 as code points) take less room than whole cells.
constexpr std::size_t most_compact_runs(std::size_t cells, std::size_t bytes_per_cell) {
  return cells == 0 ? 0 : (cells * (sizeof(Cell) - bytes_per_cell) - 1) / sizeof(StyleRun);
}
inline constexpr std::size_t kTextBytesPerCell = 1;
inline constexpr std::size_t kCodePointBytesPerCell = sizeof(char32_t);

ScrollbackRow compress_row(std::span<const Cell> row);
// compress_row into `out`, reusing out's storage where it fits; cell storage that does not fit
// goes to `spare`, and new cell storage comes from `spare` when one fits without wasting much
// room.
// `written` bounds the cells that may differ from default blanks (see ScreenGrid::written).
void compress_row_into(std::span<const Cell> row, ScrollbackRow& out, std::vector<std::vector<Cell>>& spare,
                       std::size_t written = SIZE_MAX);
// compress_row_into for a row of `width` cells that are all `value`, without reading them.
void compress_filled_row_into(std::size_t width, const Cell& value, ScrollbackRow& out,
                              std::vector<std::vector<Cell>>& spare);
// compress_row_into for a row that printing knows as `plain` (see PlainRow): the same result
// without comparing cells.
void compress_plain_row_into(std::span<const Cell> row, const PlainRow& plain, ScrollbackRow& out,
                             std::vector<std::vector<Cell>>& spare);
// Stores `kept` as the stored cells of `out` (its width and fill untouched), in the compact form
// when the cells allow it. Cell vectors come from and go to `spare` as in compress_row_into.
void store_row_cells(std::span<const Cell> kept, ScrollbackRow& out, std::vector<std::vector<Cell>>& spare);
// Stores `kept` as text in out.chars, out.style and out.runs (reusing their room) when every cell is a
// one-column ASCII character and the runs take less room than whole cells; cells
// count as one rendition only when byte for byte the same, so that expanding gives back the
// very same bytes. Else, under the same rule, as code points when every cell is a one-column
// character or part of a whole wide pair. Else empties out.chars and out.runs and returns false.
bool store_compact_text(std::span<const Cell> kept, ScrollbackRow& out);
// Keeps the storage of a dropped history row in `spare` (a few of the newest) for compress_row_into.
void keep_spare_row_storage(std::vector<std::vector<Cell>>& spare, std::vector<Cell>&& storage);
std::vector<Cell> expand_row(const ScrollbackRow& row);
// Writes the row's first out.size() cells (`fill` past its stored cells, whatever its width).
void expand_row_into(const ScrollbackRow& row, std::span<Cell> out);

// A screen's history, oldest row first.
using HistoryRows = HistoryRing<ScrollbackRow>;
// Per history row, in step with the rows: 1 when its text continues on the next row.
using WrapFlags = HistoryRing<std::uint8_t>;

// `steps` scrolls of one region by the same `delta`, numbered up to `seq`: consecutive scrolls
// share one event, so that a run of line feeds logs one.
struct ScrollEvent {
  std::uint64_t seq = 0;
  std::int32_t delta = 0;  // each step: -n: n rows scrolled up, +n: scrolled down
  std::uint16_t top = 0;
  std::uint16_t bottom_exclusive = 0;
  bool alternate = false;
  std::uint32_t steps = 1;
  friend constexpr bool operator==(const ScrollEvent&, const ScrollEvent&) = default;
};

enum class PromptMarkKind : std::uint8_t {
  PromptStart = 0,
  CommandStart = 1,
  OutputStart = 2,
  CommandFinished = 3
};

struct PromptMark {
  std::optional<std::int32_t> exit_code;
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  PromptMarkKind kind = PromptMarkKind::PromptStart;
  friend constexpr bool operator==(const PromptMark&, const PromptMark&) = default;
};

enum class CursorStyle : std::uint8_t {
  BlinkingBlock = 0,
  SteadyBlock = 1,
  BlinkingUnderline = 2,
  SteadyUnderline = 3,
  BlinkingBar = 4,
  SteadyBar = 5,
};

constexpr bool is_blinking(CursorStyle style) {
  return style == CursorStyle::BlinkingBlock || style == CursorStyle::BlinkingUnderline ||
         style == CursorStyle::BlinkingBar;
}

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr std::size_t kMaxHyperlinks = 4096;
inline constexpr std::size_t kMaxScrollLog = 64;
// Marks never scroll out on the alternate screen; the oldest are dropped past this many.
inline constexpr std::size_t kMaxPromptMarks = 8192;
inline constexpr std::uint64_t kDefaultScrollbackLimit = 10000;

using ReplyCallback = std::function<void(std::string_view bytes)>;
using ClipboardCallback = std::function<void(std::string_view text)>;
using BellCallback = std::function<void()>;

struct TerminalScreen {
  ScreenGrid primary;
  ScreenGrid alternate;
  std::string title;          // exactly as last set
  std::string display_title;  // normalize_title(title); its changes move title_counter
  std::vector<bool> tab_stops;
  std::vector<std::string> hyperlinks;  // URI, or id + 0x01 + URI
  HyperlinkIndex hyperlink_index;       // kept by vt/hyperlinks
  HistoryRows primary_scrollback;
  HistoryRows alternate_scrollback;
  WrapFlags primary_scrollback_wrapped;
  WrapFlags alternate_scrollback_wrapped;
  HistoryRing<ScrollEvent> scroll_log;  // the newest kMaxScrollLog, oldest first
  // Cell storage of history rows that fell off the limit, reused for the rows pushed after them
  // so that a full history scrolls without going through the allocator for every line.
  std::vector<std::vector<Cell>> spare_history_storage;
  std::vector<PromptMark> prompt_marks;
  std::uint64_t render_identity = 0;
  std::uint64_t change_counter = 1;
  std::uint64_t title_counter = 0;
  // Installed by the owner. The clipboard and bell callbacks run with the screen locked (through
  // SharedScreen, replies run just after it is unlocked). None may block: a reply to a child
  // that is not reading its input must be queued, never written with a blocking write.
  ReplyCallback reply_callback;
  ClipboardCallback clipboard_callback;
  BellCallback bell_callback;
  std::uint64_t scrollback_limit = kDefaultScrollbackLimit;
  std::uint64_t scrollback_discarded_total = 0;
  std::uint64_t scrollback_pushed_total = 0;
  std::uint64_t scroll_seq = 0;
  std::uint64_t scroll_resync_seq = 0;
  std::uint32_t last_printed = 0;
  // The grapheme clusters and underline colours that cells of both grids and histories refer to.
  ClusterTable clusters;
  UnderlineColors underline_colors;
  // A zero-width joiner ended the last cluster: the next character may continue it.
  bool joiner_open = false;
  // Without autowrap, where the last print held the cursor at the right margin, on the character
  // it wrote there (none when it ended elsewhere): a mark printed next joins that character.
  CellPlace held_at_margin;
  std::uint16_t cols = 0;
  std::uint16_t rows = 0;
  std::uint32_t current_link = 0;
  bool alternate_active = false;
  bool cursor_visible = true;
  bool app_cursor_keys = false;
  bool origin_mode = false;
  bool autowrap = true;
  bool alternate_scroll = true;
  bool mouse_x10 = false;
  bool mouse_normal = false;
  bool mouse_button_event = false;
  bool mouse_any_event = false;
  bool focus_events = false;
  bool mouse_sgr = false;
  bool bracketed_paste = false;
  bool synchronized_output = false;
  bool win32_input_mode = false;
  // DECSCNM (mode 5): the default colours swap places.
  bool reverse_video = false;
  // ANSI mode 4 (IRM): printing inserts.
  bool insert_mode = false;
  // Mode 2027: a grapheme cluster takes the cells it is shown in (an emoji presentation two,
  // marks none) instead of the sum of its code points' own widths, which programs count with.
  bool grapheme_clusters = false;
  // DECLRMM (mode 69): CSI s sets the left/right margins instead of saving the cursor.
  bool side_margin_mode = false;
  bool dirty = true;
  bool keep_alternate_scrollback = true;
  bool keep_screen_on_resize = false;
  // A re-wrap to one column left wide characters as narrow cells; the next wider one widens them.
  // Not part of a snapshot.
  bool wide_narrowed_by_reflow = false;
  CursorStyle cursor_style = CursorStyle::BlinkingBar;
  std::array<Rgb, 16> palette{};
  Rgb default_fg;
  Rgb default_bg;
  Rgb cursor_color;

  ScreenGrid& active_grid() { return alternate_active ? alternate : primary; }
  const ScreenGrid& active_grid() const { return alternate_active ? alternate : primary; }
  // A shown cursor of a blinking shape: the pane times its blink.
  bool cursor_blinks() const { return cursor_visible && is_blinking(cursor_style); }
};

inline constexpr std::array<Rgb, 16> kDefaultPalette{{
    {0x1E, 0x1E, 0x1E},
    {0xCD, 0x31, 0x31},
    {0x0D, 0xBC, 0x79},
    {0xE5, 0xE5, 0x10},
    {0x24, 0x72, 0xC8},
    {0xBC, 0x3F, 0xBC},
    {0x11, 0xA8, 0xCD},
    {0xE5, 0xE5, 0xE5},
    {0x66, 0x66, 0x66},
    {0xF1, 0x4C, 0x4C},
    {0x23, 0xD1, 0x8B},
    {0xF5, 0xF5, 0x43},
    {0x3B, 0x8E, 0xEA},
    {0xD6, 0x70, 0xD6},
    {0x29, 0xB8, 0xDB},
    {0xE5, 0xE5, 0xE5},
}};
inline constexpr Rgb kDefaultForeground{0xDC, 0xDC, 0xDC};
inline constexpr Rgb kDefaultBackground{0x1E, 0x1E, 0x1E};
inline constexpr Rgb kDefaultCursorColor{0xDC, 0xDC, 0xDC};

TerminalScreen new_terminal_screen(std::uint16_t cols, std::uint16_t rows);

// Tab stops at every multiple of 8 from 8 below `cols`.
std::vector<bool> default_tab_stops(std::uint16_t cols);

// Trims both histories to the new limit; returns the new discarded total.
std::uint64_t set_scrollback_limit(TerminalScreen& screen, std::uint64_t limit);
void set_keep_alternate_scrollback(TerminalScreen& screen, bool keep);
void set_title(TerminalScreen& screen, std::string_view title);

struct ScrollLogSnapshot {
  std::vector<ScrollEvent> events;  // oldest first
  std::uint64_t scroll_seq = 0;
  std::uint64_t scroll_resync_seq = 0;
};
ScrollLogSnapshot scroll_log_snapshot(const TerminalScreen& screen);

// Appends a scroll event, keeping the newest kMaxScrollLog.
void record_scroll_event(TerminalScreen& screen, std::int32_t delta, std::uint16_t top, std::uint16_t bottom);
// Empties the scroll log so that every consumer redraws in full.
void reset_scroll_log(TerminalScreen& screen);

// Sets `dirty` and moves `change_counter` by `count`.
inline void record_change(TerminalScreen& screen, std::uint64_t count = 1) {
  screen.dirty = true;
  screen.change_counter += count;
}

// After a resize: clamps the saved cursor and turns broken wide pairs into ordinary cells.
void repair_wide_pairs(ScreenGrid& grid, std::uint16_t cols, std::uint16_t rows);

// The title the interface shows for a title set by the child (spinner frames and the blinking
// attention marker collapse to one form).
std::string normalize_title(std::string_view title);

// Adds to a counter that must not wrap.
inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

}  // namespace velbrin::vt
