#include "vt/reflow_text_line.h"

#include <algorithm>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vt/ascii_run.h"
#include "vt/cell_fill.h"

namespace velbrin::vt {
namespace {

constexpr Cell kDefaultBlank = blank_cell();

// Whether text can hold `cell` (one byte, one column).
bool fits_text(const Cell& cell) { return cell.ch < 0x80 && cell.width == 1; }

bool same_bytes(const Cell& a, const Cell& b) { return std::memcmp(&a, &b, sizeof(Cell)) == 0; }

// The code point that stands for `value` in the rendition `style`, when one does.
std::optional<char32_t> point_for(const Cell& value, const Cell& style) {
  if (value.ch >= kWideLeft) return std::nullopt;
  char32_t point = kRightHalf;
  if (value.width == 2 && value.ch != 0) {
    point = value.ch | kWideLeft;
  } else if (value.width == 1) {
    point = value.ch;
  } else if (value.width != 0) {
    return std::nullopt;
  }
  if (!(code_point_cell(point, style) == value)) return std::nullopt;
  return point;
}

// Bytes widened to code points sixteen at a time: the compiler neither vectorises this loop nor
// lowers generic vector conversions well (narrow_ascii goes the other way).
constexpr std::size_t kLanes = 16;

void widen(const char* from, std::size_t count, char32_t* to) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto widen_lanes = [&](std::size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    auto* out = reinterpret_cast<__m128i*>(to + at);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high, zero));
  };
  for (; i + kLanes <= count; i += kLanes) widen_lanes(i);
  // The last lanes overlap the ones before, written again with the same values.
  if (i != count && count >= kLanes) {
    widen_lanes(count - kLanes);
    return;
  }
#endif
  for (; i < count; ++i) to[i] = static_cast<unsigned char>(from[i]);
}

// Whether every one of the code points is below 0x80, sixteen at a time: a block with another one
// ends the search, and the last block overlaps the ones before.
bool all_ascii(const char32_t* from, std::size_t count) {
  using Quad = std::uint32_t __attribute__((vector_size(16)));
  constexpr std::size_t kBlock = 16;
  const auto block_is_ascii = [from](std::size_t at) {
    Quad quads[kBlock / 4];
    std::memcpy(quads, from + at, sizeof(quads));
    const Quad high = (quads[0] | quads[1] | quads[2] | quads[3]) & ~Quad{} << 7;
    std::uint64_t halves[2];
    std::memcpy(halves, &high, sizeof(halves));
    return (halves[0] | halves[1]) == 0;
  };
  if (count < kBlock) {
    char32_t bits = 0;
    for (std::size_t i = 0; i < count; ++i) bits |= from[i];
    return bits < 0x80;
  }
  for (std::size_t i = 0; i + kBlock <= count; i += kBlock) {
    if (!block_is_ascii(i)) return false;
  }
  return count % kBlock == 0 || block_is_ascii(count - kBlock);
}

}  // namespace

void TextLine::clear() {
  cells_.clear();
  text_.clear();
  runs_.clear();
  ascii_from_ = 0;
}

void TextLine::append_cells(std::span<const Cell> cells) {
  move_text_to_cells();
  cells_.append(cells);
}

void TextLine::append_history_row(const ScrollbackRow& row, bool ends_line) {
  const std::size_t stored = std::min<std::size_t>(row.stored(), row.width);
  const std::size_t fill = ends_line && row.fill == kDefaultBlank ? 0 : row.width - stored;
  if ((!row.compact() && stored != 0) || (fill != 0 && !fits_text(row.fill))) {
    move_text_to_cells();
    expand_row_into(row, std::span<Cell>(cells_.grow(stored), stored));
    cells_.append_fill(fill, row.fill);
    return;
  }
  const std::size_t base = text_.size();
  std::size_t at = 0;
  for (std::size_t run = 0; at < stored; ++run) {
    const std::size_t end =
        run < row.runs.size() ? std::min<std::size_t>(row.runs[run].start, stored) : stored;
    if (end <= at) continue;
    use_style(base + at, run == 0 ? row.style : row.runs[run - 1].style);
    at = end;
  }
  // The characters of all runs in one go.
  if (const std::string_view text = row.text(); !text.empty()) {
    widen(text.data(), stored, text_.grow(stored));
  } else if (stored != 0) {
    text_.append(std::span<const char32_t>(row.wide()).first(stored));
    ascii_from_ = text_.size();
  }
  if (fill == 0) return;
  Cell style = row.fill;
  style.ch = 0;
  use_style(text_.size(), style);
  text_.append_fill(fill, static_cast<char32_t>(row.fill.ch));
}

