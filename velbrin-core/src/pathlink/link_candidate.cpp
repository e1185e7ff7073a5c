/*
 * Finds the path or URL at a character position in a line and decides which kind of link it is.
 * The scan takes the quoted stretch around the index and the token bounded by separators, and
 * passes them to u32_parse_link_candidate, which strips surrounding punctuation, splits off a line
 * number and classifies the rest. The work is done on UTF-32 text, so an index counts decoded
 * characters and not bytes; the std::string_view functions decode first and encode their results.
 * The cleaning steps depend on their order, because each works on what the previous one left.
 */
#include "pathlink/link_candidate.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "pathlink/link_text.h"
#include "textutil/utf32.h"

namespace velbrin::pathlink {
namespace {

using textutil::is_ascii_digit;
using textutil::is_ascii_letter;

// These marks end a token just as white space does. ASCII ':' and ',' are not among them, because
// splitting there would cut "C:/a" and "a.cpp:12" before they could be parsed.
bool is_boundary_punctuation(char32_t c) {
  switch (c) {
    case U'\uFF01':
    case U'\uFF0C':
    case U'\uFF1A':
    case U'\uFF1B':
    case U'\uFF1F':
    case U'\u3001':
    case U'\u3002':
      return true;
    default:
      return false;
  }
}

// Dots and slashes are missing on purpose of the result: "./a" and "/a" must keep their first
// character to be classified.
bool is_leading_junk(char32_t c) {
  switch (c) {
    case U'"':
    case U'\'':
    case U'(':
    case U'<':
    case U'@':
    case U'[':
    case U'`':
    case U'{':
      return true;
    default:
      return false;
  }
}

// A colon is not listed, since drop_colon_after_location removes it only behind a location or
// path.
bool is_trailing_junk(char32_t c) {
  switch (c) {
    case U'"':
    case U'\'':
    case U')':
    case U',':
    case U'.':
    case U';':
    case U'>':
    case U']':
    case U'`':
    case U'}':
    case U'\u2014':
      return true;
    default:
      return false;
  }
}

bool is_url_stop(char32_t c) { return c == U'\uFF08' || c == U'\u300A' || c == U'\u300C' || c == U'\u3010'; }
bool is_opener(char32_t c) { return c == U'(' || c == U'\uFF08'; }
bool is_closer(char32_t c) { return c == U')' || c == U'\uFF09'; }

// White space is not a stopper, so a quoted "my notes.txt" still passes as a file name.
bool is_file_name_stopper(char32_t c) {
  switch (c) {
    case U'"':
    case U'&':
    case U'\'':
    case U'(':
    case U')':
    case U'/':
    case U':':
    case U'<':
    case U'=':
    case U'>':
    case U'[':
    case U'\\':
    case U']':
    case U'`':
    case U'{':
    case U'|':
    case U'}':
      return true;
    default:
      return false;
  }
}

// A dot between two digits is a decimal point ("2.344s", "39.3G"), never an extension's dot.
bool is_decimal_point(std::u32string_view stem, std::u32string_view ext) {
  return !stem.empty() && !ext.empty() && is_ascii_digit(stem.back()) && is_ascii_digit(ext.front());
}

// 1 to 8 ASCII letters or digits, at least one letter.
bool is_extension(std::u32string_view ext) {
  if (ext.empty() || ext.size() > 8) return false;
  bool letter = false;
  for (const char32_t c : ext) {
    if (is_ascii_letter(c)) {
      letter = true;
    } else if (!is_ascii_digit(c)) {
      return false;
    }
  }
  // Digits alone make no extension: "mp3" passes, "123" does not.
  return letter;
}

bool all_digits(std::u32string_view text) {
  // Empty text must fail here, as all_of is true for an empty range and "a.cpp:" would then count
  // as having a number.
  return !text.empty() && std::all_of(text.begin(), text.end(), is_ascii_digit);
}

std::optional<std::uint32_t> parse_u32(std::u32string_view digits) {
  std::uint64_t value = 0;
  for (const char32_t c : digits) {
    value = value * 10 + (c - U'0');
    // Checking after each digit keeps the 64-bit value far from overflow, however long the digit
    // run is. 4294967295 is the largest number accepted.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// At the last ':', a non-empty head and a non-empty all-digit tail.
std::optional<std::size_t> number_suffix_colon(std::u32string_view text) {
  const std::size_t colon = text.rfind(U':');
  if (colon == std::u32string_view::npos || colon == 0) return std::nullopt;
  if (!all_digits(text.substr(colon + 1))) return std::nullopt;
  return colon;
}

void strip_leading_junk(std::u32string& text) {
  std::size_t n = 0;
  while (n < text.size() && is_leading_junk(text[n])) ++n;
  text.erase(0, n);
}

// Where the run of trailing junk at the end of `text` begins.
std::size_t trailing_junk_start(std::u32string_view text) {
  std::size_t end = text.size();
  while (end > 0 && is_trailing_junk(text[end - 1])) --end;
  return end;
}

void strip_trailing_junk(std::u32string& text) { text.resize(trailing_junk_start(text)); }

// Single letters joined by dots, as "e.g" and "i.e" are before their closing full stop.
bool is_letter_abbreviation(std::u32string_view text) {
  // Letters sit at even positions and dots at odd ones, so the length is odd and at least 3, as in
  // "e.g".
  if (text.size() < 3 || text.size() % 2 == 0) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i % 2 == 0 ? !is_ascii_letter(text[i]) : text[i] != U'.') return false;
  }
  return true;
}

// Compilers, grep and ls -R end a location with a colon ("a.cpp:12:5: error", "a.cpp: In
// function", "./src:"); a word such as "modified:" keeps it and stays no path.
void drop_colon_after_location(std::u32string& text) {
  if (text.size() < 2 || text.back() != U':') return;
  const auto [path, line] = u32_parse_path_location(std::u32string_view(text).substr(0, text.size() - 1));
  if (line || u32_looks_like_path(path)) text.pop_back();
}

std::u32string_view trim_white_space(std::u32string_view text) {
  while (!text.empty() && is_unicode_white_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_unicode_white_space(text.back())) text.remove_suffix(1);
  return text;
}

bool starts_with(std::u32string_view text, std::u32string_view prefix) { return text.starts_with(prefix); }

std::optional<LinkKind> url_kind(std::u32string_view text) {
  // The prefixes are matched in lower case and only at the very start, so leading junk has to be
  // gone before this is asked.
  if (starts_with(text, U"http://") || starts_with(text, U"https://")) return LinkKind::HttpUrl;
  if (starts_with(text, U"file://")) return LinkKind::FileUrl;
  return std::nullopt;
}

// Removes a call prefix such as Read( from the start.
void strip_call_prefix(std::u32string& text) {
  // "Read(src/a.cpp)" becomes "src/a.cpp)", and the last parenthesis goes later as trailing junk.
  // A slash before the parenthesis ends the search, so "src/f(1).txt" is left alone.
  if (text.empty() || !(is_ascii_letter(text[0]) || text[0] == U'_')) return;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'(') {
      text.erase(0, i + 1);
      return;
    }
    if (!(is_ascii_letter(c) || is_ascii_digit(c) || c == U'_' || c == U'-' || c == U'.')) return;
  }
}

