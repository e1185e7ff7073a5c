#pragma once

// Value extractors over raw JSON text. The agents' session files are compact JSON written by
// the agents themselves; these read one member by text search instead of parsing the whole
// document, so a large or half-written file costs only the search.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::project_view {

inline constexpr std::size_t kStringFieldLimit = 200;

// The first string member named `key` ("key":"value", no white space around the colon): the
// raw value cut to 200 bytes at a character boundary, with backslash-n read as one space and
// backslash-quote as a quote. Other escapes stay as written.
std::optional<std::string> json_string_field(std::string_view text, std::string_view key);

// The first member named `key` whose value starts with decimal digits (white space allowed
// after the colon); what follows the digits is ignored. None when the digits do not fit.
std::optional<std::uint64_t> json_u64_field(std::string_view text, std::string_view key);

// Whether `part` occurs in `text`; a fast search for the fixed member texts the readers look for.
bool contains_text(std::string_view text, std::string_view part);

// The offset of the first `part` at or after `from`, else npos.
std::size_t find_text(std::string_view text, std::string_view part, std::size_t from = 0);

// The line of `text` around offset `at`: from after the previous "\n" up to the next one, one
// trailing "\r" removed.
std::string_view line_around(std::string_view text, std::size_t at);

// The lines of a text: split at "\n", one trailing "\r" removed, no empty line after a final
// "\n".
std::vector<std::string_view> text_lines(std::string_view text);

}  // namespace velbrin::project_view
