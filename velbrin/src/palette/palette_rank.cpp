/*
 * Filters and orders palette rows for a query. Each row's title and subtitle are folded to lower
 * case and scored as one text, in which the query's characters must appear in order but not side
 * by side. A blank query skips scoring and groups rows by category. Results are positions in the
 * given entries, so they hold only while that vector keeps its order.
 */
#include "palette/palette_rank.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/unicode_text.h"
#include "textutil/utf32.h"

namespace velbrin::palette {
namespace {

bool is_separator(char32_t c) {
  constexpr std::array<char32_t, 7> kSeparators{U' ', U'-', U'.', U'/', U':', U'\\', U'_'};
  return std::find(kSeparators.begin(), kSeparators.end(), c) != kSeparators.end();
}

// Scores wrap at 32 bits rather than overflow.
std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// One point for each full 16 characters: 15 cost nothing, 40 cost 2. The length is capped first so
// that the cast cannot overflow.
std::int32_t length_penalty(std::size_t length) {
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(std::min(length, kMax) / 16);
}

// Takes the earliest match for each query character and never goes back to try a better one.
std::optional<std::int32_t> score_folded(const std::u32string& q, const std::u32string& h) {
  if (q.empty()) return 0;
  if (h.empty()) return std::nullopt;
  std::int32_t score = 0;
  std::size_t matched = 0;
  std::optional<std::size_t> previous;
  std::int32_t run = 0;
  // The first character is handled apart because the loop reads `h[i - 1]`.
  if (h[0] == q[0]) {
    score = 5;
    matched = 1;
    previous = 0;
  }
  for (std::size_t i = 1; i < h.size() && matched < q.size(); ++i) {
    if (h[i] != q[matched]) continue;
    const bool adjacent = previous && *previous == i - 1;
    // Uses `run` before it grows, so neighbouring matches gain 3, then 5, then 7. Query "abc" on
    // "abc" scores 5 + 3 + 5 = 13; a match after a gap gains 1 and restarts the run.
    std::int32_t gain = adjacent ? wrapping_add(wrapping_add(run, run), 3) : 1;
    run = adjacent ? wrapping_add(run, 1) : 0;
    if (is_separator(h[i - 1])) gain = wrapping_add(gain, 4);
    score = wrapping_add(score, gain);
    ++matched;
    previous = i;
  }
  if (matched < q.size()) return std::nullopt;
  return wrapping_add(score, -length_penalty(h.size()));
}

}  // namespace

std::optional<std::int32_t> fuzzy_score(std::string_view query, std::string_view candidate) {
  if (query.empty()) return 0;
  return score_folded(textutil::lowercase_chars(query), textutil::lowercase_chars(candidate));
}

std::optional<std::int32_t> palette_match_entry(const PaletteEntry& entry, std::string_view query,
                                                std::optional<PaletteCategory> filter) {
  if (filter && entry.category != *filter) return std::nullopt;
  if (!entry.subtitle) return fuzzy_score(query, entry.title);
  // The joining space is a separator, so a match on the subtitle's first character earns the
  // word-start bonus.
  return fuzzy_score(query, entry.title + " " + *entry.subtitle);
}

std::vector<std::size_t> filter_palette_entries(const std::vector<PaletteEntry>& entries,
                                                std::string_view query,
                                                std::optional<PaletteCategory> filter) {
  std::vector<std::size_t> positions;
  if (trim_unicode_white_space(query).empty()) {
    // The row limit per category applies only when all categories are shown.
    const std::size_t limit = filter ? entries.size() : kEmptyQueryRowsPerCategory;
    for (const PaletteCategory category :
         {PaletteCategory::Session, PaletteCategory::Launch, PaletteCategory::Prompt}) {
      if (filter && *filter != category) continue;
      std::size_t taken = 0;
      for (std::size_t i = 0; i < entries.size() && taken < limit; ++i) {
        if (entries[i].category != category) continue;
        positions.push_back(i);
        ++taken;
      }
    }
    return positions;
  }
  struct Scored {
    std::size_t position;
    std::int32_t score;
  };
  std::vector<Scored> matches;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (const std::optional<std::int32_t> score = palette_match_entry(entries[i], query, filter))
      matches.push_back({i, *score});
  // Equal scores fall back to category order, and the stable sort then keeps the order of
  // `entries`.
  std::stable_sort(matches.begin(), matches.end(), [&](const Scored& a, const Scored& b) {
    if (a.score != b.score) return a.score > b.score;
    return entries[a.position].category < entries[b.position].category;
  });
  positions.reserve(matches.size());
  for (const Scored& match : matches) positions.push_back(match.position);
  return positions;
}

}  // namespace velbrin::palette