// In "a.cpp:12,b.cpp" the part before the comma is a location whose path has an extension, so the
// text is cut to "a.cpp:12". In "a,b.txt" the "a" has none and the comma stays part of the name.
void cut_at_qualifying_comma(std::u32string& text) {
  for (std::size_t pos = text.find(U','); pos != std::u32string::npos; pos = text.find(U',', pos + 1)) {
    const std::u32string_view before = std::u32string_view(text).substr(0, pos);
    if (u32_has_file_extension(u32_parse_path_location(before).first)) {
      text.resize(pos);
      return;
    }
  }
}

void drop_status_suffix(std::u32string& text) {
  constexpr std::u32string_view kSynced = U"\u5DF2\u540C\u6B65";
  if (!std::u32string_view(text).ends_with(kSynced)) return;
  const std::u32string_view head = std::u32string_view(text).substr(0, text.size() - kSynced.size());
  // The suffix goes only when a path with an extension stands before it; otherwise it may belong
  // to the name itself.
  if (u32_has_file_extension(u32_parse_path_location(head).first)) text.resize(head.size());
}

// Removes closers from the end only while they outnumber the openers, so a balanced pair inside a
// name survives. ASCII and fullwidth parentheses are counted together.
void drop_unbalanced_closers(std::u32string& text) {
  const auto openers = std::count_if(text.begin(), text.end(), is_opener);
  auto closers = std::count_if(text.begin(), text.end(), is_closer);
  while (!text.empty() && is_closer(text.back()) && closers > openers) {
    text.pop_back();
    --closers;
  }
}