std::size_t TextLine::trimmed_length(std::size_t keep) const {
  const std::size_t text_kept = trim_text(0, text_.size(), kDefaultBlank);
  const std::size_t length = text_kept > 0
                                 ? cells_.size() + text_kept
                                 : trim_trailing(cells_.items().data(), cells_.size(), kDefaultBlank);
  return std::max(std::min(keep, size()), length);
}

Cell TextLine::cell(std::size_t i) const {
  if (i < cells_.size()) return cells_.items()[i];
  const std::size_t at = i - cells_.size();
  return code_point_cell(text_[at], runs_[run_at(at)].style);
}

std::size_t TextLine::row_end(std::size_t start, std::uint16_t width, std::size_t length) const {
  return row_end_by_width(start, width, length, [this](std::size_t i) { return cell_width(i) == 2; });
}

void TextLine::row(std::size_t start, std::size_t end, std::uint16_t width, RowPool& pool,
                   ScrollbackRow& out) {
  const std::size_t in_cells = cells_.size();
  if (end <= in_cells) return padded_row(cells_.items().subspan(start, end - start), width, pool, out);
  if (start >= in_cells) return text_row(start - in_cells, end - in_cells, width, pool, out);
  mixed_row(start, end, width, pool, out);
}

void TextLine::use_style(std::size_t at, const Cell& style) {
  if (runs_.empty() || !same_bytes(runs_.back().style, style)) runs_.push_back(Run{at, style});
}

void TextLine::move_text_to_cells() {
  if (text_.empty()) return;
  expand_text(0, text_.size(), cells_.grow(text_.size()));
  text_.clear();
  runs_.clear();
  ascii_from_ = 0;
}

std::size_t TextLine::run_at(std::size_t at) const {
  // Most rows are cut from the line's last run.
  if (at >= runs_.back().start) return runs_.size() - 1;
  const auto later = std::upper_bound(runs_.begin(), runs_.end(), at,
                                      [](std::size_t offset, const Run& run) { return offset < run.start; });
  return static_cast<std::size_t>(later - runs_.begin()) - 1;
}

void TextLine::expand_text(std::size_t from, std::size_t end, Cell* out) const {
  std::size_t i = from;
  for (std::size_t run = run_at(from); i < end; ++run) {
    const std::size_t run_end = run + 1 < runs_.size() ? std::min(runs_[run + 1].start, end) : end;
    const Cell& style = runs_[run].style;
    for (; i < run_end; ++i, ++out) *out = code_point_cell(text_[i], style);
  }
}

std::size_t TextLine::trim_text(std::size_t from, std::size_t end, const Cell& value) const {
  if (end <= from) return end;
  for (std::size_t run = run_at(end - 1);; --run) {
    const std::optional<char32_t> point = point_for(value, runs_[run].style);
    if (!point) return end;
    const std::size_t run_start = std::max(runs_[run].start, from);
    while (end > run_start && text_[end - 1] == *point) --end;
    if (end > run_start || end == from) return end;
  }
}

std::size_t TextLine::trim_before(std::size_t from, std::size_t last, std::size_t run) const {
  const std::size_t run_start = std::max(runs_[run].start, from);
  // Within its run, the cells equal to the one at `last` are its code point.
  const char32_t point = text_[last];
  std::size_t end = last;
  while (end > run_start && text_[end - 1] == point) --end;
  if (end > run_start || end == from) return end;
  return trim_text(from, end, code_point_cell(point, runs_[run].style));
}

TextLine::RunRange TextLine::runs_of(std::size_t start, std::size_t keep) const {
  return {run_at(start), run_at(start + keep - 1)};
}

void TextLine::add_runs(std::size_t start, std::size_t base, RunRange runs, ScrollbackRow& row) const {
  // Room for them all at once: a list grown run by run keeps room for up to twice as many, in
  // every row of a history re-wrapped. At offset 0 the first run is the row's style.
  row.runs.reserve(row.runs.size() + (runs.last - runs.first) + (base != 0 ? 1 : 0));
  for (std::size_t run = runs.first; run <= runs.last; ++run) {
    const Cell& style = runs_[run].style;
    const std::size_t at = base + std::max(runs_[run].start, start) - start;
    if (at == 0) {
      row.style = style;
    } else if (!same_bytes(row.runs.empty() ? row.style : row.runs.back().style, style)) {
      row.runs.push_back(StyleRun{static_cast<std::uint32_t>(at), style});
    }
  }
}

