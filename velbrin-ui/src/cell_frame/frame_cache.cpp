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
std::uint64_t next_row_version() { return row_version_counter.fetch_add(1, std::memory_order_relaxed); }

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
  key.history_rows = scrolled_back ? history.size() : 0;
  key.history_pushed = scrolled_back ? screen.scrollback_pushed_total : 0;
  key.scroll_offset = input.scroll_offset;
  key.cell_width = input.cell_width;
  key.cell_height = input.cell_height;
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

bool CellFrameCache::begin_frame(const CellFrameInput& input, std::uint16_t rows) {
  previous_selection_ =
      std::exchange(selection_, input.selection != nullptr ? std::optional(*input.selection) : std::nullopt);
  FrameKey key = key_of(input);
  const bool same = key_ && *key_ == key && row_keys_.size() == std::size_t{rows} + 1;
  if (!same) {
    key_ = std::move(key);
    row_keys_.assign(std::size_t{rows} + 1, RowKey{});
  }
  rows_.resize(std::size_t{rows} + 1);
  previous_keys_ = row_keys_;
  previous_rows_ = rows_;
  previous_by_storage_.clear();
  for (std::size_t r = 0; r < previous_keys_.size(); ++r) {
    const RowKey& key_of_row = previous_keys_[r];
    if (!key_of_row.valid || key_of_row.storage == kNoStorage) continue;
    if (previous_by_storage_.size() <= key_of_row.storage)
      previous_by_storage_.resize(key_of_row.storage + 1, -1);
    previous_by_storage_[key_of_row.storage] = static_cast<std::int32_t>(r);
  }
  return same;
}

bool CellFrameCache::move_row(std::uint16_t row, std::uint32_t line, std::uint32_t storage,
                              std::span<const LinkSpan> links, std::uint32_t cell_height) {
  if (storage >= previous_by_storage_.size() || selection_ || previous_selection_ || key_->find) return false;
  const std::int32_t from = previous_by_storage_[storage];
  if (from < 0 || from == row || !previous_rows_[from]) return false;
  const std::vector<LinkSpan>& before = previous_keys_[from].links;
  const auto same_columns = [](const LinkSpan& a, const LinkSpan& b) {
    return a.start_column == b.start_column && a.end_column == b.end_column;
  };
  if (!std::ranges::equal(before, links, same_columns)) return false;
  const std::int64_t shift = (std::int64_t{row} - from) * std::int64_t{cell_height};
  // Built in place as the row kept, so that its quads are copied once.
  auto moved = std::make_shared<cell::RowQuads>();
  for (std::size_t layer = 0; layer < cell::kQuadLayers; ++layer) {
    moved->layers[layer] = previous_rows_[from]->layers[layer];
    for (cell::Quad& quad : moved->layers[layer]) {
      const std::int64_t y = std::int64_t{quad.position[1]} + shift;
      if (y < std::numeric_limits<std::int32_t>::min() || y > std::numeric_limits<std::int32_t>::max())
        return false;
      quad.position[1] = static_cast<std::int32_t>(y);
    }
  }
  moved->moved_from = previous_rows_[from]->version;
  moved->moved_rows = static_cast<std::int32_t>(row) - from;
  if (!keep_key_and_row(row, line, storage, links, *moved)) {
    moved->version = next_row_version();
    rows_[row] = std::move(moved);
  }
  return true;
}

bool CellFrameCache::selection_covers(std::uint32_t line) const {
  return selection_ != previous_selection_ &&
         (line_within(selection_, line) || line_within(previous_selection_, line));
}

bool CellFrameCache::row_matches(std::uint16_t row, std::uint32_t line, std::uint32_t storage,
                                 std::span<const LinkSpan> links) const {
  const RowKey& key = row_keys_[row];
  return key.valid && rows_[row] && key.line == line && key.storage == storage &&
         std::ranges::equal(key.links, links) && !selection_covers(line);
}

bool CellFrameCache::keep_key_and_row(std::uint16_t row, std::uint32_t line, std::uint32_t storage,
                                      std::span<const LinkSpan> links, const cell::RowQuads& built) {
  RowKey& key = row_keys_[row];
  key.line = line;
  key.storage = storage;
  key.links.assign(links.begin(), links.end());
  key.valid = true;
  const std::shared_ptr<const cell::RowQuads>& slot = rows_[row];
  return slot && slot->layers == built.layers;
}

void CellFrameCache::store_row(std::uint16_t row, std::uint32_t line, std::uint32_t storage,
                               std::span<const LinkSpan> links, const cell::RowQuads& built) {
  if (keep_key_and_row(row, line, storage, links, built)) return;
  auto copy = std::make_shared<cell::RowQuads>(built);
  copy->version = next_row_version();
  rows_[row] = std::move(copy);
}

cell::FrameRows CellFrameCache::end_frame(std::uint64_t clock) {
  seen_clock_ = clock;
  return rows_;
}

}  // namespace velbrin::cell_frame
