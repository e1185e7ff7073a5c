#include "pane_state/find_search.h"

#include <re2/re2.h>
#include <utf8proc.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace velbrin::pane_state {
namespace {

// Byte offset of each character of a text (ill-formed bytes count one each).
std::vector<std::uint32_t> character_starts(std::string_view text) {
  std::vector<std::uint32_t> starts;
  starts.reserve(text.size());
  std::size_t index = 0;
  while (index < text.size()) {
    starts.push_back(static_cast<std::uint32_t>(index));
    utf8proc_int32_t code_point;
    const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + index),
                                         static_cast<utf8proc_ssize_t>(text.size() - index), &code_point);
    index += length > 0 ? static_cast<std::size_t>(length) : 1;
  }
  return starts;
}

// The character index at a byte position on a character boundary (or the end).
std::size_t character_index(const std::vector<std::uint32_t>& starts, std::size_t byte) {
  return static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), byte) - starts.begin());
}

// One character at a time, so character positions stay the same in the lowered text. `ascii`
// tells that every byte was below 0x80, so byte positions carry over as they are.
std::string lower_case(std::string_view text, bool* ascii = nullptr) {
  std::string lowered;
  lowered.reserve(text.size());
  bool only_ascii = true;
  std::size_t index = 0;
  while (index < text.size()) {
    const auto byte = static_cast<unsigned char>(text[index]);
    if (byte < 0x80) {
      lowered.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A'))
                                                   : static_cast<char>(byte));
      ++index;
      continue;
    }
    only_ascii = false;
    utf8proc_int32_t code_point;
    const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + index),
                                         static_cast<utf8proc_ssize_t>(text.size() - index), &code_point);
    if (length <= 0) {
      lowered.push_back(text[index]);
      ++index;
      continue;
    }
    utf8proc_uint8_t encoded[4];
    const auto written = utf8proc_encode_char(utf8proc_tolower(code_point), encoded);
    lowered.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(written));
    index += static_cast<std::size_t>(length);
  }
  if (ascii != nullptr) *ascii = only_ascii;
  return lowered;
}

// Where each row starts and how many columns come before each character, for mapping many
// matches of one line without walking it again for each.
struct LineLayout {
  std::vector<std::uint32_t> starts;         // byte offset of each character
  std::vector<std::size_t> row_first;        // first character of each row, then the end
  std::vector<std::uint32_t> column_before;  // columns before each character of the line
};

LineLayout layout_of(const SearchLine& line) {
  LineLayout layout;
  layout.starts = character_starts(line.text);
  const std::size_t characters = line.widths.size();
  layout.column_before.resize(characters + 1);
  for (std::size_t c = 0; c < characters; ++c)
    layout.column_before[c + 1] = layout.column_before[c] + line.widths[c];
  // A row holds the characters whose widths, added from its first one, fit its width.
  std::size_t next = 0;
  layout.row_first.push_back(0);
  for (std::size_t row = 0; row < line.row_widths.size() && row < line.row_lines.size(); ++row) {
    std::uint32_t used = 0;
    while (next < characters && used + line.widths[next] <= line.row_widths[row]) used += line.widths[next++];
    layout.row_first.push_back(next);
  }
  return layout;
}

std::uint16_t column_value(std::uint32_t column) {
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(column, 65535));
}

// Spans of the characters [s, e): one per row that the range meets.
void map_characters_to_spans(std::vector<MatchSpan>& matches, const SearchLine& line,
                             const LineLayout& layout, std::size_t s, std::size_t e, std::uint32_t match_id) {
  const std::size_t rows = layout.row_first.size() - 1;
  // The first row that ends after s.
  std::size_t row =
      static_cast<std::size_t>(std::upper_bound(layout.row_first.begin() + 1, layout.row_first.end(), s) -
                               (layout.row_first.begin() + 1));
  for (; row < rows; ++row) {
    const std::size_t k = layout.row_first[row];
    const std::size_t l = layout.row_first[row + 1];
    if (k >= e) break;
    if (s >= l) continue;
    // A match that starts inside a cluster covers the cluster's cell from its base character.
    std::size_t first = std::max(k, s);
    while (first > k && line.widths[first] == 0) --first;
    const std::uint32_t start_column = layout.column_before[first] - layout.column_before[k];
    const std::uint32_t end_column = layout.column_before[std::min(l, e)] - layout.column_before[k];
    const std::uint32_t at = line.row_lines[row];
    matches.push_back({at, column_value(start_column), at, column_value(end_column), match_id});
    if (e <= l) break;
  }
}

// Finds the matches of one line as (start, end) byte pairs, at most `limit` of them.
class LineMatcher {
 public:
  virtual ~LineMatcher() = default;
  virtual void find(const SearchLine& line, std::vector<std::pair<std::size_t, std::size_t>>& found,
                    std::size_t limit) = 0;
};

