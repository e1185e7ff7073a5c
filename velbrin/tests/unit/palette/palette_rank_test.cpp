/*
 * Checks how palette rows are scored against a typed query and then put in order. Single strings
 * are scored first, then an entry's title and subtitle read as one text, and last a whole list is
 * ranked, with category and list position settling equal scores. Ranked results are indices into
 * the given list, so the expected vectors name positions, not rows. The checks share no state and
 * can run in any order.
 */
#include "palette/palette_rank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textutil/utf32.h"

namespace velbrin::palette {
namespace {

struct ScoreCase {
  std::string query;
  std::string text;
  std::optional<std::int32_t> score;
};

TEST(FuzzyScore, ScoresGreedyInOrderMatches) {
  // The numbers fit one sum: 1 for a matched character, 4 more at position 0 or after a separator,
  // 2 more for each step into an adjacent run, and 1 off for every full 16 characters of text.
  // "agent" in "Test Agent Bridge" gives 5 + 3 + 5 + 7 + 9 = 29, less 1 for 17 characters, so 28.
  const std::vector<ScoreCase> cases{
      ScoreCase{"abc", "abc", 13}, ScoreCase{"abc", "a-b-c", 15}, ScoreCase{"abc", "xabc", 9},
      ScoreCase{"abc", "axbxc", 7}, ScoreCase{"agent", "Test Agent Bridge", 28},
      ScoreCase{"set", "Settings Open settings", 12},
      ScoreCase{"jls", "Join Live Session... Connect with a Velbrin invite", 12}, ScoreCase{"Ab", "ab", 8},
      ScoreCase{"ab", "AB", 8}, ScoreCase{"ba", "abc", std::nullopt},
      // The first b is taken although the later one would give an adjacent run.
      ScoreCase{"bc", "abxbc", 2}, ScoreCase{"a", "", std::nullopt}, ScoreCase{"", "", 0},
      ScoreCase{"set ", "settings", std::nullopt}, ScoreCase{"set ", "set it", 20},
      // The first character counts only at position 0, never with a separator bonus.
      ScoreCase{"a", "ba", 1}, ScoreCase{"a", "-a", 5},
      // Same matched characters, the longer text passes 16 characters.
      ScoreCase{"ab", "abxxxxxxxxxxxxxx", 7}, ScoreCase{"ab", "abxxxxxxxxxxxxx", 8},
      // Full lower-case mapping: U+0130 folds to i and a combining dot.
      ScoreCase{"i\u0307", "\u0130", 8}, ScoreCase{"\u03C3", "\u03A3", 5}};
  for (const ScoreCase& c : cases)
    EXPECT_EQ(fuzzy_score(c.query, c.text), c.score) << c.query << " against " << c.text;
}

TEST(LowercaseChars, MapsEachCharacterToItsFullLowerCase) {
  EXPECT_EQ(textutil::lowercase_chars("AbC-1"), U"abc-1");
  // One character becomes two here, so positions in the lowered text need not line up with those
  // in the source.
  EXPECT_EQ(textutil::lowercase_chars("\u0130X"), U"i\u0307x");
  EXPECT_EQ(textutil::lowercase_chars("\u00C9\u03A3"), U"\u00E9\u03C3");
}

// The action is the same for all rows, since only title, subtitle and category matter to matching
// and ranking.
PaletteEntry entry(std::string title, PaletteCategory category, std::optional<std::string> subtitle = {}) {
  return PaletteEntry{.title = std::move(title),
                      .subtitle = std::move(subtitle),
                      .action = action::OpenSettings{},
                      .category = category};
}

TEST(PaletteMatchEntry, MatchesTitleAndSubtitleAndHonoursTheFilter) {
  const PaletteEntry settings = entry("Settings", PaletteCategory::Launch, "Open settings");
  // Scored as "Settings Open settings": 5 + 3 + 5 for the adjacent s, e, t, less 1 for its 22
  // characters.
  EXPECT_EQ(palette_match_entry(settings, "set", std::nullopt), 12);
  EXPECT_EQ(palette_match_entry(settings, "set", PaletteCategory::Launch), 12);
  EXPECT_EQ(palette_match_entry(settings, "set", PaletteCategory::Session), std::nullopt);
  // "sop" needs the subtitle: s from the title, o and p from "Open".
  EXPECT_TRUE(palette_match_entry(settings, "sop", std::nullopt).has_value());
  EXPECT_EQ(palette_match_entry(entry("", PaletteCategory::Session), "a", std::nullopt), std::nullopt);
}

std::vector<PaletteEntry> many(PaletteCategory category, int count, std::vector<PaletteEntry> into = {}) {
  for (int i = 0; i < count; ++i) into.push_back(entry("row " + std::to_string(i), category));
  return into;
}

TEST(FilterPaletteEntries, BlankQueryGroupsByCategoryAtMostEightEach) {
  // Interleaved on purpose: grouping follows category, then list order.
  std::vector<PaletteEntry> entries = many(PaletteCategory::Prompt, 10);
  entries = many(PaletteCategory::Launch, 2, std::move(entries));
  entries = many(PaletteCategory::Session, 9, std::move(entries));
  // Prompts sit at 0 to 9, launch rows at 10 and 11, sessions at 12 to 20. Sessions come first,
  // and the limit of eight cuts the one at 20; both launch rows follow, then prompts 0 to 7.
  std::vector<std::size_t> expected;
  for (std::size_t i = 12; i < 20; ++i) expected.push_back(i);
  expected.insert(expected.end(), {10, 11});
  for (std::size_t i = 0; i < 8; ++i) expected.push_back(i);
  EXPECT_EQ(filter_palette_entries(entries, "", std::nullopt), expected);
  EXPECT_EQ(filter_palette_entries(entries, "  \t", std::nullopt), expected);

  // With a category chosen the limit of eight no longer applies: all ten prompts are listed.
  std::vector<std::size_t> all_prompts;
  for (std::size_t i = 0; i < 10; ++i) all_prompts.push_back(i);
  EXPECT_EQ(filter_palette_entries(entries, " ", PaletteCategory::Prompt), all_prompts);
}

TEST(FilterPaletteEntries, RanksByScoreThenCategoryThenPosition) {
  const std::vector<PaletteEntry> entries{
      entry("abc", PaletteCategory::Prompt),    // 13
      entry("xabc", PaletteCategory::Launch),   // 9
      entry("abc", PaletteCategory::Launch),    // 13
      entry("zzz", PaletteCategory::Session),   // no match
      entry("abc", PaletteCategory::Session),   // 13
      entry("a-b-c", PaletteCategory::Prompt),  // 15
      entry("abc", PaletteCategory::Launch),    // 13
  };
  // 15 leads, then the four rows with 13 go by category (session, launch, prompt), launch rows 2
  // and 6 keep their list order, and 9 comes last although it is a launch row.
  EXPECT_EQ(filter_palette_entries(entries, "abc", std::nullopt),
            (std::vector<std::size_t>{5, 4, 2, 6, 0, 1}));
  EXPECT_EQ(filter_palette_entries(entries, "abc", PaletteCategory::Launch),
            (std::vector<std::size_t>{2, 6, 1}));
  EXPECT_TRUE(filter_palette_entries(entries, "qqq", std::nullopt).empty());
}

}  // namespace
}  // namespace velbrin::palette