void TextLine::add_text(std::size_t start, std::size_t keep, RunRange runs, ScrollbackRow& row) const {
  std::string& text = row.text_storage();
  const std::size_t base = text.size();
  add_runs(start, base, runs, row);
  text.resize_and_overwrite(base + keep, [&](char* bytes, std::size_t size) {
    narrow_ascii(text_.data() + start, keep, bytes + base);
    return size;
  });
}

bool TextLine::is_ascii(std::size_t start, std::size_t end) const {
  end = std::min(end, ascii_from_);
  return end <= start || all_ascii(text_.data() + start, end - start);
}

// padded_row for text [start, end), made from the text.
void TextLine::text_row(std::size_t start, std::size_t end, std::size_t width, RowPool& pool,
                        ScrollbackRow& row) {
  row.width = width;
  std::size_t keep = 0;
  if (end - start >= width) {
    const std::size_t last = start + width - 1;
    const std::size_t last_run = run_at(last);
    row.fill = code_point_cell(text_[last], runs_[last_run].style);
    keep = trim_before(start, last, last_run) - start;
  } else {
    row.fill = kDefaultBlank;
    keep = trim_text(start, end, kDefaultBlank) - start;
  }
  if (keep == 0) return;
  const bool ascii = is_ascii(start, start + keep);
  const RunRange runs = runs_of(start, keep);
  // Beyond the runs that pay, store_compact_text keeps whole cells.
  if (runs.last - runs.first > most_compact_runs(keep, ascii ? kTextBytesPerCell : kCodePointBytesPerCell)) {
    row.cells = pool.take(keep);
    row.cells.resize(keep);
    expand_text(start, start + keep, row.cells.data());
    return;
  }
  if (runs.last != runs.first) row.runs = pool.take_runs();
  if (!ascii) {
    add_runs(start, 0, runs, row);
    row.wide_storage().assign(text_.data() + start, keep);
    return;
  }
  row.text_storage().reserve(keep);
  add_text(start, keep, runs, row);
}

// padded_row for cells [start, end) that begin in the cells and end in the text: the cells are
// compacted, the text joins them as it is.
void TextLine::mixed_row(std::size_t start, std::size_t end, std::size_t width, RowPool& pool,
                         ScrollbackRow& row) {
  const std::size_t in_cells = cells_.size();
  const std::size_t text_end = end - in_cells;
  Cell fill = kDefaultBlank;
  std::size_t text_kept = 0;
  if (end - start >= width) {
    fill = cell(end - 1);
    text_kept = trim_before(0, text_end - 1, run_at(text_end - 1));
  } else {
    text_kept = trim_text(0, text_end, kDefaultBlank);
  }
  // Trimming that reaches the cells goes the way of all cells.
  if (text_kept == 0) return expanded_row(start, end, width, pool, row);
  const auto cells = cells_.items().subspan(start, in_cells - start);
  const std::size_t keep = cells.size() + text_kept;
  // Cells that text cannot hold make the row code points or cells: the general way decides.
  if (!store_compact_text(cells, scratch_row_) || scratch_row_.text().empty() || !is_ascii(0, text_kept))
    return expanded_row(start, end, width, pool, row);
  row.width = width;
  row.fill = fill;
  std::string& text = row.text_storage();
  text.reserve(keep);
  text.assign(scratch_row_.text());
  row.style = scratch_row_.style;
  row.runs.assign(scratch_row_.runs.begin(), scratch_row_.runs.end());
  add_text(0, text_kept, runs_of(0, text_kept), row);
  if (row.runs.size() <= most_compact_runs(keep, kTextBytesPerCell)) return;
  row = ScrollbackRow();
  expanded_row(start, end, width, pool, row);
}

// padded_row for cells [start, end) written out as cells.
void TextLine::expanded_row(std::size_t start, std::size_t end, std::size_t width, RowPool& pool,
                            ScrollbackRow& row) {
  const std::size_t in_cells = cells_.size();
  scratch_.clear();
  scratch_.append(cells_.items().subspan(start, std::min(end, in_cells) - start));
  if (end > in_cells) {
    const std::size_t text_start = std::max(start, in_cells) - in_cells;
    expand_text(text_start, end - in_cells, scratch_.grow(end - in_cells - text_start));
  }
  padded_row(scratch_.items(), width, pool, row);
}

}  // namespace velbrin::vt