class RegexMatcher final : public LineMatcher {
 public:
  explicit RegexMatcher(const RE2& pattern) : pattern_(pattern) {}
  void find(const SearchLine& line, std::vector<std::pair<std::size_t, std::size_t>>& found,
            std::size_t limit) override {
    const re2::StringPiece text(line.text);
    std::size_t position = 0;
    std::optional<std::size_t> last_end;
    while (position <= text.size() && found.size() < limit) {
      re2::StringPiece match;
      if (!pattern_.Match(text, position, text.size(), RE2::UNANCHORED, &match, 1)) break;
      const std::size_t start = static_cast<std::size_t>(match.data() - text.data());
      const std::size_t end = start + match.size();
      if (start == end && last_end == end) {
        // An empty match right where the previous one ended is skipped: move on one character.
        if (position >= text.size()) break;
        ++position;
        while (position < text.size() && (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80)
          ++position;
        continue;
      }
      found.emplace_back(start, end);
      last_end = end;
      position = end;
    }
  }

 private:
  const RE2& pattern_;
};

class PlainMatcher final : public LineMatcher {
 public:
  PlainMatcher(std::string_view query, bool case_sensitive)
      : query_(case_sensitive ? std::string(query) : lower_case(query)), case_sensitive_(case_sensitive) {}
  void find(const SearchLine& line, std::vector<std::pair<std::size_t, std::size_t>>& found,
            std::size_t limit) override {
    if (case_sensitive_) {
      for (std::size_t at = line.text.find(query_); at != std::string::npos && found.size() < limit;
           at = line.text.find(query_, at + query_.size())) {
        found.emplace_back(at, at + query_.size());
      }
      return;
    }
    bool ascii = false;
    const std::string lowered = lower_case(line.text, &ascii);
    std::optional<std::vector<std::uint32_t>> lowered_starts, original_starts;
    // Lower-casing keeps the character count, so the character index carries over.
    const auto to_original = [&](std::size_t byte) -> std::size_t {
      if (ascii) return byte;
      if (!lowered_starts) {
        lowered_starts = character_starts(lowered);
        original_starts = character_starts(line.text);
      }
      const std::size_t index = character_index(*lowered_starts, byte);
      return index < original_starts->size() ? (*original_starts)[index] : line.text.size();
    };
    for (std::size_t at = lowered.find(query_); at != std::string::npos && found.size() < limit;
         at = lowered.find(query_, at + query_.size())) {
      found.emplace_back(to_original(at), to_original(at + query_.size()));
    }
  }

 private:
  std::string query_;
  bool case_sensitive_;
};

}  // namespace

void map_match_to_spans(std::vector<MatchSpan>& matches, const SearchLine& line, std::size_t start_byte,
                        std::size_t end_byte, std::uint32_t match_id) {
  const LineLayout layout = layout_of(line);
  map_characters_to_spans(matches, line, layout, character_index(layout.starts, start_byte),
                          character_index(layout.starts, end_byte), match_id);
}

void search_terminal_text(FindState& find, std::span<const SearchLine> lines) {
  find.matches.clear();
  find.error.reset();
  find.current.reset();
  if (find.query.empty()) return;

  std::optional<RE2> pattern;
  std::optional<PlainMatcher> plain;
  std::optional<RegexMatcher> regex;
  LineMatcher* matcher;
  if (find.regular_expression) {
    RE2::Options options;
    options.set_case_sensitive(find.case_sensitive);
    options.set_log_errors(false);
    pattern.emplace(find.query, options);
    if (!pattern->ok()) {
      find.error = pattern->error();
      return;
    }
    matcher = &regex.emplace(*pattern);
  } else {
    matcher = &plain.emplace(find.query, find.case_sensitive);
  }

  std::uint32_t match_id = 0;
  std::vector<std::pair<std::size_t, std::size_t>> found;
  for (const SearchLine& line : lines) {
    if (match_id >= kMaxFindMatches) break;
    found.clear();
    matcher->find(line, found, kMaxFindMatches - match_id);
    if (found.empty()) continue;
    const LineLayout layout = layout_of(line);
    for (const auto& [start, end] : found) {
      map_characters_to_spans(find.matches, line, layout, character_index(layout.starts, start),
                              character_index(layout.starts, end), match_id++);
    }
  }
  if (!find.matches.empty()) find.current = 0;
}

void step_find_match(FindState& find, bool forward) {
  if (find.matches.empty()) return;
  const std::uint32_t count = find.matches.back().match_id + 1;
  const std::optional<std::uint32_t> current = find.current && *find.current < find.matches.size()
                                                   ? std::optional(find.matches[*find.current].match_id)
                                                   : std::nullopt;
  const std::uint32_t target = !current  ? (forward ? 0 : count - 1)
                               : forward ? (*current + 1) % count
                                         : (*current + count - 1) % count;
  const auto first = std::find_if(find.matches.begin(), find.matches.end(),
                                  [&](const MatchSpan& span) { return span.match_id == target; });
  find.current = static_cast<std::size_t>(first - find.matches.begin());
}

}  // namespace velbrin::pane_state
