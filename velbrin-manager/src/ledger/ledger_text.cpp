/*
 * Text and path checks on UTF-8 views, with the same answer on every platform. Trimming, word
 * splitting and character counting step through the text with decode_at, which reports a length of
 * at least one byte even for malformed input, so their loops end. paths_equal parses both sides
 * with parse_windows_path and compares prefix, root and components; nothing touches the file
 * system. Returned views point into the caller's text and must not outlive it.
 */
#include "ledger/ledger_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/unicode_text.h"

namespace velbrin::manager {
namespace {

// The scalar starting at `pos` and its length; an invalid byte stands for itself (never white).
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) return {b0, 1};
  // The lead byte gives the length; a continuation byte (0x80 to 0xBF) cannot start a scalar and
  // gets 0. For C2 A0 the length is 2, the lead contributes 0x02, and (0x02 << 6) | 0x20 yields
  // U+00A0, the no-break space.
  std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (len == 0 || pos + len > text.size()) return {0xFFFFFFFF, 1};
  char32_t c = b0 & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) return {0xFFFFFFFF, 1};
    c = (c << 6) | (b & 0x3F);
  }
  return {c, len};
}

// The start of the scalar that ends just before `end`.
std::size_t previous_start(std::string_view text, std::size_t end) {
  // `end` must be greater than zero, or this subtraction wraps.
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  auto [c, len] = decode_at(text, start);
  // The sequence found must end exactly at `end`, otherwise the last byte counts alone. For the
  // bytes 41 80 and end = 2 the search goes back to 41, whose length of 1 ends at 1, so the result
  // is 1.
  return start + len == end ? start : end - 1;
}

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_sep(char c) { return c == '\\' || c == '/'; }

// One parsed Windows path: its prefix, whether it has a root, and its components.
struct WindowsPath {
  enum class PrefixKind { none, disk, unc, verbatim_disk, verbatim_unc, verbatim, device };
  PrefixKind prefix = PrefixKind::none;
  std::string_view first;   // drive letter, server or name
  std::string_view second;  // share
  bool root = false;
  std::vector<std::string_view> components;  // "." and ".." included where they count
};

std::pair<std::string_view, std::string_view> split_once(std::string_view s, bool verbatim) {
  std::size_t i = 0;
  while (i < s.size() && !(verbatim ? s[i] == '\\' : is_sep(s[i]))) ++i;
  return {s.substr(0, i), i < s.size() ? s.substr(i + 1) : std::string_view()};
}