// Handles an opener whose closer is absent or was stripped as junk: "src/a.cpp(12)" arrives as
// "src/a.cpp(12" and is reduced to "src/a.cpp". The part before the outermost open parenthesis is
// preferred, then the part after it if only that looks like a path. With neither, the part before
// is kept, which can be empty.
void resolve_unclosed_opener(std::u32string& text) {
  std::size_t depth = 0;
  std::size_t remembered = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_opener(text[i])) {
      if (depth == 0) remembered = i;
      ++depth;
    } else if (is_closer(text[i])) {
      // A surplus closer leaves the depth at 0, so the unsigned count cannot wrap.
      depth = depth <= 1 ? 0 : depth - 1;
    }
  }
  if (depth == 0) return;
  std::u32string before = text.substr(0, remembered);
  std::u32string after = text.substr(remembered + 1);
  if (u32_looks_like_path(before)) {
    text = std::move(before);
  } else if (u32_looks_like_path(after)) {
    text = std::move(after);
  } else {
    text = std::move(before);
  }
}

void drop_trailing_groups(std::u32string& text) {
  while (!text.empty() && is_closer(text.back())) {
    std::size_t nesting = 0;
    std::optional<std::size_t> match;
    for (std::size_t j = text.size(); j-- > 0;) {
      if (is_closer(text[j])) {
        ++nesting;
      } else if (is_opener(text[j]) && --nesting == 0) {
        match = j;
        break;
      }
    }
    if (!match || *match == 0) return;
    if (!u32_has_file_extension(std::u32string_view(text).substr(0, *match))) return;
    text.resize(*match);
  }
}

// Needs a non-empty path because of front(). The order matters: "C:/a" also contains a slash and
// would count as relative if the drive test came later. Permissive mode accepts any remaining word
// as a relative path.
std::optional<LinkKind> classify_path(std::u32string_view path, bool permissive) {
  if (u32_is_drive_shape(path)) return LinkKind::DrivePath;
  if (path.front() == U'/') return LinkKind::RootedPath;
  if (u32_is_home_shape(path)) return LinkKind::HomePath;
  if (path.find_first_of(U"/\\") != std::u32string_view::npos) return LinkKind::RelativePath;
  if (u32_looks_like_file_name(path)) return LinkKind::FileName;
  if (permissive) return LinkKind::RelativePath;
  return std::nullopt;
}

bool contains_white_space(std::u32string_view text) {
  return std::any_of(text.begin(), text.end(), is_unicode_white_space);
}

// A whitespace-separated word after the first that starts an absolute path.
bool later_word_is_absolute(std::u32string_view text) {
  // The first word is exempt, so "/My Files/a.txt" gives false, while "cat /etc/hosts" gives true.
  std::size_t i = 0;
  bool first = true;
  while (i < text.size()) {
    while (i < text.size() && is_unicode_white_space(text[i])) ++i;
    if (i == text.size()) break;
    const std::size_t start = i;
    while (i < text.size() && !is_unicode_white_space(text[i])) ++i;
    const std::u32string_view word = text.substr(start, i - start);
    if (!first && (word.front() == U'/' || u32_is_drive_shape(word))) return true;
    first = false;
  }
  return false;
}

// Pairs the marks from the left, first with second, third with fourth, so text between two quoted
// stretches is not taken for quoted. An index on a mark itself is outside.
std::optional<std::u32string> token_between(std::u32string_view chars, std::size_t index, char32_t mark) {
  std::optional<std::size_t> open;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] != mark) continue;
    if (!open) {
      open = i;
      continue;
    }
    if (*open < index && index < i) return std::u32string(chars.substr(*open + 1, i - *open - 1));
    open.reset();
  }
  return std::nullopt;
}

}  // namespace

bool is_link_separator(char32_t c) { return is_unicode_white_space(c) || is_boundary_punctuation(c); }

bool u32_is_drive_shape(std::u32string_view text) {
  // The slash is required, which keeps "a:12" from being read as a drive.
  return text.size() >= 3 && is_ascii_letter(text[0]) && text[1] == U':' &&
         (text[2] == U'/' || text[2] == U'\\');
}

