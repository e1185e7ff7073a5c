/*
 * Decides for each visible row whether the last frame's quads can be kept, moved or partly reused,
 * and stores what the caller had to build. A frame runs from begin_frame, which settles whether
 * old rows count at all, through keep_row, move_row or row_before and store_row for the rows, to
 * end_frame. Reads go to the build named by shown_ and writes to the other one through showing_,
 * so old and new can be compared within a frame. A row whose quads come out equal keeps its shared
 * pointer and version.
 */
#include "cell_frame/frame_cache.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace velbrin::cell_frame {
namespace {

// One count for every cache: a renderer that drew a pane's rows from one cache (the pane's own
// draw, a native frame worker) must never take another cache's new row for one it holds.
std::atomic<std::uint64_t> row_version_counter{1};
// Relaxed order is enough because only the numbers' being distinct matters; they order no other
// memory.
std::uint64_t next_row_version() { return row_version_counter.fetch_add(1, std::memory_order_relaxed); }

// Whether `built` holds the quads of `last`, whose first ones of each layer up to `same_until` it
// is known to repeat.
bool same_quads(const cell::RowQuads& last, const cell::RowQuads& built, const RowCells::Counts& same_until) {
  for (std::size_t layer = 0; layer < cell::kQuadLayers; ++layer) {
    const std::vector<cell::Quad>& a = last.layers[layer];
    const std::vector<cell::Quad>& b = built.layers[layer];
    // The sizes are compared first, since equal sizes keep the read of b in range. same_until must
    // not exceed them: with 12 quads on both sides and 8 known to repeat, only quads 8 to 11 are
    // compared.
    if (a.size() != b.size() ||
        !std::equal(a.begin() + same_until[layer], a.end(), b.begin() + same_until[layer]))
      return false;
  }
  return true;
}

// `built` under a new version, written into `older` when nothing else holds that any more (the
// frames that showed it are gone), so that a row built again keeps its room from frame to frame.
std::shared_ptr<cell::RowQuads> fresh_quads(std::shared_ptr<cell::RowQuads> older,
                                            const cell::RowQuads& built) {
  // The count includes this parameter, so the caller has to move its pointer in. When both builds
  // of a row share the same quads the count is above 1, and new ones are made instead of
  // overwriting what the last frame shows.
  if (older && older.use_count() == 1) {
    // The last holder's release comes before these writes.
    std::atomic_thread_fence(std::memory_order_acquire);
  } else {
    older = std::make_shared<cell::RowQuads>();
  }
  for (std::size_t layer = 0; layer < cell::kQuadLayers; ++layer)
    older->layers[layer].assign(built.layers[layer].begin(), built.layers[layer].end());
  older->moved_from = built.moved_from;
  older->moved_rows = built.moved_rows;
  // Reused storage needs a new number too: a renderer that remembers the old version would
  // otherwise take these contents for the ones it holds.
  older->version = next_row_version();
  return older;
}

bool line_within(const std::optional<pane_state::PaneSelection>& selection, std::uint32_t line) {
  return selection && selection->start().line <= line && line <= selection->end().line;
}

}  // namespace

CellFrameCache::FrameKey CellFrameCache::key_of(const CellFrameInput& input) {
  const vt::TerminalScreen& screen = input.screen;
  const bool scrolled_back = input.scroll_offset != 0;
  const auto& history = screen.alternate_active ? screen.alternate_scrollback : screen.primary_scrollback;
  FrameKey key;
  key.screen = screen.render_identity;
  // Both history values stay 0 at scroll offset 0, so lines pushed into the scrollback leave the
  // key equal and rows can still be kept or moved. With an offset of 5, a change in either value
  // has every row built again.
  key.history_rows = scrolled_back ? history.size() : 0;
  key.history_pushed = scrolled_back ? screen.scrollback_pushed_total : 0;
  key.scroll_offset = input.scroll_offset;
  key.cell_width = input.cell_width;
  key.cell_height = input.cell_height;
  // Without a current match a leftover id is ignored, so it cannot make two keys differ;
  // has_current_match tells a real id of 0 from none.
  key.current_match = input.has_current_match ? input.current_match_id : 0;
  key.columns = screen.cols;
  key.rows = screen.rows;
  key.rows_hidden_above = input.rows_hidden_above;
  key.alternate = screen.alternate_active;
  key.reverse_video = screen.reverse_video;
  key.has_current_match = input.has_current_match;
  key.theme = input.theme;
  if (input.find != nullptr) key.find = *input.find;
  return key;
}

