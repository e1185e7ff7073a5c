#pragma once

// Keeps each grid row's PlainRow record while text is printed into it, so that a line feed can
// store plain rows in the history without comparing their cells. Inline: it runs for every span
// printed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "vt/ascii_run.h"
#include "vt/screen.h"

namespace velbrin::vt {

// A pen (with a link and an underline colour slot) as the bytes of a cell after its character:
// bytes 4-11 (link, foreground) and 12-19 (background, attributes, width 1, underline slot) as
// two words. Built from the pen's
// fields in registers: a cell built in memory and read back in words waits for its narrower
// stores, once for every span printed.
struct PenWords {
  std::uint64_t link_fg = 0;
  std::uint64_t bg_rest = 0;

  static PenWords of(const Pen& pen, std::uint32_t link, std::uint8_t underline = 0) {
    static_assert(sizeof(Color) == 4 && sizeof(Cell) == 20 && offsetof(Cell, link) == 4 &&
                  offsetof(Cell, bg) == 12 && offsetof(Cell, width) == 18 && offsetof(Cell, underline) == 19);
    std::uint32_t fg = 0;
    std::uint32_t bg = 0;
    std::memcpy(&fg, &pen.fg, sizeof(fg));
    std::memcpy(&bg, &pen.bg, sizeof(bg));
    return {link | std::uint64_t{fg} << 32,
            bg | std::uint64_t{pen.attrs} << 32 | std::uint64_t{1} << 48 | std::uint64_t{underline} << 56};
  }
  static PenWords of(const Cell& cell) {
    PenWords words;
    std::memcpy(&words.link_fg, reinterpret_cast<const unsigned char*>(&cell) + 4, 8);
    std::memcpy(&words.bg_rest, reinterpret_cast<const unsigned char*>(&cell) + 12, 8);
    return words;
  }
  // Writes the cell of character `ch` in this pen over `out`, a word at a time.
  void store(Cell& out, std::uint32_t ch = 0) const {
    auto* bytes = reinterpret_cast<unsigned char*>(&out);
    std::memcpy(bytes, &ch, 4);
    std::memcpy(bytes + 4, &link_fg, 8);
    std::memcpy(bytes + 12, &bg_rest, 8);
  }
  std::uint32_t link() const { return static_cast<std::uint32_t>(link_fg); }
  friend bool operator==(const PenWords&, const PenWords&) = default;
};

namespace plain_rows_detail {

inline bool holds(const PlainRow& plain, std::uint64_t stamp) { return stamp != 0 && plain.stamp == stamp; }

}  // namespace plain_rows_detail

// Keeps the record of logical row `r` over the spans of one row setup: the segments between
// rendition changes, each written right after the one before, which count as one print of the row
// (one damage stamp). Made before the row's cells are taken for writing; after at least one span,
// finish() writes back and stamps the record kept. Inline, and the record's fields followed in
// locals: it runs for every span printed, after stores of cells that may alias anything.
class PlainRowNotes {
 public:
  [[gnu::always_inline]] PlainRowNotes(ScreenGrid& grid, std::uint16_t r)
      : storage_(grid.row_map[r]), cols_(grid.cols), written_(grid.written_end(r)) {
    if (storage_ >= grid.plain.size()) return;
    plain_ = &grid.plain[storage_];
    held_ = plain_rows_detail::holds(*plain_, grid.damage.stamp(storage_));
    if (!held_) return;
    end_ = plain_->end;
    ascii_ = plain_->ascii;
    runs_ = plain_->runs.size();
    if (runs_ == 0) {
      last_ = PenWords::of(plain_->style);
    } else {
      last_ = PenWords::of(plain_->runs.back().style);
      last_start_ = plain_->runs.back().start;
    }
    if (ascii_ && end_ != 0) append_at_ = end_;
  }

  // After `columns` columns of one-column characters and whole wide pairs (all ASCII when
  // `ascii`) were printed from column `start` in the rendition of `pen`, with nothing else of the
  // row changed but pairs cut at the span's edges: keeps the record when the row is still plain
  // text. Else the record is void for the rest of the row setup.
  [[gnu::always_inline]] void note_span(std::size_t start, std::size_t columns, const PenWords& pen,
                                        bool ascii) {
    if (plain_ == nullptr) return;
    const std::size_t end = start + columns;
    // Coloured text goes this way: ASCII right after the record's ASCII text.
    if (start == append_at_ && ascii) {
      append(start, end, pen);
      return;
    }
    note_other_span(start, end, pen, ascii);
  }

  // After the row setup's spans covered columns [start, start + count) with `chars`: writes back
  // and stamps the record kept, with its text when it is ASCII (so that every span was ASCII, a
  // column per character).
  [[gnu::always_inline]] void finish(const ScreenGrid& grid, std::size_t start, const std::uint32_t* chars,
                                     std::size_t count) {
    if (plain_ == nullptr) return;
    plain_->end = static_cast<std::uint16_t>(end_);
    plain_->ascii = ascii_;
    plain_->runs.resize(runs_);
    plain_->stamp = grid.damage.stamp(storage_);
    if (ascii_) narrow_ascii(chars, count, text_room().data() + start);
  }