bool u32_is_home_shape(std::u32string_view text) {
  return text == U"~" || starts_with(text, U"~/") || starts_with(text, U"~\\");
}

bool u32_has_file_extension(std::u32string_view text) {
  const std::size_t sep = text.find_last_of(U"/\\");
  const std::u32string_view component = sep == std::u32string_view::npos ? text : text.substr(sep + 1);
  const std::size_t dot = component.rfind(U'.');
  // A dot at the start of the last component marks a name such as ".gitignore", not an extension.
  // Only that component counts, so "conf.d/hosts" has none.
  if (dot == std::u32string_view::npos || dot == 0) return false;
  const std::u32string_view ext = component.substr(dot + 1);
  return is_extension(ext) && !is_decimal_point(component.substr(0, dot), ext);
}

bool u32_looks_like_file_name(std::u32string_view text) {
  const std::size_t dot = text.rfind(U'.');
  if (dot == std::u32string_view::npos || dot == 0) return false;
  const std::u32string_view stem = text.substr(0, dot);
  const std::u32string_view ext = text.substr(dot + 1);
  if (std::any_of(stem.begin(), stem.end(), is_file_name_stopper)) return false;
  return is_extension(ext) && !is_decimal_point(stem, ext);
}

bool u32_looks_like_path(std::u32string_view text) {
  if (text.empty()) return false;
  return u32_is_drive_shape(text) || text.front() == U'/' || u32_is_home_shape(text) ||
         text.find_first_of(U"/\\") != std::u32string_view::npos || u32_looks_like_file_name(text);
}

// The returned path is a view into `text`. For "a.cpp:12:5" the last number is a column and is
// dropped, giving "a.cpp" and 12; for "a.cpp:12" the only number is the line. Numbers too large
// for 32 bits are not accepted as lines.
std::pair<std::u32string_view, std::optional<std::uint32_t>> u32_parse_path_location(
    std::u32string_view text) {
  const auto colon = number_suffix_colon(text);
  if (!colon) return {text, std::nullopt};
  const std::u32string_view head = text.substr(0, *colon);
  const std::u32string_view first = text.substr(*colon + 1);
  if (const auto inner = number_suffix_colon(head)) {
    if (const auto line = parse_u32(head.substr(*inner + 1))) return {head.substr(0, *inner), line};
  }
  if (const auto line = parse_u32(first)) return {head, line};
  return {text, std::nullopt};
}

std::optional<LinkCandidate> u32_parse_link_candidate(std::u32string_view token, bool permissive) {
  std::u32string text(trim_white_space(token));
  strip_leading_junk(text);
  strip_call_prefix(text);
  // Removing a call prefix can uncover another quote or bracket, as in Read("src/a.cpp").
  strip_leading_junk(text);

  // URLs leave before the path steps, which would cut them at commas and take a port such as :8080
  // for a line number.
  if (const auto kind = url_kind(text)) {
    const std::size_t stop = std::find_if(text.begin(), text.end(), is_url_stop) - text.begin();
    text.resize(stop);
    strip_trailing_junk(text);
    if (text.empty()) return std::nullopt;
    return LinkCandidate{textutil::encode_utf8(text), std::nullopt, *kind};
  }

  cut_at_qualifying_comma(text);
  // The abbreviation test needs the full stop that the resize below removes. For "e.g." the junk
  // starts at 3 and the rest is "e.g", which would otherwise pass as a file name with extension
  // "g".
  const std::size_t junk = trailing_junk_start(text);
  const bool abbreviation = junk < text.size() && text[junk] == U'.' &&
                            is_letter_abbreviation(std::u32string_view(text).substr(0, junk));
  text.resize(junk);
  drop_colon_after_location(text);
  drop_status_suffix(text);
  drop_unbalanced_closers(text);
  if (text.empty()) return std::nullopt;
  resolve_unclosed_opener(text);
  // Resolving can leave nothing, for example when a fullwidth opener comes first and a plain word
  // follows.
  if (text.empty()) return std::nullopt;
  drop_trailing_groups(text);

  const auto [path, line] = u32_parse_path_location(text);
  if (path.empty()) return std::nullopt;
  auto kind = classify_path(path, permissive);
  // "e.g." names no file; in permissive mode it is a word like any other.
  if (kind == LinkKind::FileName && abbreviation)
    kind = permissive ? std::optional(LinkKind::RelativePath) : std::nullopt;
  if (!kind) return std::nullopt;
  return LinkCandidate{textutil::encode_utf8(path), line, *kind};
}

