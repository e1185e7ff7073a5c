#pragma once

// What a pane's last frame was built from, so that the next frame rebuilds only the rows that
// changed. One cache follows one pane for one consumer of its frames; the caller holds the
// screen's lock while a frame is built.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cell/row_quads.h"
#include "cell_frame/cell_instances.h"
#include "cell_frame/row_cells.h"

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
  // Keeps the quads the last frame built for visible row `row`, now showing `line` from grid
  // storage row `storage` (kNoStorage off the grid) with `links`, when they may be kept, given
  // that its cells did not change; false when it has to be built.
  bool keep_row(std::uint16_t row, std::uint32_t line, std::uint32_t storage,
                std::span<const LinkSpan> links);
  // Whether visible row `row` could take the quads the last frame built for the same grid storage
  // row at another visible row (output scrolled), moved by whole rows of `cell_height`; when so,
  // they are stored. Only without a selection or find matches, which depend on the line shown.
  bool move_row(std::uint16_t row, std::uint32_t line, std::uint32_t storage, std::span<const LinkSpan> links,
                std::uint32_t cell_height);
  // What the last frame built visible row `row` from, when it showed `line` from `storage` as
  // now and drew a selection on it as now: a row built again keeps the quads its unchanged cells
  // gave. None otherwise.
  struct RowBefore {
    const RowCells& cells;
    const cell::RowQuads& quads;
  };
  std::optional<RowBefore> row_before(std::uint16_t row, std::uint32_t line, std::uint32_t storage) const;
  // Row `row` as built now from `cells`, which it takes; `cells` is left with storage to build the
  // next row in. The row keeps its version when its quads are those of the last frame, whose
  // first quads of each layer up to `same_until` they are known to repeat.
  void store_row(std::uint16_t row, std::uint32_t line, std::uint32_t storage,
                 std::span<const LinkSpan> links, const cell::RowQuads& built, RowCells& cells,
                 const RowCells::Counts& same_until = {});
  cell::FrameRows end_frame(std::uint64_t clock);

  // Storage a build works in, kept from frame to frame so that a key's frame finds its room made:
  // the row being built and the cells it is built from, a cluster's code points, a history row's
  // cells and each row's link underlines.
  struct Scratch {
    cell::RowQuads row;
    RowCells cells;
    std::u32string cluster_points;
    std::vector<vt::Cell> history_cells;
    std::vector<std::vector<LinkSpan>> links_by_row;
  };
  Scratch& scratch() { return scratch_; }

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
    RowCells cells;
    bool valid = false;
  };

  static FrameKey key_of(const CellFrameInput& input);
  bool selection_covers(std::uint32_t line) const;

  std::optional<FrameKey> key_;
  std::optional<pane_state::PaneSelection> selection_;
  std::optional<pane_state::PaneSelection> previous_selection_;
  // Each row's last two builds: a frame reads the one the last frame showed and writes over the
  // other, so the rows of the last frame stay as they were while this one is built.
  struct Build {
    RowKey key;
    std::shared_ptr<cell::RowQuads> quads;
  };
  const Build& shown(std::size_t row) const { return builds_[row][shown_[row]]; }
  Build& shown(std::size_t row) { return builds_[row][shown_[row]]; }
  // The build of `row` this frame writes, now the one the frame shows.
  Build& write(std::size_t row) {
    showing_[row] = shown_[row] ^ 1;
    return builds_[row][showing_[row]];
  }

  static void store_build(Build& build, std::uint32_t line, std::uint32_t storage,
                          std::span<const LinkSpan> links, std::shared_ptr<cell::RowQuads> quads);

  std::vector<std::array<Build, 2>> builds_;
  std::vector<std::uint8_t> shown_;    // per row, which build the last frame showed
  std::vector<std::uint8_t> showing_;  // per row, which build this frame shows
  // Which visible row showed each storage row in the last frame, found once a frame moves a row:
  // a key's frame moves none. A row taken once is marked no longer valid, which keeps a second
  // move from taking it.
  const std::vector<std::int32_t>& previous_by_storage();
  std::vector<std::int32_t> previous_by_storage_;
  bool by_storage_known_ = false;
  std::uint64_t seen_clock_ = 0;
  Scratch scratch_;
};

}  // namespace velbrin::cell_frame
