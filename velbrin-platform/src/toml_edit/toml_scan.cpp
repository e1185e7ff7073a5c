/*
 * Finds where TOML keys and values end by walking bytes, without building the values. scan_value
 * picks a scanner by the first character; arrays and inline tables call it again for their
 * elements, so nesting is followed by recursion, and a failure in one element fails the whole
 * container. Text is decoded only for keys, which callers compare with key paths. Checks are light
 * (any run of characters up to a delimiter passes as a number or date), so the text should already
 * be known to be valid TOML.
 */
#include "toml_edit/toml_scan.h"

#include <string>

#include "base/utf8.h"

namespace velbrin::toml_edit::scan {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A one-line basic string at `pos` (the opening quote); its decoded text goes to `out`.
std::optional<std::size_t> scan_basic_string(std::string_view text, std::size_t pos, std::string* out) {
  // `out` may be null when only the end position matters; otherwise decoded text is appended to
  // it.
  std::size_t i = pos + 1;
  while (i < text.size()) {
    char c = text[i];
    if (c == '"') return i + 1;
    if (c == '\n') return std::nullopt;
    if (c != '\\') {
      if (out) *out += c;
      ++i;
      continue;
    }
    // A backslash as the last byte has no escape character to read.
    if (i + 1 >= text.size()) return std::nullopt;
    char e = text[i + 1];
    // Steps over the backslash and its escape letter together, so an escaped quote is never taken
    // for the closing one.
    i += 2;
    switch (e) {
      case 'b':
        if (out) *out += '\b';
        break;
      case 't':
        if (out) *out += '\t';
        break;
      case 'n':
        if (out) *out += '\n';
        break;
      case 'f':
        if (out) *out += '\f';
        break;
      case 'r':
        if (out) *out += '\r';
        break;
      case 'e':
        if (out) *out += '\x1b';
        break;
      case '"':
        if (out) *out += '"';
        break;
      case '\\':
        if (out) *out += '\\';
        break;
      case 'x':
      case 'u':
      case 'U': {
        std::size_t digits = e == 'x' ? 2 : (e == 'u' ? 4 : 8);
        // Checked before the loop, which reads all the digits without further bounds checks.
        if (i + digits > text.size()) return std::nullopt;
        unsigned long cp = 0;
        for (std::size_t d = 0; d < digits; ++d) {
          char h = text[i + d];
          int v = (h >= '0' && h <= '9')   ? h - '0'
                  : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                  : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                           : -1;
          if (v < 0) return std::nullopt;
          cp = cp * 16 + static_cast<unsigned long>(v);
        }
        if (cp > 0x10FFFF) return std::nullopt;
        if (out) append_utf8(*out, cp);
        i += digits;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> scan_literal_string(std::string_view text, std::size_t pos, std::string* out) {
  // Literal strings have no escapes, so the first quote ends the string; a line break or the end
  // of the text before it means failure.
  std::size_t close = text.find_first_of("'\n", pos + 1);
  if (close == std::string_view::npos || text[close] != '\'') return std::nullopt;
  if (out) *out += text.substr(pos + 1, close - pos - 1);
  return close + 1;
}

// A multi-line string whose three opening quotes (`quote`) are at `pos`.
std::optional<std::size_t> scan_multiline_string(std::string_view text, std::size_t pos, char quote) {
  std::size_t i = pos + 3;
  while (i < text.size()) {
    char c = text[i];
    // Only the double-quoted form has escapes. Skipping two bytes keeps an escaped quote from
    // counting towards the closing three.
    if (quote == '"' && c == '\\') {
      i += 2;
      continue;
    }
    if (c == quote && text.substr(i, 3) == std::string(3, quote)) {
      // Up to two quotes may stand right before the closing three.
      std::size_t run = 0;
      while (i + run < text.size() && text[i + run] == quote) ++run;
      // With five quotes in a row, two are content and three close the string. Any beyond five are
      // left for the caller.
      return i + std::min<std::size_t>(run, 5);
    }
    ++i;
  }
  return std::nullopt;
}

// After a comma the loop tests for "]" again, so [1, 2,] is accepted, while two elements without a
// comma, as in ["a" "b"], fail.
std::optional<std::size_t> scan_array(std::string_view text, std::size_t pos) {
  std::size_t i = skip_blanks_and_comments(text, pos + 1);
  while (i < text.size()) {
    if (text[i] == ']') return i + 1;
    auto end = scan_value(text, i);
    if (!end) return std::nullopt;
    i = skip_blanks_and_comments(text, *end);
    if (i < text.size() && text[i] == ',') {
      i = skip_blanks_and_comments(text, i + 1);
    } else if (i >= text.size() || text[i] != ']') {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::size_t skip_blanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_blank(text[pos])) ++pos;
  return pos;
}

std::size_t skip_blanks_and_comments(std::string_view text, std::size_t pos) {
  while (pos < text.size()) {
    char c = text[pos];
    if (is_blank(c) || c == '\n' || c == '\r') {
      ++pos;
    } else if (c == '#') {
      std::size_t eol = text.find('\n', pos);
      // Stops on the line break itself; the next round of the loop skips it like any other blank.
      pos = eol == std::string_view::npos ? text.size() : eol;
    } else {
      break;
    }
  }
  return pos;
}

// Blanks around dots are allowed: a . "b c" gives the parts `a` and `b c`. On failure `key` may
// hold the parts read so far.
std::optional<std::size_t> scan_key(std::string_view text, std::size_t pos, KeyPath& key) {
  key.clear();
  std::size_t i = pos;
  while (true) {
    if (i >= text.size()) return std::nullopt;
    std::string part;
    std::optional<std::size_t> end;
    if (text[i] == '"') {
      end = scan_basic_string(text, i, &part);
    } else if (text[i] == '\'') {
      end = scan_literal_string(text, i, &part);
    } else {
      std::size_t j = i;
      while (j < text.size() && is_bare_key_char(text[j])) ++j;
      // With no bare character here `end` stays empty, so a key that ends in a dot fails.
      if (j > i) {
        part = std::string(text.substr(i, j - i));
        end = j;
      }
    }
    if (!end) return std::nullopt;
    key.push_back(std::move(part));
    std::size_t after = skip_blanks(text, *end);
    if (after < text.size() && text[after] == '.') {
      i = skip_blanks(text, after + 1);
      continue;
    }
    // Returns the end of the last part, not `after`, so that the blanks before "=" stay outside
    // the key.
    return *end;
  }
}

std::optional<std::size_t> scan_value(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return std::nullopt;
  char c = text[pos];
  if (c == '"') {
    // Three quotes are tested first; otherwise the opening of a multi-line string would read as an
    // empty string followed by a stray quote.
    return text.substr(pos, 3) == "\"\"\"" ? scan_multiline_string(text, pos, '"')
                                           : scan_basic_string(text, pos, nullptr);
  }
  if (c == '\'') {
    return text.substr(pos, 3) == "'''" ? scan_multiline_string(text, pos, '\'')
                                        : scan_literal_string(text, pos, nullptr);
  }
  if (c == '[') return scan_array(text, pos);
  if (c == '{') {
    auto table = scan_inline_table(text, pos);
    if (!table) return std::nullopt;
    return table->close + 1;
  }
  // Numbers, booleans, dates and times: up to a delimiter, without trailing blanks (a date and
  // a time may be separated by one space).
  std::size_t end = text.find_first_of(",]}#\r\n", pos);
  // For 1979-05-27 07:32:00 followed by blanks and a comment, the search stops at "#" and the
  // blanks before it are trimmed, while the space inside the value stays.
  if (end == std::string_view::npos) end = text.size();
  while (end > pos && is_blank(text[end - 1])) --end;
  // Nothing stands before the delimiter, so there is no value.
  if (end == pos) return std::nullopt;
  return end;
}

// The caller must make sure that `pos` is at "{", as it is not checked here. For "{ a = 1 }" at 0
// the result is open 0, key_begin 2, value_begin 6, value_end 7 and close 8. Line breaks, comments
// and a trailing comma are accepted between entries.
std::optional<InlineTable> scan_inline_table(std::string_view text, std::size_t pos) {
  InlineTable table;
  table.open = pos;
  std::size_t i = skip_blanks_and_comments(text, pos + 1);
  while (i < text.size()) {
    if (text[i] == '}') {
      table.close = i;
      return table;
    }
    InlineEntry entry;
    entry.key_begin = i;
    auto key_end = scan_key(text, i, entry.key);
    if (!key_end) return std::nullopt;
    std::size_t eq = skip_blanks(text, *key_end);
    if (eq >= text.size() || text[eq] != '=') return std::nullopt;
    entry.value_begin = skip_blanks(text, eq + 1);
    auto value_end = scan_value(text, entry.value_begin);
    if (!value_end) return std::nullopt;
    entry.value_end = *value_end;
    table.entries.push_back(std::move(entry));
    i = skip_blanks_and_comments(text, *value_end);
    if (i < text.size() && text[i] == ',') {
      i = skip_blanks_and_comments(text, i + 1);
    } else if (i >= text.size() || text[i] != '}') {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace velbrin::toml_edit::scan