 private:
  // Columns [start, end) in the rendition of `pen` right after the record's text (start ==
  // end_). Returns false when that takes more runs than the record keeps: the record is void then.
  [[gnu::always_inline]] bool append(std::size_t start, std::size_t end, const PenWords& pen) {
    if (last_ == pen) {
      end_ = end;
    } else if (runs_ == PlainRuns::kCapacity) {
      plain_ = nullptr;
      return false;
    } else {
      // In another rendition: a run of its own.
      StyleRun& run = plain_->runs.slot(runs_++);
      run.start = static_cast<std::uint32_t>(start);
      pen.store(run.style);
      last_ = pen;
      last_start_ = start;
      end_ = end;
    }
    append_at_ = ascii_ ? end : kNowhere;
    written_ = std::max(written_, end);
    return true;
  }

  // note_span for a span that is not ASCII right after the record's ASCII text.
  [[gnu::always_inline]] void note_other_span(std::size_t start, std::size_t end, const PenWords& pen,
                                              bool ascii) {
    if (!ascii && pen.link() != 0) {
      plain_ = nullptr;
      return;
    }
    if (held_ && start <= end_ && start >= last_start_ && last_ == pen && (ascii || runs_ == 0)) {
      // Written inside the last run or right after it, in its rendition.
      end_ = std::max(end_, end);
      ascii_ = ascii && ascii_;
    } else if (covers_record(start, end) || (start != 0 && blank_before(pen))) {
      end_ = end;
      ascii_ = ascii;
      pen.store(plain_->style);
      runs_ = 0;
      last_ = pen;
      last_start_ = 0;
      // The blanks before text written after a gap.
      if (ascii && start != 0) std::fill_n(text_room().data(), start, ' ');
    } else if (held_ && start == end_ && end_ != 0) {
      // Text right after the record's text, not all ASCII (without a link, as checked above): a
      // row of code points is known in runs too.
      ascii_ = ascii && ascii_;
      append(start, end, pen);
      return;
    } else if (ascii && append_at_ != kNowhere && start > append_at_ && written_ <= append_at_) {
      // ASCII after a gap (a tab, a cursor move) past the record's ASCII text, over default
      // blanks nothing was written over: the blanks join the text, in their own rendition.
      const std::size_t gap = append_at_;
      if (!append(gap, start, PenWords::of(blank_cell()))) return;
      std::fill(text_room().begin() + static_cast<std::ptrdiff_t>(gap),
                text_room().begin() + static_cast<std::ptrdiff_t>(start), ' ');
      append(start, end, pen);
      return;
    } else {
      plain_ = nullptr;
      return;
    }
    held_ = true;
    written_ = std::max(written_, end);
    append_at_ = ascii_ && end_ != 0 ? end_ : kNowhere;
  }
  // Text from the first column written over all of the record's text, or over everything the row
  // held.
  bool covers_record(std::size_t start, std::size_t end) const {
    return start == 0 && ((held_ && end >= end_) || written_ <= end);
  }
  // Only a blank row in the default rendition (its blanks are text) takes text after a gap.
  bool blank_before(const PenWords& pen) const { return written_ == 0 && PenWords::of(blank_cell()) == pen; }
  // The record's text, with room for a whole row.
  std::string& text_room() const {
    if (plain_->text.size() < cols_) plain_->text.resize(cols_);
    return plain_->text;
  }

  PlainRow* plain_ = nullptr;  // nullptr while the record is void
  std::uint16_t storage_;
  std::uint16_t cols_;
  std::size_t written_;  // the row's written extent before the span noted next
  bool held_ = false;    // the record holds for the row before the span noted next
  // The record as noted so far (while held_): its end, whether it is ASCII, how many runs it has
  // after the first, and the rendition and start of its last run.
  std::size_t end_ = 0;
  bool ascii_ = true;
  std::size_t runs_ = 0;
  PenWords last_;
  std::size_t last_start_ = 0;
  // Where ASCII would continue the record's ASCII text (its end while held_), kNowhere when it
  // cannot.
  static constexpr std::size_t kNowhere = SIZE_MAX;
  std::size_t append_at_ = kNowhere;
};

// The record of logical row `r` when it holds, else nullptr.
inline const PlainRow* plain_row(const ScreenGrid& grid, std::uint16_t r) {
  const std::uint16_t storage = grid.row_map[r];
  if (storage >= grid.plain.size()) return nullptr;
  const PlainRow& plain = grid.plain[storage];
  return plain_rows_detail::holds(plain, grid.damage.stamp(storage)) ? &plain : nullptr;
}

}  // namespace velbrin::vt