std::optional<LinkCandidate> u32_scan_line_for_links(std::u32string_view chars, std::size_t index,
                                                     bool permissive) {
  if (chars.empty()) return std::nullopt;
  // An index past the end is treated as the last character of the line.
  index = std::min(index, chars.size() - 1);

  const auto quoted = quoted_token_at(chars, index);
  std::optional<LinkCandidate> from_quotes;
  if (quoted) from_quotes = u32_parse_link_candidate(*quoted, permissive);

  // Quoted text with spaces wins over the single token only as a path, and the range test relies
  // on the declaration order of LinkKind. "C:/My Files/a.txt" is taken whole, whereas "cp a
  // /tmp/b" has a later absolute word and is left to the token at the index.
  if (from_quotes && contains_white_space(*quoted) && from_quotes->kind >= LinkKind::DrivePath &&
      from_quotes->kind <= LinkKind::RelativePath && quoted->find_first_of(U"\"'") == std::u32string::npos &&
      !later_word_is_absolute(*quoted)) {
    return from_quotes;
  }
  if (const auto token = token_at(chars, index)) {
    if (auto candidate = u32_parse_link_candidate(*token, permissive)) return candidate;
  }
  // The quoted result is the fallback: with the index on "my" in a quoted "my notes.txt", the
  // token alone is no path outside permissive mode, but the whole is a file name.
  if (from_quotes && (!contains_white_space(*quoted) || from_quotes->kind == LinkKind::FileName))
    return from_quotes;
  return std::nullopt;
}

std::optional<LinkCandidate> scan_line_for_links(std::string_view line, std::size_t index, bool permissive) {
  return u32_scan_line_for_links(textutil::decode_utf8(line), index, permissive);
}

// Trims only white space and keeps everything after the prefix, including inner spaces and
// trailing punctuation that u32_parse_link_candidate would cut.
std::optional<LinkCandidate> detect_url_prefix(std::string_view text) {
  const std::u32string chars = textutil::decode_utf8(text);
  const std::u32string_view trimmed = trim_white_space(chars);
  const auto kind = url_kind(trimmed);
  if (!kind) return std::nullopt;
  return LinkCandidate{textutil::encode_utf8(trimmed), std::nullopt, *kind};
}

std::optional<LinkCandidate> parse_link_candidate(std::string_view token, bool permissive) {
  return u32_parse_link_candidate(textutil::decode_utf8(token), permissive);
}

PathLocation parse_path_location(std::string_view text) {
  // The parsed path is a view into this string, so it must stay alive until the result is encoded.
  const std::u32string chars = textutil::decode_utf8(text);
  const auto [path, line] = u32_parse_path_location(chars);
  return {textutil::encode_utf8(path), line};
}

bool has_file_extension(std::string_view text) { return u32_has_file_extension(textutil::decode_utf8(text)); }
bool looks_like_file_name(std::string_view text) {
  return u32_looks_like_file_name(textutil::decode_utf8(text));
}
bool looks_like_path(std::string_view text) { return u32_looks_like_path(textutil::decode_utf8(text)); }

std::optional<std::u32string> quoted_token_at(std::u32string_view chars, std::size_t index) {
  // Double quotes are tried first, so an apostrophe inside a double-quoted stretch does not decide
  // the token.
  if (auto token = token_between(chars, index, U'"')) return token;
  return token_between(chars, index, U'\'');
}

std::optional<std::u32string> token_at(std::u32string_view chars, std::size_t index) {
  // Unlike the scan, which clamps the index, this returns nothing for an index past the end, and
  // also for one on a separator.
  if (index >= chars.size() || is_link_separator(chars[index])) return std::nullopt;
  std::size_t start = index;
  while (start > 0 && !is_link_separator(chars[start - 1])) --start;
  std::size_t end = index + 1;
  while (end < chars.size() && !is_link_separator(chars[end])) ++end;
  return std::u32string(chars.substr(start, end - start));
}

}  // namespace velbrin::pathlink