WindowsPath parse_windows_path(std::string_view p) {
  using K = WindowsPath::PrefixKind;
  WindowsPath out;
  std::string_view rest = p;
  bool verbatim = false;
  // Tested before the UNC form, which would otherwise take the "?" as a server name. After this
  // prefix only a backslash separates; a slash is part of a name.
  if (p.starts_with("\\\\?\\")) {
    verbatim = true;
    std::string_view body = p.substr(4);
    if (body.starts_with("UNC\\")) {
      auto [server, after] = split_once(body.substr(4), true);
      auto [share, tail] = split_once(after, true);
      out.prefix = K::verbatim_unc, out.first = server, out.second = share;
      // The separator before the tail is put back, so for \\?\UNC\srv\share\dir the rest is \dir
      // and not dir.
      rest = tail.empty() ? tail : p.substr(p.size() - tail.size() - 1);
    } else if (body.size() >= 2 && is_ascii_letter(body[0]) && body[1] == ':') {
      out.prefix = K::verbatim_disk, out.first = body.substr(0, 1);
      rest = body.substr(2);
    } else {
      auto [name, tail] = split_once(body, true);
      out.prefix = K::verbatim, out.first = name;
      rest = tail.empty() ? tail : p.substr(p.size() - tail.size() - 1);
    }
  } else if (p.starts_with("\\\\.\\")) {
    auto [name, tail] = split_once(p.substr(4), false);
    out.prefix = K::device, out.first = name;
    rest = tail.empty() ? tail : p.substr(p.size() - tail.size() - 1);
  } else if (p.starts_with("\\\\") && p.size() > 2 && !is_sep(p[2])) {
    auto [server, after] = split_once(p.substr(2), false);
    auto [share, tail] = split_once(after, false);
    out.prefix = K::unc, out.first = server, out.second = share;
    rest = tail.empty() ? tail : p.substr(p.size() - tail.size() - 1);
  } else if (p.size() >= 2 && is_ascii_letter(p[0]) && p[1] == ':') {
    out.prefix = K::disk, out.first = p.substr(0, 1);
    rest = p.substr(2);
  }
  auto sep = [&](char c) { return verbatim ? c == '\\' : is_sep(c); };
  // This tells C:\a, which has a root, from C:a, which is relative to the current directory of the
  // drive.
  out.root = !rest.empty() && sep(rest[0]);
  // UNC and device prefixes imply a root.
  if (out.prefix == K::unc || out.prefix == K::verbatim_unc || out.prefix == K::device) out.root = true;
  std::size_t i = 0;
  bool at_start = true;
  while (i <= rest.size()) {
    std::size_t j = i;
    while (j < rest.size() && !sep(rest[j])) ++j;
    std::string_view piece = rest.substr(i, j - i);
    if (!piece.empty()) {
      // A "." is dropped except under a verbatim prefix or as the first piece of a plain relative
      // path: a/./b gives a and b, while ./a keeps both pieces. A ".." is kept and not resolved,
      // so a/../b differs from b.
      bool keep = piece != "." || verbatim || (at_start && !out.root && out.prefix == K::none);
      if (keep) out.components.push_back(piece);
    }
    if (j > i || j < rest.size()) at_start = false;
    i = j + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t pos = 0, word_start = std::string_view::npos;
  while (pos < text.size()) {
    auto [c, len] = decode_at(text, pos);
    if (is_unicode_white_space(c)) {
      if (word_start != std::string_view::npos) words.push_back(text.substr(word_start, pos - word_start));
      word_start = std::string_view::npos;
    } else if (word_start == std::string_view::npos) {
      word_start = pos;
    }
    pos += len;
  }
  if (word_start != std::string_view::npos) words.push_back(text.substr(word_start));
  return words;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    auto [c, len] = decode_at(text, begin);
    if (!is_unicode_white_space(c)) break;
    begin += len;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = previous_start(text, end);
    if (!is_unicode_white_space(decode_at(text, start).first)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

bool is_fresh_session_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < 36; ++i) {
    const char c = text[i];
    // Hyphens split the text 8-4-4-4-12, which puts the version digit at position 14 and the
    // variant digit at position 19.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!is_lower_hex(c)) {
      return false;
    }
  }
  const char variant = text[19];
  return text[14] == '4' && (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}

bool is_receipt_leaf_name(std::string_view text) {
  // The prefix and the digits make 4 + 64 = 68 characters; the size is tested first, so begin() +
  // 4 is in range.
  return text.size() == 68 && text.starts_with("run-") &&
         std::all_of(text.begin() + 4, text.end(), is_lower_hex);
}

bool is_windows_absolute(std::string_view path) {
  if (path.starts_with("\\\\")) return true;
  return path.size() >= 3 && is_ascii_letter(path[0]) && path[1] == ':' && is_sep(path[2]);
}

bool is_protocol_absolute(std::string_view path) {
  if (path.empty() || contains_nul(path)) return false;
  const bool absolute = path[0] == '/' || path.starts_with("\\\\") ||
                        (path.size() >= 3 && is_ascii_letter(path[0]) && path[1] == ':' && is_sep(path[2]));
  if (!absolute) return false;
  // Both separators count whatever the path begins with, so /a\..\b is refused like /a/../b. Empty
  // pieces pass, so /a//b/ is accepted.
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = i;
    while (j < path.size() && !is_sep(path[j])) ++j;
    std::string_view piece = path.substr(i, j - i);
    if (piece == "." || piece == "..") return false;
    i = j + 1;
  }
  return true;
}

bool is_session_workspace_absolute(std::string_view path, bool unix_form) {
  return unix_form ? path.starts_with('/') : is_windows_absolute(path);
}

bool paths_equal(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const WindowsPath pa = parse_windows_path(a);
  const WindowsPath pb = parse_windows_path(b);
  if (pa.prefix != pb.prefix || pa.root != pb.root) return false;
  using K = WindowsPath::PrefixKind;
  if (pa.prefix == K::disk || pa.prefix == K::verbatim_disk) {
    if (!ascii_iequal(pa.first, pb.first)) return false;
  } else if (pa.first != pb.first || pa.second != pb.second) {
    return false;
  }
  return pa.components == pb.components;
}

// Only A to Z are folded; the bytes of non-ASCII letters must match exactly.
bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool contains_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

std::size_t after_characters(std::string_view text, std::size_t n) {
  std::size_t pos = 0;
  // A malformed byte counts as one character. For a two-byte letter followed by "ab", n = 2 gives
  // position 3.
  for (std::size_t count = 0; pos < text.size() && count < n; ++count) pos += decode_at(text, pos).second;
  return pos;
}

}  // namespace velbrin::manager
