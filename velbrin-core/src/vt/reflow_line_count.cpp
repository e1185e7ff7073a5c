#include "vt/reflow_line_count.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velbrin::vt {
namespace {

constexpr Cell kDefaultBlank = blank_cell();

bool wide_left(char32_t point) { return (point & kWideLeft) != 0 && point != kRightHalf; }

// A line as the re-wrap would hold it, reduced to what its cut depends on: its length once
// trailing default blanks are trimmed, and where its wide characters start.
class LineCounter {
 public:
  // Adds a history row as the re-wrap appends it; false for a row whose fill is wide.
  bool append(const ScrollbackRow& row, bool ends_line) {
    const std::size_t stored = std::min<std::size_t>(row.stored(), row.width);
    const std::size_t fill = ends_line && row.fill == kDefaultBlank ? 0 : row.width - stored;
    if (fill != 0 && row.fill.width == 2) return false;
    add_wide(row, stored);
    std::size_t end = stored;
    while (end > 0 && row.stored_cell(end - 1) == kDefaultBlank) --end;
    if (end > 0) kept_ = length_ + end;
    if (fill != 0 && !(row.fill == kDefaultBlank)) kept_ = length_ + stored + fill;
    length_ += stored + fill;
    return true;
  }

  // The rows the trimmed line is cut into at `width` (at least 2): as many cells as fit, a wide
  // character that would cross the edge left for the next row.
  std::size_t rows(std::uint16_t width) const {
    if (kept_ == 0) return 1;
    if (wide_.empty() || wide_.front() >= kept_) return (kept_ + width - 1) / width;
    std::size_t rows = 0;
    std::size_t next_wide = 0;
    for (std::size_t start = 0; start < kept_; ++rows) {
      std::size_t end = std::min(kept_, start + width);
      if (end == start + width) {
        while (next_wide < wide_.size() && wide_[next_wide] < end - 1) ++next_wide;
        if (next_wide < wide_.size() && wide_[next_wide] == end - 1) --end;
      }
      start = end;
    }
    return rows;
  }

  void clear() {
    length_ = 0;
    kept_ = 0;
    wide_.clear();
  }

 private:
  void add_wide(const ScrollbackRow& row, std::size_t stored) {
    if (!row.compact()) {
      for (std::size_t i = 0; i < stored; ++i) {
        if (row.cells[i].width == 2) wide_.push_back(length_ + i);
      }
      return;
    }
    const std::u32string_view points = row.wide();
    add_wide_points(points.substr(0, std::min(stored, points.size())));
  }

  // Wide characters are few: sixteen points at a time are looked at for any with the mark's bit.
  void add_wide_points(std::u32string_view points) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= points.size(); i += 16) {
      const auto* at = reinterpret_cast<const __m128i*>(points.data() + i);
      const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                                       _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
      if (_mm_movemask_ps(_mm_castsi128_ps(any)) == 0) continue;
      for (std::size_t k = i; k < i + 16; ++k) {
        if (wide_left(points[k])) wide_.push_back(length_ + k);
      }
    }
#endif
    for (; i < points.size(); ++i) {
      if (wide_left(points[i])) wide_.push_back(length_ + i);
    }
  }

  std::size_t length_ = 0;
  std::size_t kept_ = 0;
  std::vector<std::size_t> wide_;
};

}  // namespace

LostLines lost_history_lines(const HistoryRows& history, const WrapFlags& flags, std::uint16_t width,
                             std::uint64_t keep) {
  if (width < 2) return {};
  // Per whole line: the history row after it and the new rows it comes to.
  std::vector<LostLines> lines;
  LineCounter line;
  std::size_t total = 0;
  for (std::size_t i = 0; i < history.size(); ++i) {
    const bool continues = i < flags.size() && flags[i] != 0;
    if (!line.append(history[i], !continues)) return {};
    if (continues) continue;
    const std::size_t rows = line.rows(width);
    lines.push_back({i + 1, rows});
    total += rows;
    line.clear();
  }
  if (total <= keep) return {};
  const std::size_t lost = total - keep;
  LostLines result;
  for (const LostLines& whole : lines) {
    if (result.new_rows + whole.new_rows > lost) break;
    result = {whole.history_rows, result.new_rows + whole.new_rows};
  }
  return result;
}

}  // namespace velbrin::vt