// Must run before the row calls: it sizes the vectors they index and fills key_, which move_row
// dereferences without a check. After forget the key is empty, so the result is false.
bool CellFrameCache::begin_frame(const CellFrameInput& input, std::uint16_t rows) {
  previous_selection_ =
      std::exchange(selection_, input.selection != nullptr ? std::optional(*input.selection) : std::nullopt);
  FrameKey key = key_of(input);
  // There is room for one row past `rows`: with 24 rows the indexes run from 0 to 24.
  const std::size_t count = std::size_t{rows} + 1;
  const bool same = key_ && *key_ == key && builds_.size() == count;
  builds_.resize(count);
  shown_.resize(count, 0);
  if (!same) {
    key_ = std::move(key);
    // No row is kept; the quads stay to compare the new ones with.
    for (auto& both : builds_) both[0].key.valid = both[1].key.valid = false;
  }
  // Starting from a copy means that a row nobody writes goes on showing its last build; write
  // flips only its own row's entry.
  showing_ = shown_;
  by_storage_known_ = false;
  return same;
}

bool CellFrameCache::keep_row(std::uint16_t row, std::uint32_t line, std::uint32_t storage,
                              std::span<const LinkSpan> links) {
  // Nothing is stored on success, as showing_ already names this build.
  const Build& last = shown(row);
  return last.key.valid && last.quads && last.key.line == line && last.key.storage == storage &&
         std::ranges::equal(last.key.links, links) && !selection_covers(line);
}

// Each refusal comes before write is called, so after false the row can still be built in the
// usual way.
bool CellFrameCache::move_row(std::uint16_t row, std::uint32_t line, std::uint32_t storage,
                              std::span<const LinkSpan> links, std::uint32_t cell_height) {
  if (selection_ || previous_selection_ || key_->find) return false;
  const std::vector<std::int32_t>& by_storage = previous_by_storage();
  // kNoStorage is the largest value and the table is never longer than that, so rows off the grid
  // are turned away here as well.
  if (storage >= by_storage.size()) return false;
  const std::int32_t from = by_storage[storage];
  if (from < 0 || from == row) return false;
  Build& source = shown(static_cast<std::size_t>(from));
  // An earlier move in this frame may have taken the source's cells; the table still names that
  // row, and only `valid` tells.
  if (!source.key.valid || !source.quads) return false;
  const auto same_columns = [](const LinkSpan& a, const LinkSpan& b) {
    return a.start_column == b.start_column && a.end_column == b.end_column;
  };
  if (!std::ranges::equal(source.key.links, links, same_columns)) return false;
  // Going from row 5 to row 3 with cells 20 pixels high gives (3 - 5) * 20 = -40, so each quad
  // moves up 40 pixels.
  const std::int64_t shift = (std::int64_t{row} - from) * std::int64_t{cell_height};
  // Built in place as the row kept, so that its quads are copied once.
  auto moved = std::make_shared<cell::RowQuads>();
  for (std::size_t layer = 0; layer < cell::kQuadLayers; ++layer) {
    moved->layers[layer] = source.quads->layers[layer];
    for (cell::Quad& quad : moved->layers[layer]) {
      const std::int64_t y = std::int64_t{quad.position[1]} + shift;
      if (y < std::numeric_limits<std::int32_t>::min() || y > std::numeric_limits<std::int32_t>::max())
        return false;
      quad.position[1] = static_cast<std::int32_t>(y);
    }
  }
  moved->moved_from = source.quads->version;
  moved->moved_rows = static_cast<std::int32_t>(row) - from;
  // The cells the moved quads were built from go with them; no other row shows their storage row.
  const std::shared_ptr<cell::RowQuads>& last = shown(row).quads;
  std::shared_ptr<cell::RowQuads> quads = last;
  // The empty counts compare every quad from the first. If the row already showed the same
  // picture, as with two equal lines, its old quads and version stay and the moved copy is
  // dropped.
  if (!last || !same_quads(*last, *moved, {})) {
    moved->version = next_row_version();
    quads = std::move(moved);
  }
  Build& build = write(row);
  std::swap(build.key.cells, source.key.cells);
  // The swap left the source with cells of an older build, so its key must no longer match
  // anything.
  source.key.valid = false;
  store_build(build, line, storage, links, std::move(quads));
  return true;
}

