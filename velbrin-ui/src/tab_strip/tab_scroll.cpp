/*
 * Connects a laid-out tab strip to the offset arithmetic in tab_strip_keep_in_view. After a layout
 * or a wheel event it builds a request, runs it against the strip's geometry and returns the
 * resulting offset; the functions here never scroll the strip themselves. Publishing stores tab
 * centres under a lock, and tab_insert_index_at later reads that record under the same lock to
 * place a dropped tab.
 */
#include "tab_strip/tab_scroll.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tab_strip/tab_strip_scroll.h"

namespace velbrin::tab_strip {

namespace {

using element::kNoNode;

// Null when the node is not a scrollable or carries no tab settings; callers treat both as nothing
// to do. The pointer refers into the tree and must not outlive it.
const element::TabScrollSpec* spec_of(const element::FlatTree& tree, std::uint32_t strip) {
  const auto* props = std::get_if<element::ScrollableProps>(&tree.node(strip).props);
  return props && props->tab_scroll ? &*props->tab_scroll : nullptr;
}

// The row of tabs: the strip's content child.
std::uint32_t row_of(const element::FlatTree& tree, std::uint32_t strip) {
  // Relies on the flat tree storing a first child directly after its parent.
  return tree[strip].child_count > 0 ? strip + 1 : kNoNode;
}

// Runs a request against the strip's current geometry.
std::optional<float> run(const element::Layout& layout, std::uint32_t strip, TabStripScrollRequest& request) {
  const element::NodeLayout& n = layout[strip];
  return tab_strip_keep_in_view(request, n.bounds.width, n.content.width, n.scroll.x);
}

}  // namespace

std::optional<float> tab_scroll_keep_active(const element::FlatTree& tree, const element::Layout& layout,
                                            std::uint32_t strip, TabScrollState& state) {
  const element::TabScrollSpec* spec = spec_of(tree, strip);
  if (!spec) return std::nullopt;
  const std::optional<std::size_t> active = spec->active_tab;
  const std::size_t count = spec->tab_child_indices.size();
  const float width = layout[strip].bounds.width;
  // Presence is compared before the index, because last_active is 0 both for tab 0 and for no tab.
  const bool active_changed = state.last == TabScrollState::Seen::never_laid_out ||
                              (state.last == TabScrollState::Seen::tab) != active.has_value() ||
                              (active && state.last_active != *active);
  const bool act = active_changed || count != state.last_count ||
                   std::abs(width - state.last_width) > std::numeric_limits<float>::epsilon();
  // Leaving early when nothing changed lets the user scroll the active tab out of view without
  // being pulled back after each layout.
  if (!act) return std::nullopt;

  TabStripScrollRequest request;
  const std::uint32_t row = row_of(tree, strip);
  // A stale index skips the target, yet the request still runs and clamps the offset to the
  // current content.
  if (active && *active < count && row != kNoNode &&
      spec->tab_child_indices[*active] < tree[row].child_count) {
    const auto child = tree.child(row, static_cast<std::uint32_t>(spec->tab_child_indices[*active]));
    // Measured from the row's own left edge, which gives content coordinates whatever the scroll
    // position.
    const float left = layout[child].bounds.x - layout[row].bounds.x;
    request.target = TabSpan{left, left + layout[child].bounds.width};
  }
  const std::optional<float> moved = run(layout, strip, request);
  // Recorded even when no move was needed; otherwise the next layout would count as a change
  // again.
  state.last = active ? TabScrollState::Seen::tab : TabScrollState::Seen::no_tab;
  state.last_active = active.value_or(0);
  state.last_count = count;
  state.last_width = width;
  return moved;
}

std::optional<TabWheelOutcome> tab_scroll_wheel(const element::Layout& layout, std::uint32_t strip,
                                                element::Point pointer, element::Point delta, bool in_lines) {
  if (!layout[strip].bounds.contains(pointer)) return std::nullopt;
  const float factor = in_lines ? 60.0f : 1.0f;
  const float d = delta.x != 0 ? delta.x : delta.y;
  TabStripScrollRequest request;
  // The sign flips: a delta of -1 line becomes +60, moving the offset towards the end.
  request.pending_delta = -factor * d;
  // At either end the clamped offset does not change, so the event is reported as not captured.
  const bool moved = run(layout, strip, request).has_value();
  return TabWheelOutcome{moved, request.new_offset};
}

void publish_tab_metrics(const element::FlatTree& tree, const element::Layout& layout, std::uint32_t strip,
                         float offset) {
  const element::TabScrollSpec* spec = spec_of(tree, strip);
  const std::uint32_t row = row_of(tree, strip);
  if (!spec || !spec->metrics || row == kNoNode) return;
  TabStripRecord record;
  const element::NodeLayout& n = layout[strip];
  // Content coordinates: window x minus the strip's left edge plus the scroll offset.
  const float origin = n.bounds.x - n.scroll.x;
  // Children that are not tabs are skipped, so positions in tab_centers count tabs only, in child
  // order.
  tree.for_each_child(row, [&](std::uint32_t child) {
    const auto& indices = spec->tab_child_indices;
    if (std::find(indices.begin(), indices.end(), tree[child].child_index) == indices.end()) return;
    const element::Rect r = layout[child].bounds;
    record.tab_centers.push_back(r.x - origin + r.width / 2);
  });
  record.strip_bounds = n.bounds;
  record.scroll_offset = offset;
  // The record is built before locking, so the lock covers just the hand-over.
  const std::lock_guard guard(spec->metrics->lock);
  spec->metrics->record = std::move(record);
}

std::optional<std::size_t> tab_insert_index_at(TabStripMetrics& metrics, float x, float y) {
  const std::lock_guard guard(metrics.lock);
  if (!metrics.record || !metrics.record->strip_bounds.contains({x, y})) return std::nullopt;
  const TabStripRecord& r = *metrics.record;
  // With the strip at x 100 scrolled by 50, a pointer at 180 gives 130; centres 60 and 160 then
  // yield index 1.
  const float p = x - r.strip_bounds.x + r.scroll_offset;
  const auto it = std::find_if(r.tab_centers.begin(), r.tab_centers.end(), [p](float c) { return c > p; });
  return static_cast<std::size_t>(it - r.tab_centers.begin());
}

}  // namespace velbrin::tab_strip
