#pragma once

// What the pane needs around the link scanner: the text of a run of cells, paths with spaces,
// the permissive fallback, which candidates are underlined, where a candidate sits in a row and
// the search hint for relative candidates.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pathlink/link_candidate.h"
#include "vt/screen.h"

namespace velbrin::pathlink {

struct LinkSpan {
  std::string text;
  std::optional<std::uint32_t> line;
  LinkKind kind = LinkKind::RelativePath;
  std::size_t start_column = 0;
  std::size_t end_column = 0;  // exclusive
  friend bool operator==(const LinkSpan&, const LinkSpan&) = default;
};

// One entry per character of a row's text: the columns its cell covers.
struct ColumnRange {
  std::size_t start = 0;
  std::size_t end = 0;  // exclusive
  friend bool operator==(const ColumnRange&, const ColumnRange&) = default;
};

struct CellText {
  std::string text;
  std::size_t index = 0;  // character index of the cell at the asked column
  friend bool operator==(const CellText&, const CellText&) = default;
};

// The text of the cells (right halves of wide characters skipped, U+0000 as a space, clusters
// whole) and the character under `column` (the last character when no cell covers it; the
// first code point of a cluster).
CellText line_text_at_cell(std::span<const vt::Cell> cells, std::size_t column,
                           const vt::ClusterTable& clusters);

// Candidates for paths containing spaces around `index`, longest first (strict).
std::vector<LinkCandidate> spaced_path_candidates(std::string_view line, std::size_t index);

// The permissive scan, only when the strict scan finds nothing.
std::optional<LinkCandidate> bare_word_candidate(std::string_view line, std::size_t index);

bool worth_underlining(const LinkCandidate& candidate);

// Places `candidate`, found on `token` starting at character `token_start` of the row, as a
// column span of the row; appends nothing when it cannot be placed or touches a covered column.
void locate_link_span(std::vector<LinkSpan>& spans, const std::vector<bool>& covered,
                      const LinkCandidate& candidate, std::string_view token, std::size_t token_start,
                      std::span<const ColumnRange> column_map, std::size_t row_columns);

// For relative candidates: (file name, whole text).
std::optional<std::pair<std::string, std::string>> link_search_hint(const LinkCandidate& candidate);

}  // namespace velbrin::pathlink
