#pragma once

// Which palette rows a query shows and in which order: a case-insensitive greedy subsequence
// score, ties broken by category and then by list position.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palette/palette_entry.h"

namespace velbrin::palette {

// Rows shown per category for an empty query when no category is chosen.
inline constexpr std::size_t kEmptyQueryRowsPerCategory = 8;

// The score of the query's characters found in order in the candidate; none when they are not
// all found. An empty query matches with 0.
std::optional<std::int32_t> fuzzy_score(std::string_view query, std::string_view candidate);

// The entry's score, matched on its title and subtitle; none when `filter` excludes its category
// or the query does not match.
std::optional<std::int32_t> palette_match_entry(const PaletteEntry& entry, std::string_view query,
                                                std::optional<PaletteCategory> filter);

// Positions of the entries to show, best first. A blank query lists the entries grouped by
// category in list order (at most eight per category unless a category is chosen).
std::vector<std::size_t> filter_palette_entries(const std::vector<PaletteEntry>& entries,
                                                std::string_view query,
                                                std::optional<PaletteCategory> filter);

}  // namespace velbrin::palette