const std::vector<std::int32_t>& CellFrameCache::previous_by_storage() {
  if (by_storage_known_) return previous_by_storage_;
  by_storage_known_ = true;
  std::uint32_t storage_end = 0;
  for (std::size_t r = 0; r < builds_.size(); ++r) {
    const RowKey& kept = shown(r).key;
    // kNoStorage + 1 would wrap to 0, and the second loop would then write past the end. For rows
    // showing storage 7, 8 and 9 the table gets 10 entries, the first seven of them -1.
    if (kept.valid && kept.storage != kNoStorage) storage_end = std::max(storage_end, kept.storage + 1);
  }
  previous_by_storage_.assign(storage_end, -1);
  for (std::size_t r = 0; r < builds_.size(); ++r) {
    const RowKey& kept = shown(r).key;
    if (kept.valid && kept.storage != kNoStorage)
      previous_by_storage_[kept.storage] = static_cast<std::int32_t>(r);
  }
  return previous_by_storage_;
}

// The references point into the build the last frame showed, which store_row for the same row
// leaves untouched. Links are not compared here, unlike in keep_row.
std::optional<CellFrameCache::RowBefore> CellFrameCache::row_before(std::uint16_t row, std::uint32_t line,
                                                                    std::uint32_t storage) const {
  const Build& last = shown(row);
  if (!last.key.valid || !last.quads || last.key.line != line || last.key.storage != storage ||
      last.key.cells.marks.empty() || selection_covers(line))
    return std::nullopt;
  return RowBefore{last.key.cells, *last.quads};
}

bool CellFrameCache::selection_covers(std::uint32_t line) const {
  return selection_ != previous_selection_ &&
         (line_within(selection_, line) || line_within(previous_selection_, line));
}

// The cells are not set here: both callers swap them into the build first.
void CellFrameCache::store_build(Build& build, std::uint32_t line, std::uint32_t storage,
                                 std::span<const LinkSpan> links, std::shared_ptr<cell::RowQuads> quads) {
  build.key.line = line;
  build.key.storage = storage;
  build.key.links.assign(links.begin(), links.end());
  build.key.valid = true;
  build.quads = std::move(quads);
}

void CellFrameCache::store_row(std::uint16_t row, std::uint32_t line, std::uint32_t storage,
                               std::span<const LinkSpan> links, const cell::RowQuads& built, RowCells& cells,
                               const RowCells::Counts& same_until) {
  const std::shared_ptr<cell::RowQuads>& last = shown(row).quads;
  // write returns the build that `last` does not belong to, so moving out its quads below leaves
  // `last` intact.
  Build& build = write(row);
  std::shared_ptr<cell::RowQuads> quads = last;
  if (!last || !same_quads(*last, built, same_until)) quads = fresh_quads(std::move(build.quads), built);
  std::swap(build.key.cells, cells);
  store_build(build, line, storage, links, std::move(quads));
}

// The swap makes this frame's builds the ones the next frame reads. The returned pointers share
// ownership, which keeps fresh_quads from reusing quads a consumer still holds; a row never built
// gives a null pointer.
cell::FrameRows CellFrameCache::end_frame(std::uint64_t clock) {
  seen_clock_ = clock;
  shown_.swap(showing_);
  cell::FrameRows rows(builds_.size());
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = shown(r).quads;
  return rows;
}

}  // namespace velbrin::cell_frame
