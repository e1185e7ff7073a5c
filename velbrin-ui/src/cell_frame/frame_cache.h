#pragma once

// What a pane's last frame was built from, so that the next frame rebuilds only the rows that
// changed. One cache follows one pane for one consumer of its frames; the caller holds the
// screen's lock while a frame is built.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "cell/row_quads.h"
#include "cell_frame/cell_instances.h"

namespace velbrin::cell_frame {

class CellFrameCache {
 public:
  static constexpr std::uint32_t kNoStorage = std::numeric_limits<std::uint32_t>::max();

  // The next frame rebuilds every row: glyphs may have moved in the atlas, say.
  void forget() { key_.reset(); }

  // For the frame builder. Whether rows of the last frame may be kept at all.
  bool begin_frame(const CellFrameInput& input, std::uint16_t rows);
  // The grid's damage clock when the last frame was built.
  std::uint64_t seen_clock() const { return seen_clock_; }
  // Whether visible row `row`, now showing `line` from grid storage row `storage` (kNoStorage off
  // the grid) with `links`, may keep its quads, given that its cells did not change.
  bool row_matches(std::uint16_t row, std::uint32_t line, std::uint32_t storage,
                   std::span<const LinkSpan> links) const;
  // Whether visible row `row` could take the quads the last frame built for the same grid storage
  // row at another visible row (output scrolled), moved by whole rows of `cell_height`; when so,
  // they are stored. Only without a selection or find matches, which depend on the line shown.
  bool move_row(std::uint16_t row, std::uint32_t line, std::uint32_t storage, std::span<const LinkSpan> links,
                std::uint32_t cell_height);
  // Row `row` as built now; it keeps its version when its quads are those of the last frame.
  void store_row(std::uint16_t row, std::uint32_t line, std::uint32_t storage,
                 std::span<const LinkSpan> links, const cell::RowQuads& built);
  cell::FrameRows end_frame(std::uint64_t clock);

 private:
  // Anything that changes every row when it changes.
  struct FrameKey {
    std::uint64_t screen = 0;
    std::uint64_t history_rows = 0;  // only while the view is scrolled back
    std::uint64_t history_pushed = 0;
    std::uint32_t scroll_offset = 0;
    std::uint32_t cell_width = 0;
    std::uint32_t cell_height = 0;
    std::uint32_t current_match = 0;
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    std::uint16_t rows_hidden_above = 0;
    bool alternate = false;
    bool reverse_video = false;
    bool has_current_match = false;
    theme::ThemeTokens theme;
    std::optional<pane_state::FindState> find;
    friend bool operator==(const FrameKey&, const FrameKey&) = default;
  };
  struct RowKey {
    std::uint32_t line = 0;
    std::uint32_t storage = kNoStorage;
    std::vector<LinkSpan> links;
    bool valid = false;
  };

  static FrameKey key_of(const CellFrameInput& input);
  // Keys row `row` as showing `line`; true when its kept quads are those of `built`.
  bool keep_key_and_row(std::uint16_t row, std::uint32_t line, std::uint32_t storage,
                        std::span<const LinkSpan> links, const cell::RowQuads& built);
  bool selection_covers(std::uint32_t line) const;

  std::optional<FrameKey> key_;
  std::optional<pane_state::PaneSelection> selection_;
  std::optional<pane_state::PaneSelection> previous_selection_;
  std::vector<RowKey> row_keys_;
  cell::FrameRows rows_;
  // The last frame's rows while the next is built, and which visible row showed each storage row.
  std::vector<RowKey> previous_keys_;
  cell::FrameRows previous_rows_;
  std::vector<std::int32_t> previous_by_storage_;
  std::uint64_t seen_clock_ = 0;
};

}  // namespace velbrin::cell_frame
