/*
 * Hands out 1-based entries of the screen's hyperlink table and finds them again by id. Lookups
 * and additions both go through current_index first, so the index stored in the screen catches up
 * with the table only when it is needed. While the table has room a link is appended; after that,
 * sweep_unused marks what the cells of both grids and both histories refer to and queues the rest
 * for reuse. Entry 0 means no link throughout.
 */
#include "vt/hyperlinks.h"

#include <span>
#include <string>
#include <vector>

namespace velbrin::vt {
namespace {

constexpr char kIdMark = '\x01';

std::string_view id_of(std::string_view entry) {
  const std::size_t mark = entry.find(kIdMark);
  return mark == std::string_view::npos ? std::string_view() : entry.substr(0, mark);
}

// Tells an entry without an id from one whose id is empty; id_of returns an empty view for both.
bool has_id(std::string_view entry) { return entry.find(kIdMark) != std::string_view::npos; }

// Brings the index up to the table: entries appended since, or a table replaced meanwhile.
HyperlinkIndex& current_index(TerminalScreen& screen) {
  HyperlinkIndex& index = screen.hyperlink_index;
  // Only a table that became shorter is noticed here. One replaced by a table of equal or greater
  // length needs reset_hyperlink_index, or old ids would keep pointing into it.
  if (index.indexed > screen.hyperlinks.size()) index = HyperlinkIndex{};
  for (; index.indexed < screen.hyperlinks.size(); ++index.indexed) {
    const std::string& entry = screen.hyperlinks[index.indexed];
    // The first entry with an id is the one OSC 8 finds.
    if (has_id(entry))
      index.by_id.try_emplace(std::string(id_of(entry)), static_cast<std::uint32_t>(index.indexed + 1));
  }
  return index;
}

void mark_cells(std::span<const Cell> cells, std::vector<bool>& shown) {
  for (const Cell& cell : cells) {
    if (cell.link != 0 && cell.link < shown.size()) shown[cell.link] = true;
  }
}

// Rows waiting for a fill hold only its value: their old cells do not count.
void mark_grid(const ScreenGrid& grid, std::vector<bool>& shown) {
  grid.settle_margin_scroll();
  for (std::size_t storage = 0; storage < grid.rows; ++storage) {
    if (grid.fills.pending(storage)) {
      mark_cells(std::span(&grid.fills.value(storage), 1), shown);
    } else {
      mark_cells(std::span(grid.cells).subspan(storage * grid.cols, grid.cols), shown);
    }
  }
}

void mark_history(const HistoryRows& history, std::vector<bool>& shown) {
  for (const ScrollbackRow& row : history) {
    mark_cells(row.cells, shown);
    // A row can hold links in its style, runs and fill as well as in its cells. Missing one of
    // them would give away an entry that is still shown.
    if (row.compact()) mark_cells(std::span(&row.style, 1), shown);
    for (const StyleRun& run : row.runs) mark_cells(std::span(&run.style, 1), shown);
    mark_cells(std::span(&row.fill, 1), shown);
  }
}

// Collects the entries no cell of either grid or history refers to.
void sweep_unused(TerminalScreen& screen, HyperlinkIndex& index) {
  index.requests_since_sweep = 0;
  std::vector<bool> shown(screen.hyperlinks.size() + 1, false);
  mark_grid(screen.primary, shown);
  mark_grid(screen.alternate, shown);
  mark_history(screen.primary_scrollback, shown);
  mark_history(screen.alternate_scrollback, shown);
  index.reusable.clear();
  // Walks downwards so that pop_back later gives out the lowest entry first: with 3 and 7 unused,
  // 7 is pushed, then 3, and 3 is taken first.
  for (std::uint32_t entry = static_cast<std::uint32_t>(screen.hyperlinks.size()); entry >= 1; --entry) {
    if (shown[entry]) continue;
    index.reusable.push_back(entry);
    std::string& text = screen.hyperlinks[entry - 1];
    // The id may belong to another entry, as the index keeps the first one with it; only a mapping
    // to this entry is erased. This reads the text, so it must come before the clear.
    if (auto it = index.by_id.find(id_of(text));
        has_id(text) && it != index.by_id.end() && it->second == entry) {
      index.by_id.erase(it);
    }
    text.clear();  // a reclaimed entry holds nothing until it is given out again
  }
}

std::string entry_text(std::string_view id, std::string_view uri) {
  if (id.empty()) return std::string(uri);
  std::string entry;
  entry.reserve(id.size() + 1 + uri.size());
  entry.append(id).push_back(kIdMark);
  entry.append(uri);
  return entry;
}

}  // namespace

std::uint32_t find_hyperlink_id(TerminalScreen& screen, std::string_view id) {
  HyperlinkIndex& index = current_index(screen);
  auto it = index.by_id.find(id);
  if (it == index.by_id.end()) return 0;
  return it->second;
}

std::uint32_t add_hyperlink(TerminalScreen& screen, std::string_view id, std::string_view uri) {
  HyperlinkIndex& index = current_index(screen);
  std::uint32_t entry = 0;
  if (screen.hyperlinks.size() < kMaxHyperlinks) {
    screen.hyperlinks.push_back(entry_text(id, uri));
    entry = static_cast<std::uint32_t>(screen.hyperlinks.size());
    index.indexed = screen.hyperlinks.size();
  } else {
    if (index.reusable.empty()) {
      // A new index starts at the limit, so the first request on a full table sweeps at once.
      // After a sweep that frees nothing, 256 requests get 0 and the next one sweeps again.
      if (index.requests_since_sweep < kLinkRequestsPerSweep) {
        ++index.requests_since_sweep;
        return 0;
      }
      sweep_unused(screen, index);
      if (index.reusable.empty()) return 0;
    }
    entry = index.reusable.back();
    index.reusable.pop_back();
    screen.hyperlinks[entry - 1] = entry_text(id, uri);
  }
  if (!id.empty()) index.by_id.try_emplace(std::string(id), entry);
  return entry;
}

void reset_hyperlink_index(TerminalScreen& screen) { screen.hyperlink_index = HyperlinkIndex{}; }

}  // namespace velbrin::vt
