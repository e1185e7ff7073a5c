#pragma once

// Clickable web addresses and file paths in terminal text: the token under a character position
// and what it denotes. Pure text work: nothing here reads files. Positions are character indices
// (Unicode scalar values) into the line, never byte offsets.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velbrin::pathlink {

// Ordered: the URL kinds first, then the path kinds from DrivePath on.
enum class LinkKind : std::uint8_t {
  HttpUrl = 0,
  FileUrl = 1,
  DrivePath = 2,     // C:\x or C:/x
  RootedPath = 3,    // /x
  HomePath = 4,      // ~, ~/x, ~\x
  RelativePath = 5,  // holds a separator (or, permissive, any word)
  FileName = 6,      // a bare name with an extension
};

constexpr bool is_path_kind(LinkKind kind) { return kind >= LinkKind::DrivePath; }

struct LinkCandidate {
  std::string text;                   // the URL, or the path without its :LINE[:COL] suffix
  std::optional<std::uint32_t> line;  // never set for URLs
  LinkKind kind = LinkKind::RelativePath;
  friend bool operator==(const LinkCandidate&, const LinkCandidate&) = default;
};

struct PathLocation {
  std::string path;
  std::optional<std::uint32_t> line;
  friend bool operator==(const PathLocation&, const PathLocation&) = default;
};

// The candidate at character `index` of one line (clamped to the last character).
// `permissive` also accepts a bare word without extension as a RelativePath.
std::optional<LinkCandidate> scan_line_for_links(std::string_view line, std::size_t index, bool permissive);

// A web or file URL at the start of the trimmed text (for OSC 8 targets): the whole trimmed text.
std::optional<LinkCandidate> detect_url_prefix(std::string_view text);

std::optional<LinkCandidate> parse_link_candidate(std::string_view token, bool permissive);

// Splits off a :LINE or :LINE:COLUMN suffix; the column is dropped.
PathLocation parse_path_location(std::string_view text);

bool has_file_extension(std::string_view text);
bool looks_like_file_name(std::string_view text);
bool looks_like_path(std::string_view text);

// The text strictly between the pair of quotation marks (else apostrophes) around `index`.
std::optional<std::u32string> quoted_token_at(std::u32string_view chars, std::size_t index);
// The run of non-separator characters around `index`; none when it is on a separator.
std::optional<std::u32string> token_at(std::u32string_view chars, std::size_t index);

// Whitespace and the full-width punctuation that ends a token like whitespace.
bool is_link_separator(char32_t c);

}  // namespace velbrin::pathlink
