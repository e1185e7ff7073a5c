/*
 * Links terminal rows to the text-only scanner in both directions: cells become text plus a
 * character index, text becomes candidates, and a candidate becomes a range of columns again.
 * Three units meet here and must not be mixed: bytes within UTF-8 strings, characters for indices,
 * and columns for cells and spans. Nothing is kept between calls; the span list and the covered
 * columns belong to the caller.
 */
#include "pathlink/link_span.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "pathlink/link_text.h"
#include "textutil/utf32.h"

namespace velbrin::pathlink {

CellText line_text_at_cell(std::span<const vt::Cell> cells, std::size_t column,
                           const vt::ClusterTable& clusters) {
  CellText out;
  std::size_t count = 0;
  std::optional<std::size_t> found;
  for (std::size_t p = 0; p < cells.size(); ++p) {
    const vt::Cell& cell = cells[p];
    if (cell.width == 0) continue;
    vt::append_cell_text(out.text, cell.ch, clusters);
    // Tested before `count` moves on, so a cluster yields its first code point. With a narrow cell
    // at column 0 and a wide one at 1, asking for column 2 gives index 1.
    if (!found && p <= column && column < p + cell.width) found = count;
    count += vt::point_count(cell.ch, clusters);
  }
  out.index = found ? *found : (count == 0 ? 0 : count - 1);
  return out;
}

std::vector<LinkCandidate> spaced_path_candidates(std::string_view line, std::size_t index) {
  const std::u32string chars = textutil::decode_utf8(line);
  std::vector<LinkCandidate> found;
  if (chars.empty()) return found;
  // Must follow the empty check, since size() - 1 would wrap on an empty line.
  index = std::min(index, chars.size() - 1);
  if (quoted_token_at(chars, index)) return found;

  const std::u32string_view view = chars;
  for (std::size_t s = 0; s <= index; ++s) {
    if (is_link_separator(chars[s]) || (s > 0 && !is_link_separator(chars[s - 1]))) continue;
    std::size_t word_end = s;
    while (word_end < chars.size() && !is_link_separator(chars[word_end])) ++word_end;
    // The first word has to read as a path by itself, so plain prose before a path does not start
    // a candidate. In "open C:/My Docs/a.txt now" with `index` 12, the start at 5 tries the ends
    // 21 and 25.
    const auto word = u32_parse_link_candidate(view.substr(s, word_end - s), false);
    if (!word || !is_path_kind(word->kind)) continue;
    for (std::size_t e = index + 1; e <= chars.size(); ++e) {
      if (e != chars.size() && !is_link_separator(chars[e])) continue;
      std::u32string_view span = view.substr(s, e - s);
      while (!span.empty() && is_unicode_white_space(span.back())) span.remove_suffix(1);
      // A span without white space is one the ordinary scan can already find.
      if (std::none_of(span.begin(), span.end(), is_unicode_white_space)) continue;
      auto candidate = u32_parse_link_candidate(span, false);
      if (candidate && is_path_kind(candidate->kind)) found.push_back(std::move(*candidate));
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const LinkCandidate& a, const LinkCandidate& b) {
    return textutil::decode_utf8(a.text).size() > textutil::decode_utf8(b.text).size();
  });
  // Ends that differ only in trailing blanks trim to the same span; the stable sort leaves those
  // repeats adjacent, as unique needs.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::optional<LinkCandidate> bare_word_candidate(std::string_view line, std::size_t index) {
  const std::u32string chars = textutil::decode_utf8(line);
  if (u32_scan_line_for_links(chars, index, false)) return std::nullopt;
  return u32_scan_line_for_links(chars, index, true);
}

bool worth_underlining(const LinkCandidate& candidate) {
  switch (candidate.kind) {
    case LinkKind::HttpUrl:
    case LinkKind::FileName:
      return true;
    case LinkKind::FileUrl: {
      std::string_view path = std::string_view(candidate.text).substr(std::string_view("file://").size());
      path = path.substr(0, path.find_first_of("?#"));
      return has_file_extension(path);
    }
    default:
      // Without a line number or an extension, text such as "and/or" stays plain.
      return candidate.line.has_value() || has_file_extension(candidate.text);
  }
}

void locate_link_span(std::vector<LinkSpan>& spans, const std::vector<bool>& covered,
                      const LinkCandidate& candidate, std::string_view token, std::size_t token_start,
                      std::span<const ColumnRange> column_map, std::size_t row_columns) {
  const std::size_t byte_offset = token.find(candidate.text);
  if (byte_offset == std::string_view::npos) return;
  const std::size_t length = textutil::decode_utf8(candidate.text).size();
  if (length == 0) return;
  // The map is indexed by character, so the byte offset is converted: a token at 10 with one
  // two-byte character before the text gives 11.
  const std::size_t start = token_start + textutil::decode_utf8(token.substr(0, byte_offset)).size();
  const std::size_t last = start + length - 1;
  if (last >= column_map.size()) return;
  const std::size_t start_column = column_map[start].start;
  const std::size_t end_column = column_map[last].end;
  if (start_column >= end_column) return;
  const std::size_t check_end = std::min(end_column, covered.size());
  // One covered column drops the whole candidate. `covered` is only read, so a new span blocks
  // later ones only once the caller marks it.
  for (std::size_t c = start_column; c < check_end; ++c) {
    if (covered[c]) return;
  }
  spans.push_back(
      {candidate.text, candidate.line, candidate.kind, start_column, std::min(end_column, row_columns)});
}

std::optional<std::pair<std::string, std::string>> link_search_hint(const LinkCandidate& candidate) {
  if (candidate.kind != LinkKind::RelativePath && candidate.kind != LinkKind::FileName) return std::nullopt;
  const std::size_t sep = candidate.text.find_last_of("/\\");
  std::string name = sep == std::string::npos ? candidate.text : candidate.text.substr(sep + 1);
  return std::pair{std::move(name), candidate.text};
}

}  // namespace velbrin::pathlink
