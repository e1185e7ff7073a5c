#include "pane_state/find_reveal.h"

#include <algorithm>
#include <span>

namespace velbrin::pane_state {
namespace {

// The spans of the current match (a match over several rows has one per row, side by side).
std::span<const MatchSpan> current_spans(const FindState& find) {
  if (!find.current || *find.current >= find.matches.size()) return {};
  const auto first = find.matches.begin() + static_cast<std::ptrdiff_t>(*find.current);
  const auto end = std::find_if(first, find.matches.end(),
                                [&](const MatchSpan& span) { return span.match_id != first->match_id; });
  return {first, end};
}

// Whether the span has a cell in the bar's columns of a grid `columns` wide.
bool reaches_bar_columns(const MatchSpan& span, std::uint32_t columns, const FindBarCover& cover) {
  return cover.columns > 0 && span.end_column + std::uint64_t{cover.columns} > columns;
}

}  // namespace

bool current_match_under_bar(const FindState& find, const FindViewport& view, const FindBarCover& cover,
                             FindBarEdge edge) {
  const std::uint32_t rows = std::min(cover.rows, view.rows);
  const std::uint64_t first_row = edge == FindBarEdge::top ? 0 : view.rows - rows;
  return std::ranges::any_of(current_spans(find), [&](const MatchSpan& span) {
    if (span.start_line < view.top_line) return false;
    const std::uint64_t row = span.start_line - view.top_line;
    return row >= first_row && row < first_row + rows && reaches_bar_columns(span, view.columns, cover);
  });
}

FindBarEdge find_bar_edge(const FindState& find, const FindViewport& view, const FindBarCover& cover) {
  const bool covered_at_top = current_match_under_bar(find, view, cover, FindBarEdge::top);
  return covered_at_top && !current_match_under_bar(find, view, cover, FindBarEdge::bottom)
             ? FindBarEdge::bottom
             : FindBarEdge::top;
}

std::optional<std::uint32_t> scroll_offset_for_match(const FindState& find, std::uint64_t history_length,
                                                     std::uint32_t grid_columns, const FindBarCover& cover) {
  const std::span<const MatchSpan> spans = current_spans(find);
  if (spans.empty()) return std::nullopt;
  const std::uint64_t history = std::min<std::uint64_t>(history_length, 0xFFFFFFFFu);
  const std::uint64_t line = spans.front().start_line;
  // Only the rows whose cells under the bar the match would use need clearing.
  const bool under_columns = std::ranges::any_of(
      spans, [&](const MatchSpan& span) { return reaches_bar_columns(span, grid_columns, cover); });
  const std::uint64_t covered = under_columns ? cover.rows : 0;
  // At offset o the view's top row is line history - o: the match shows at row line - history + o.
  const std::uint64_t wanted = history + covered;
  return line >= wanted ? 0u : static_cast<std::uint32_t>(std::min(history, wanted - line));
}

}  // namespace velbrin::pane_state
