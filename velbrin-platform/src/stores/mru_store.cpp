/*
 * Converts between a map of ids to 64-bit numbers and a text of "id=number" lines. Reading is
 * lenient: parse_mru counts the lines it cannot read instead of failing, and load_mru passes on
 * just the map. Saving renders the complete map as new text, and parse_mru serves a second time
 * there as the test of whether a text reads without loss.
 */
#include "stores/mru_store.h"

#include <fmt/format.h>
#include <charconv>
#include <vector>

#include "base/unicode_text.h"
#include "projects/text_rules.h"
#include "stores/store_file.h"

namespace velbrin::stores {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWhat = "mru";

// from_chars accepts a leading minus but not a plus, so the plus is removed first. The number must
// fill the whole text: "+5" gives 5, while "12x" or a number too large for 64 bits gives nothing.
std::optional<std::int64_t> parse_value(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text == "-") return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool is_ascii_digit_start(std::string_view text) {
  std::string_view rest = text;
  if (rest.starts_with('+') || rest.starts_with('-')) rest.remove_prefix(1);
  return !rest.empty() && rest.front() >= '0' && rest.front() <= '9';
}

}  // namespace

ParsedMru parse_mru(std::string_view text) {
  ParsedMru parsed;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (projects::is_blank(line)) continue;
    // The first equals sign splits the line, so "a=b=3" has the id "a" and the value "b=3", which
    // is no number and counts as skipped.
    const std::size_t equals = line.find('=');
    std::optional<std::int64_t> value;
    std::string_view id;
    if (equals != std::string_view::npos) {
      id = trim_unicode_white_space(line.substr(0, equals), MalformedUtf8::not_white_space);
      const std::string_view value_text =
          trim_unicode_white_space(line.substr(equals + 1), MalformedUtf8::not_white_space);
      // "+-5" and "--5" are not numbers: only one sign is allowed.
      if (is_ascii_digit_start(value_text)) value = parse_value(value_text);
    }
    if (id.empty() || !value) {
      ++parsed.skipped_lines;
      continue;
    }
    // A repeated id overwrites: "a=1" followed by "a=2" leaves 2, and neither line counts as
    // skipped.
    parsed.map[std::string(id)] = *value;
  }
  return parsed;
}

std::string render_mru(const MruMap& map) {
  std::vector<const MruMap::value_type*> entries;
  for (const auto& entry : map) entries.push_back(&entry);
  // The hash map has no defined order; sorting makes equal maps render to equal text.
  std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
  std::string text;
  for (const auto* entry : entries) text += fmt::format("{}={}\n", entry->first, entry->second);
  return text;
}

std::optional<fs::path> mru_path() { return data_store_path("MRU", "mru.txt"); }

MruMap load_mru(const std::optional<fs::path>& path) {
  auto text = load_store_text(path, kWhat);
  if (!text) return {};
  return parse_mru(*text).map;
}

void save_mru(const std::optional<fs::path>& path, const MruMap& map) {
  if (!path) return;
  // Lines that do not read would be dropped by the rewrite; keep such a file aside first.
  save_store_text(*path, kWhat, render_mru(map),
                  [](std::string_view text) { return parse_mru(text).skipped_lines == 0; });
}

}  // namespace velbrin::stores
