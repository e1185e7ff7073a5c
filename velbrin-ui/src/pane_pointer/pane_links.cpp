/*
 * Finds links in a terminal screen in two ways: the link under one cell, resolved to a target, and
 * the column spans to underline in the visible rows. The cell lookup joins wrapped rows into one
 * logical line, while the underline scan takes each visible row by itself. In both, a stored
 * hyperlink comes before links recognised in the text. The cache runs the same row scan but reuses
 * the spans of rows whose cells did not change, relying on the grid's damage clock and on the
 * state its previous call left.
 */
#include "pane_pointer/pane_links.h"

#include <algorithm>
#include <span>
#include <string>

#include "base/unicode_text.h"
#include "pane_state/selection_text.h"
#include "pathlink/link_candidate.h"
#include "pathlink/link_marks.h"
#include "pathlink/link_span.h"
#include "textutil/utf32.h"
#include "vt/clusters.h"

namespace velbrin::pane_pointer {
namespace {

constexpr std::uint64_t kMaxLine = 0xFFFFFFFFu;

// Below `history` lines of history (at most kMaxLine), visible row `row` shows this line.
std::uint64_t visible_line_below(std::uint64_t history, std::uint32_t scroll_offset, std::uint16_t row) {
  const std::uint64_t line = std::min(history + row, kMaxLine);
  return line > scroll_offset ? line - scroll_offset : 0;
}

std::uint64_t visible_line(const vt::TerminalScreen& screen, std::uint32_t scroll_offset, std::uint16_t row) {
  return visible_line_below(std::min(pane_state::active_scrollback_length(screen), kMaxLine), scroll_offset,
                            row);
}

// The stored hyperlink's target: the text after its first U+0001, or all of it.
std::optional<pathlink::LinkCandidate> hyperlink_candidate(const vt::TerminalScreen& screen,
                                                           std::uint32_t link) {
  // Link ids count from 1, with 0 for no link: id 1 reads entry 0, and an id equal to the table's
  // size reads its last entry.
  if (link == 0 || link > screen.hyperlinks.size()) return std::nullopt;
  std::string_view stored = screen.hyperlinks[link - 1];
  if (const std::size_t mark = stored.find('\x01'); mark != std::string_view::npos)
    stored.remove_prefix(mark + 1);
  return pathlink::detect_url_prefix(stored);
}

bool allows_paths(const pathlink::LinkContext& context) {
  return !std::holds_alternative<pathlink::UrlsOnlyContext>(context);
}

// The cells of the logical line holding `line`, and the index of the cell at `column` of it.
struct LogicalLine {
  std::vector<vt::Cell> cells;
  std::size_t index = 0;
};

// Collects rows from the start of the logical line until one does not wrap or has no cells. The
// index stays 0 if `line` is not reached, so it is valid whenever `cells` is not empty.
LogicalLine logical_line_at(const vt::TerminalScreen& screen, std::uint64_t line, std::uint16_t column) {
  LogicalLine logical;
  std::vector<vt::Cell> scratch;
  for (std::uint64_t at = pane_state::logical_rows_at(screen, line).first;; ++at) {
    const std::span<const vt::Cell> cells = pane_state::row_cells_at(screen, at, scratch);
    if (cells.empty()) break;
    // The cells already collected are the offset of this row: column 5 of the second 80-cell row
    // has index 85. A column past the row's end counts as its last cell.
    if (at == line) logical.index = logical.cells.size() + std::min<std::size_t>(column, cells.size() - 1);
    // The cells are copied before the next round hands the same `scratch` to the row reader again.
    logical.cells.insert(logical.cells.end(), cells.begin(), cells.end());
    if (!pane_state::row_wrapped_at(screen, at)) break;
  }
  return logical;
}

std::optional<TerminalLink> resolved_link(const pathlink::LinkCandidate& candidate,
                                          const pathlink::LinkContext& context,
                                          std::vector<pathlink::LinkTarget> candidates, bool directory_only) {
  // A target that does not resolve gives no link at all, even when `candidates` has entries.
  auto target = pathlink::resolve_link_target(candidate, context);
  if (!target) return std::nullopt;
  return TerminalLink{std::move(*target), std::move(candidates), directory_only,
                      pathlink::link_search_hint(candidate)};
}

// Splits a row's text like the underline scan: at white space and the full-width stops.
bool is_row_separator(char32_t c) {
  switch (c) {
    case U'\u3001':
    case U'\u3002':
    case U'\uFF01':
    case U'\uFF1A':
    case U'\uFF1B':
    case U'\uFF1F':
      return true;
    default:
      return is_unicode_white_space(c);
  }
}

// A link found in one row. The columns are half-open, and `first_character` is the position in the
// row's text that puts hyperlinks and recognised text in reading order.
struct FoundSpan {
  std::size_t first_character = 0;
  pathlink::LinkCandidate candidate;
  std::size_t start_column = 0;
  std::size_t end_column = 0;
};

// The text of one visible row with, per character, the columns its cell covers.
struct RowText {
  std::u32string characters;
  std::vector<pathlink::ColumnRange> columns;
};

// A cluster gives each of its code points the columns of its cell. Room for a row of single code
// points is made once: every echo's frame scans its row again.
RowText row_text(std::span<const vt::Cell> cells, const vt::ClusterTable& clusters) {
  RowText text;
  text.characters.reserve(cells.size());
  text.columns.reserve(cells.size());
  for (std::size_t p = 0; p < cells.size(); ++p) {
    // A cell of width 0 adds no text, since the wide cell before it already covers its column.
    if (cells[p].width == 0) continue;
    if (cells[p].ch == 0) {
      // An empty cell becomes a space so that it separates tokens as a typed space does.
      text.characters.push_back(U' ');
    } else {
      clusters.append_points(text.characters, cells[p].ch);
    }
    // `columns` must stay as long as `characters`, index for index. A cell at column 4 of width 2
    // gives the range 4 to 6 to each of its code points.
    const pathlink::ColumnRange columns{p, p + cells[p].width};
    while (text.columns.size() < text.characters.size()) text.columns.push_back(columns);
  }
  return text;
}

// Records each run of neighbouring cells with the same link id as one span. Runs without a link
// are walked too, because the character count must go on across them.
void hyperlink_spans(const vt::TerminalScreen& screen, std::span<const vt::Cell> cells,
                     std::vector<bool>& covered, std::vector<FoundSpan>& found) {
  std::size_t character = 0;
  for (std::size_t p = 0; p < cells.size();) {
    const std::uint32_t link = cells[p].link;
    std::size_t end = p + 1;
    while (end < cells.size() && cells[end].link == link) ++end;
    const std::size_t run_first_character = character;
    for (std::size_t q = p; q < end; ++q)
      character += cells[q].width == 0 ? 0 : vt::point_count(cells[q].ch, screen.clusters);
    if (link != 0) {
      if (auto candidate = hyperlink_candidate(screen, link)) {
        // The cells are marked as covered once the target proves to be a URL. Otherwise the run's
        // text is left to the token scan.
        std::fill(covered.begin() + static_cast<std::ptrdiff_t>(p),
                  covered.begin() + static_cast<std::ptrdiff_t>(end), true);
        found.push_back({run_first_character, std::move(*candidate), p, end});
      }
    }
    p = end;
  }
}

// Cuts the row's text into tokens and records the links found in them. A quote with a partner
// later in the row opens a token that may hold separators; any other token ends at the next
// separator.
void token_spans(const RowText& text, std::size_t row_columns, const std::vector<bool>& covered,
                 std::vector<FoundSpan>& found) {
  const std::u32string& chars = text.characters;
  std::size_t at = 0;
  while (at < chars.size()) {
    if (is_row_separator(chars[at])) {
      ++at;
      continue;
    }
    const bool quoted = chars[at] == U'\'' || chars[at] == U'"';
    std::size_t end = at + 1;
    std::size_t resume = 0;
    std::size_t closing = std::u32string::npos;
    if (quoted) closing = chars.find(chars[at], at + 1);
    if (closing != std::u32string::npos) {
      // The token keeps its opening quote and leaves out the closing one. For "a b/c" in quotes
      // from position 0, the closing quote is at 6, the token is 0 to 5 and the scan resumes at 7.
      end = closing;
      resume = closing + 1;
    } else {
      while (end < chars.size() && !is_row_separator(chars[end])) ++end;
      resume = end;
    }
    std::vector<pathlink::LinkSpan> spans;
    const auto first = chars.begin() + static_cast<std::ptrdiff_t>(at);
    // A token without a link mark is spared the UTF-8 encoding and the link scan.
    if (std::any_of(first, first + static_cast<std::ptrdiff_t>(end - at), pathlink::is_link_mark)) {
      const std::string token = textutil::encode_utf8(std::u32string_view(chars).substr(at, end - at));
      if (auto candidate = pathlink::scan_line_for_links(token, 0, false)) {
        pathlink::locate_link_span(spans, covered, *candidate, token, at, text.columns, row_columns);
      }
    }
    for (pathlink::LinkSpan& span : spans) {
      // Turns the start column back into a character position. The code points of a cluster share
      // one range, so the search gives the first of them.
      const auto first = static_cast<std::size_t>(
          std::find_if(text.columns.begin(), text.columns.end(),
                       [&](const pathlink::ColumnRange& range) { return range.start == span.start_column; }) -
          text.columns.begin());
      found.push_back({first, pathlink::LinkCandidate{span.text, span.line, span.kind}, span.start_column,
                       span.end_column});
    }
    // A quoted token without a link is scanned again from just after its opening quote, so that a
    // link between or beyond the quotes is still found. Both branches move forward, which ends the
    // loop.
    at = (quoted && spans.empty()) ? at + 1 : resume;
  }
}

}  // namespace

// Tries the stored hyperlink, then a strict scan of the text, then paths with spaces, then the
// bare word. The first kind that matches decides the result: if its target does not resolve, the
// later kinds are not tried.
std::optional<TerminalLink> link_at_cell(const std::optional<pathlink::LinkContext>& context,
                                         const vt::TerminalScreen& screen, std::uint32_t scroll_offset,
                                         std::uint16_t row, std::uint16_t column, bool resolve_candidates) {
  if (!context) return std::nullopt;
  const LogicalLine logical = logical_line_at(screen, visible_line(screen, scroll_offset, row), column);
  if (logical.cells.empty()) return std::nullopt;

  // An id beyond the table is treated as no hyperlink and the text is searched. A valid id whose
  // target is not a URL ends the search instead.
  if (logical.cells[logical.index].link != 0 &&
      logical.cells[logical.index].link <= screen.hyperlinks.size()) {
    const auto candidate = hyperlink_candidate(screen, logical.cells[logical.index].link);
    if (!candidate) return std::nullopt;
    return resolved_link(*candidate, *context, {}, false);
  }

  const pathlink::CellText token = pathlink::line_text_at_cell(logical.cells, logical.index, screen.clusters);
  // Without path lookup `spaced` and `candidates` stay empty, which leaves the strict scan as the
  // one way to find a link in the text.
  const bool find_paths = resolve_candidates && allows_paths(*context);
  std::vector<pathlink::LinkCandidate> spaced;
  std::vector<pathlink::LinkTarget> candidates;
  if (find_paths) {
    spaced = pathlink::spaced_path_candidates(token.text, token.index);
    // Each spaced reading that resolves is kept, and goes along as an alternative whichever kind
    // of match is returned below.
    for (const pathlink::LinkCandidate& candidate : spaced) {
      if (auto target = pathlink::resolve_link_target(candidate, *context))
        candidates.push_back(std::move(*target));
    }
  }
  if (auto strict = pathlink::scan_line_for_links(token.text, token.index, false)) {
    return resolved_link(*strict, *context, std::move(candidates), false);
  }
  // Spaced and bare-word matches are looser guesses than the strict scan, so they are returned
  // with `directory_only` set.
  if (!spaced.empty()) return resolved_link(spaced.front(), *context, std::move(candidates), true);
  if (find_paths) {
    if (auto fallback = pathlink::bare_word_candidate(token.text, token.index)) {
      return resolved_link(*fallback, *context, std::move(candidates), true);
    }
  }
  return std::nullopt;
}

namespace {

// The cells of a row up to its trailing blanks, which neither hold a link nor join a token.
std::span<const vt::Cell> without_trailing_blanks(std::span<const vt::Cell> cells) {
  std::size_t end = cells.size();
  while (end > 0 && (cells[end - 1].ch == U' ' || cells[end - 1].ch == 0) && cells[end - 1].link == 0) --end;
  // Cutting at the end alone leaves positions equal to columns. A blank cell that carries a
  // hyperlink stops the cut and stays underlined with its link.
  return cells.first(end);
}

// Whether a cell may begin a link or be part of one: it holds a hyperlink or a link mark.
bool may_hold_link(const vt::Cell& cell, const vt::ClusterTable& clusters) {
  if (cell.link != 0) return true;
  // For a cluster, `ch` is a key into the table and not a code point, so its points are looked up
  // and tested one by one.
  if (!vt::is_cluster(cell.ch)) return pathlink::is_link_mark(static_cast<char32_t>(cell.ch));
  const std::u32string_view points = clusters.cluster(cell.ch);
  return std::any_of(points.begin(), points.end(), pathlink::is_link_mark);
}

// Appends the link underlines of visible row `row`.
void row_links(const vt::TerminalScreen& screen, std::uint32_t scroll_offset, pathlink::LinkContextKind kind,
               std::uint16_t row, std::vector<cell_frame::LinkSpan>& links) {
  std::vector<vt::Cell> scratch;
  const std::span<const vt::Cell> cells = without_trailing_blanks(
      pane_state::row_cells_at(screen, visible_line(screen, scroll_offset, row), scratch));
  // Most rows a key changes hold no link at all.
  if (std::none_of(cells.begin(), cells.end(),
                   [&](const vt::Cell& cell) { return may_hold_link(cell, screen.clusters); }))
    return;
  const RowText text = row_text(cells, screen.clusters);
  std::vector<bool> covered(cells.size(), false);
  std::vector<FoundSpan> found;
  // Hyperlinks go first because the token scan reads the `covered` flags they set.
  hyperlink_spans(screen, cells, covered, found);
  token_spans(text, screen.cols, covered, found);
  // The two scans append one after the other, so the sort restores reading order. Being stable, it
  // keeps a hyperlink ahead of a token that begins at the same character.
  std::stable_sort(found.begin(), found.end(), [](const FoundSpan& a, const FoundSpan& b) {
    return a.first_character < b.first_character;
  });
  for (const FoundSpan& span : found) {
    if (!pathlink::worth_underlining(span.candidate)) continue;
    if (!pathlink::resolves_in(span.candidate, kind)) continue;
    // Spans hold 16-bit columns: an end of 65536 would become 0, so such a link is left out.
    if (span.end_column > 0xFFFF) continue;
    links.push_back(cell_frame::LinkSpan{row, static_cast<std::uint16_t>(span.start_column),
                                         static_cast<std::uint16_t>(span.end_column)});
  }
}

}  // namespace

// Scans every row anew and keeps nothing between calls.
std::vector<cell_frame::LinkSpan> visible_links(const vt::TerminalScreen& screen, std::uint32_t scroll_offset,
                                                pathlink::LinkContextKind kind) {
  std::vector<cell_frame::LinkSpan> links;
  for (std::uint16_t r = 0; r < screen.rows; ++r) row_links(screen, scroll_offset, kind, r, links);
  return links;
}

// Gives the links of the visible rows, taking the spans of unchanged rows from the previous call.
// Calls must follow one another on the same cache, since each one leaves its rows, key and clock
// for the next.
std::vector<cell_frame::LinkSpan> VisibleLinkCache::visible_links(const vt::TerminalScreen& screen,
                                                                  std::uint32_t scroll_offset,
                                                                  pathlink::LinkContextKind kind) {
  const vt::ScreenGrid& grid = screen.active_grid();
  const std::uint64_t history = std::min(pane_state::active_scrollback_length(screen), kMaxLine);
  // At offset 0 history counts as 0, so output that pushes lines into it does not discard the
  // cache. In a scrolled view a change of its length or pushed total does, because the rows may
  // then show other lines.
  const std::uint64_t history_rows = scroll_offset != 0 ? history : 0;
  const std::uint64_t history_pushed = scroll_offset != 0 ? screen.scrollback_pushed_total : 0;
  const Shape shape{screen.render_identity, history_rows, history_pushed,
                    scroll_offset,          screen.cols,  screen.rows,
                    screen.alternate_active};
  const bool same = key_ && key_->shape == shape && key_->kind == kind;
  if (!same) key_ = Key{shape, kind};
  // Rows that scrolled keep their spans: found by the grid row they show. The last frame's rows
  // and this one's trade places, so a frame allocates nothing for them.
  std::swap(previous_, rows_);
  // These are the rows of the call before last, so each one is overwritten below before it is
  // used.
  rows_.resize(screen.rows);
  // One entry for each of the grid's storage rows.
  by_storage_.assign(grid.rows, -1);
  // Maps each storage row to the visible row that showed it in the previous call, with -1 for
  // none. After a change of shape or kind the map stays empty.
  for (std::size_t r = 0; same && r < previous_.size(); ++r) {
    if (!previous_[r].valid || previous_[r].storage == kOffGrid) continue;
    if (by_storage_.size() <= previous_[r].storage) by_storage_.resize(previous_[r].storage + 1, -1);
    by_storage_[previous_[r].storage] = static_cast<std::int32_t>(r);
  }
  std::vector<cell_frame::LinkSpan> links;
  for (std::uint16_t r = 0; r < screen.rows; ++r) {
    const std::uint64_t line = visible_line_below(history, scroll_offset, r);
    // The first test guards the unsigned subtraction. With 100 lines of history and an offset of
    // 2, rows 0 and 1 show history and row 2 shows grid row 0.
    const bool on_grid = line >= history && line - history < grid.rows;
    const std::uint32_t storage = on_grid ? grid.row_map[line - history] : kOffGrid;
    Row& row = rows_[r];
    row.storage = storage;
    row.valid = true;
    // Clearing keeps the vector's memory for the spans about to be written.
    row.spans.clear();
    // History rows have no damage record here; the history figures in the shape stand for them.
    const bool cells_unchanged = !on_grid || !grid.damage.changed_since(storage, seen_clock_);
    const bool kept = r < previous_.size() && previous_[r].valid;
    // Picks the previous row to reuse, or -1 to scan. A grid row is found by its storage, wherever
    // it was shown; a history row is found at the same index, since an equal shape means the same
    // line there.
    const std::int32_t from = !same || !cells_unchanged ? -1
                              : on_grid ? (storage < by_storage_.size() ? by_storage_[storage] : -1)
                                        : (kept ? r : -1);
    if (from >= 0) {
      std::swap(row.spans, previous_[from].spans);
      // The spans carry the old row number: a row that moved from 5 to 4 must now say 4.
      for (cell_frame::LinkSpan& span : row.spans) span.row = r;
      previous_[from].valid = false;
    } else {
      row_links(screen, scroll_offset, kind, r, row.spans);
    }
    links.insert(links.end(), row.spans.begin(), row.spans.end());
  }
  // The clock is taken after the rows were checked against the old one. Set earlier, it would hide
  // the changes made since the previous call.
  seen_clock_ = grid.damage.clock();
  return links;
}

}  // namespace velbrin::pane_pointer
