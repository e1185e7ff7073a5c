#pragma once

// The link scanner's working forms on decoded characters, shared by the scanners of this area so
// that a line is decoded once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "pathlink/link_candidate.h"

namespace velbrin::pathlink {

bool u32_is_drive_shape(std::u32string_view text);
bool u32_is_home_shape(std::u32string_view text);
bool u32_has_file_extension(std::u32string_view text);
bool u32_looks_like_file_name(std::u32string_view text);
bool u32_looks_like_path(std::u32string_view text);
// The path (a view into `text`) and the line of a :LINE[:COLUMN] suffix.
std::pair<std::u32string_view, std::optional<std::uint32_t>> u32_parse_path_location(
    std::u32string_view text);
std::optional<LinkCandidate> u32_parse_link_candidate(std::u32string_view token, bool permissive);
std::optional<LinkCandidate> u32_scan_line_for_links(std::u32string_view chars, std::size_t index,
                                                     bool permissive);

}  // namespace velbrin::pathlink
