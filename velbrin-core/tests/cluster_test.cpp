/*
 * Prints text with combining marks, joiners and emoji into small terminals and checks which cells
 * hold it, then how the shared tables behind those cells are filled, freed and carried through
 * snapshots. A cell's `ch` is a plain code point or, with `kClusterBit` set, the index of a
 * cluster in its screen's `clusters`; `underline` is likewise looked up in `underline_colors`.
 * Both mean something just with the tables of the screen the cell came from, so comparisons
 * between two screens go through text and colours and not through raw values. The table of cases
 * comes first, followed by storage, underline colours and the export and import of whole screens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_check.h"
#include "vt/cell_extras.h"
#include "vt/clusters.h"
#include "vt/reflow.h"
#include "vt/screen_snapshot.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::encode_utf8;
using testing::Harness;

// What printing `input` from the home position leaves in the first cells of row 0: per cell its
// text ("" for a right half) and width, and where the cursor ends.
struct ClusterCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  std::string name;
  std::string input;
  std::vector<std::pair<std::string, int>> cells;
  std::uint16_t col;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `ClusterCase`; without it a failure would print the raw bytes of the struct.
void PrintTo(const ClusterCase& c, std::ostream* os) { *os << c.name; }

class ClusterRules : public ::testing::TestWithParam<ClusterCase> {};

// "123456789" and then `cluster` in the last of ten columns, one cell wide there.
ClusterCase in_last_column(std::string name, const std::string& cluster) {
  // The expected column is 9, not 10: after the last column is filled the cursor stays on it with
  // the wrap pending, and a mark that follows must join there instead of wrapping.
  ClusterCase c{std::move(name), "123456789" + cluster, {}, 9};
  for (char digit = '1'; digit <= '9'; ++digit) c.cells.push_back({std::string(1, digit), 1});
  c.cells.push_back({cluster, 1});
  return c;
}

// `c` with cluster widths (mode 2027) switched on first.
ClusterCase in_cluster_mode(ClusterCase c) {
  // The switch prints nothing, so the expected cells and cursor column hold as given.
  c.input = "\x1b[?2027h" + c.input;
  return c;
}

// Reads a right half as "" to match the table of cases, whatever its `ch` holds.
std::string cell_text(const TerminalScreen& screen, const Cell& cell) {
  if (cell.width == 0) return "";
  std::string out;
  append_cell_text(out, cell.ch, screen.clusters);
  return out;
}

TEST_P(ClusterRules, CellsHoldTheClustersAsWritten) {
  const ClusterCase& c = GetParam();
  // Fed one byte at a time and whole: the print paths must agree.
  for (const bool bytewise : {false, true}) {
    Harness h(10, 3);
    if (bytewise) {
      // This splits UTF-8 characters and escape sequences between calls, so a mark always arrives
      // after its base was printed and has to find it again in the grid.
      for (const char byte : c.input) h.feed(std::string_view(&byte, 1));
    } else {
      h.feed(c.input);
    }
    const auto row = h.grid().row_cells(0);
    // Cells beyond the listed ones are not compared; a case that cares about a blank after its
    // text lists it as " ".
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "cell " << i << (bytewise ? " bytewise" : ""));
      EXPECT_EQ(cell_text(h.screen(), row[i]), c.cells[i].first);
      EXPECT_EQ(row[i].width, c.cells[i].second);
    }
    EXPECT_EQ(h.grid().col, c.col);
    EXPECT_EQ(screen_invariant_violations(h.screen()), std::vector<std::string>{});
  }
}

// Outside cluster mode the width comes from the characters one by one: a family of three takes 2 +
// 2 + 2 cells and its full stop ends at column 7, while in the mode it is one pair and the cursor
// ends at 3. One case prints the same heart on both sides of switching the mode off, two cells and
// then one, so a remembered join must not carry its width across the switch. After a cursor move a
// mark joins the cell before the cursor: "ab" and one step back leave column 1, and the mark goes
// to "a".
INSTANTIATE_TEST_SUITE_P(
    Clusters, ClusterRules,
    ::testing::Values(
        ClusterCase{"acute_accent_joins_its_letter", "e\u0301x", {{"e\u0301", 1}, {"x", 1}}, 2},
        ClusterCase{"two_marks_join", "a\u0323\u0302b", {{"a\u0323\u0302", 1}, {"b", 1}}, 2},
        ClusterCase{"devanagari_virama_joins", "\u0915\u094D\u0937", {{"\u0915\u094D", 1}, {"\u0937", 1}}, 2},
        ClusterCase{"spacing_mark_keeps_its_cell", "\u0915\u093E", {{"\u0915", 1}, {"\u093E", 1}}, 2},
        ClusterCase{"hebrew_point_joins", "\u05E9\u05C1", {{"\u05E9\u05C1", 1}}, 1},
        ClusterCase{"mark_on_wide_character", "\u4E2D\u0301a", {{"\u4E2D\u0301", 2}, {"", 0}, {"a", 1}}, 3},
        ClusterCase{"hangul_jamo_join", "\u1100\u1161\u11A8", {{"\u1100\u1161\u11A8", 2}, {"", 0}}, 2},
        ClusterCase{"flag_halves_take_a_cell_each",
                    "\U0001F1E9\U0001F1EA|",
                    {{"\U0001F1E9", 1}, {"\U0001F1EA", 1}, {"|", 1}},
                    3},
        ClusterCase{"three_indicators_take_a_cell_each",
                    "\U0001F1E9\U0001F1EA\U0001F1EB",
                    {{"\U0001F1E9", 1}, {"\U0001F1EA", 1}, {"\U0001F1EB", 1}},
                    3},
        in_cluster_mode(ClusterCase{
            "skin_tone_joins", "\U0001F44D\U0001F3FDa", {{"\U0001F44D\U0001F3FD", 2}, {"", 0}, {"a", 1}}, 3}),
        in_cluster_mode(ClusterCase{"flag_after_a_letter_widens",
                                    "x\U0001F1E9\U0001F1EA",
                                    {{"x", 1}, {"\U0001F1E9\U0001F1EA", 2}, {"", 0}},
                                    3}),
        in_cluster_mode(ClusterCase{"repeat_after_a_skin_tone_repeats_the_emoji_before_it",
                                    "\U0001F44D\U0001F3FD\x1b[b",
                                    {{"\U0001F44D\U0001F3FD", 2}, {"", 0}, {"\U0001F44D", 2}, {"", 0}},
                                    4}),
        in_cluster_mode(ClusterCase{"family_is_one_cluster",
                                    "\U0001F468\u200D\U0001F469\u200D\U0001F467.",
                                    {{"\U0001F468\u200D\U0001F469\u200D\U0001F467", 2}, {"", 0}, {".", 1}},
                                    3}),
        in_cluster_mode(ClusterCase{
            "emoji_presentation_widens", "\u2764\uFE0Fa", {{"\u2764\uFE0F", 2}, {"", 0}, {"a", 1}}, 3}),
        in_cluster_mode(ClusterCase{"skin_tone_after_a_colour_change_joins",
                                    "\U0001F44D\x1b[31m\U0001F3FDa",
                                    {{"\U0001F44D\U0001F3FD", 2}, {"", 0}, {"a", 1}},
                                    3}),
        ClusterCase{"repeat_after_a_colour_change_and_a_mark_repeats_nothing",
                    "a\x1b[31m\u0301\x1b[b",
                    {{"a\u0301", 1}, {" ", 1}},
                    1},
        in_cluster_mode(ClusterCase{"repeated_emoji_presentation_widens_each",
                                    "\u2764\uFE0F\u2764\uFE0Fa",
                                    {{"\u2764\uFE0F", 2}, {"", 0}, {"\u2764\uFE0F", 2}, {"", 0}, {"a", 1}},
                                    5}),
        ClusterCase{"emoji_presentation_repeated_after_cluster_mode_keeps_the_cell",
                    "\x1b[?2027h\u2764\uFE0F\x1b[?2027l\u2764\uFE0Fa",
                    {{"\u2764\uFE0F", 2}, {"", 0}, {"\u2764\uFE0F", 1}, {"a", 1}},
                    4},
        in_cluster_mode(ClusterCase{
            "repeated_family_is_one_cluster_each",
            "\U0001F468\u200D\U0001F469\U0001F468\u200D\U0001F469",
            {{"\U0001F468\u200D\U0001F469", 2}, {"", 0}, {"\U0001F468\u200D\U0001F469", 2}, {"", 0}},
            4}),
        in_cluster_mode(ClusterCase{"keycap_sequence", "1\uFE0F\u20E3", {{"1\uFE0F\u20E3", 2}, {"", 0}}, 2}),
        ClusterCase{"skin_tone_takes_its_own_cells",
                    "\U0001F44D\U0001F3FDa",
                    {{"\U0001F44D", 2}, {"", 0}, {"\U0001F3FD", 2}, {"", 0}, {"a", 1}},
                    5},
        ClusterCase{"family_members_take_their_own_cells_with_their_joiners",
                    "\U0001F468\u200D\U0001F469\u200D\U0001F467.",
                    {{"\U0001F468\u200D", 2},
                     {"", 0},
                     {"\U0001F469\u200D", 2},
                     {"", 0},
                     {"\U0001F467", 2},
                     {"", 0},
                     {".", 1}},
                    7},
        ClusterCase{"emoji_presentation_keeps_the_cell", "\u2764\uFE0Fa", {{"\u2764\uFE0F", 1}, {"a", 1}}, 2},
        ClusterCase{"keycap_keeps_the_cell", "1\uFE0F\u20E3", {{"1\uFE0F\u20E3", 1}}, 1},
        ClusterCase{"text_presentation_keeps_width", "\u2764\uFE0Ea", {{"\u2764\uFE0E", 1}, {"a", 1}}, 2},
        ClusterCase{"joiner_before_a_letter_does_not_join", "a\u200Db", {{"a\u200D", 1}, {"b", 1}}, 2},
        ClusterCase{"mark_at_the_first_column_is_dropped", "\u0301a", {{"a", 1}}, 1},
        ClusterCase{"zero_width_space_does_not_join", "a\u200Bb", {{"a", 1}, {"b", 1}}, 2},
        ClusterCase{"mark_after_a_cursor_move_joins_the_cell_before",
                    "ab\x1b[D\u0301",
                    {{"a\u0301", 1}, {"b", 1}},
                    1},
        ClusterCase{"mark_after_a_move_over_blanks_joins_the_blank_before",
                    "\x1b[2C\u0301",
                    {{" ", 1}, {" \u0301", 1}, {" ", 1}},
                    2},
        in_last_column("mark_at_the_last_column_joins_under_pending_wrap", "e\u0301"),
        in_last_column("emoji_presentation_at_the_last_column_stays_narrow", "\u2764\uFE0F")),
    [](const ::testing::TestParamInfo<ClusterCase>& info) { return info.param.name; });

TEST(ClusterStorage, MarksPastTheBoundAreDropped) {
  Harness h(10, 3);
  std::string input = "e";
  // With its base this makes 101 code points. Those past `kMaxClusterPoints` vanish without taking
  // a cell, so "x" still lands in column 1.
  for (int i = 0; i < 100; ++i) input += "\u0301";
  h.feed(input + "x");
  const Cell& cell = h.grid().row_cells(0)[0];
  EXPECT_EQ(h.screen().clusters.cluster(cell.ch).size(), kMaxClusterPoints);
  EXPECT_EQ(h.grid().row_cells(0)[1].ch, U'x');
  EXPECT_EQ(h.grid().col, 2);
}

TEST(ClusterStorage, EqualClustersShareOneEntry) {
  Harness h(20, 3);
  h.feed("e\u0301 e\u0301 e\u0301");
  const auto row = h.grid().row_cells(0);
  // The letters are in columns 0, 2 and 4 with spaces between. Equal `ch` values mean the same
  // table entry, so one live cluster serves three cells.
  EXPECT_EQ(row[0].ch, row[2].ch);
  EXPECT_EQ(row[2].ch, row[4].ch);
  EXPECT_EQ(h.screen().clusters.live(), 1u);
}

TEST(ClusterStorage, HistoryReflowAndAlternateScreenKeepClusters) {
  Harness h(10, 3);
  h.feed("e\u0301\U0001F468\u200D\U0001F469 xy\r\n2\r\n3\r\n4");
  EXPECT_EQ(h.history_text(0), "e\u0301\U0001F468\u200D\U0001F469 xy");
  // Narrower: the line wraps into two history rows, each mark and joiner with its character.
  reflow_screen(h.screen(), 3, 3);
  // The accented letter takes one column and the first person two, which fills the three; the
  // second person starts the next row and the joiner stays behind with the first.
  EXPECT_EQ(h.history_text(0), "e\u0301\U0001F468\u200D");
  reflow_screen(h.screen(), 10, 3);
  EXPECT_EQ(h.history_text(0), "e\u0301\U0001F468\u200D\U0001F469 xy");
  // The first letter is a single precomposed code point and the second a letter with a mark. They
  // look alike but must read back as written, with no normalisation.
  h.feed("\x1b[?1049h\x1b[H\u00e0a\u0300");
  EXPECT_EQ(h.screen_text(), "\u00e0a\u0300||");
  h.feed("\x1b[?1049l");
  EXPECT_EQ(h.screen_text().substr(h.screen_text().rfind('|') + 1), "4");
}

TEST(ClusterStorage, CollectionFreesClustersNoCellHolds) {
  Harness h(10, 3);
  // Without history a line that scrolls off leaves no cell behind, so its cluster becomes free to
  // collect.
  h.screen().scrollback_limit = 0;
  // Every line its own cluster, scrolled away at once: the table is collected as it grows.
  for (int i = 0; i < 6000; ++i) {
    std::string line = "e";
    line += encode_utf8(0x0300 + static_cast<std::uint32_t>(i % 0x60));
    line += encode_utf8(0x0300 + static_cast<std::uint32_t>(i / 0x60 % 0x60));
    line += "\r\n";
    h.feed(line);
  }
  // Without freeing, 6000 distinct clusters would need at least 6000 entries.
  EXPECT_LT(h.screen().clusters.capacity(), 5000u);
  // A cluster made after the collections must still read back as itself, even when it takes a
  // reused entry.
  h.feed("a\u0308");
  EXPECT_EQ(h.screen_text().substr(h.screen_text().rfind('|') + 1), "a\u0308");
}

// A join kept to skip the rules names a cluster by its index, which a collection may hand out again.
TEST(ClusterStorage, ACollectionForgetsTheJoinsItKept) {
  ClusterTable table;
  const std::uint32_t accented = table.intern(U"e\u0301");
  table.note_join({U'e', U'\u0301', accented, false});
  // Shows that the join was kept at first; otherwise the null at the end would prove nothing.
  ASSERT_NE(table.repeated_join(U'e', U'\u0301'), nullptr);
  // An empty set of clusters in use frees every entry. If the kept join outlived this, "e" with an
  // acute accent would be answered with the index that now stands for "a" with a diaeresis.
  table.keep_only({});
  EXPECT_EQ(table.intern(U"a\u0308"), accented) << "the freed index is taken again";
  EXPECT_EQ(table.repeated_join(U'e', U'\u0301'), nullptr);
}

// Many marks after one letter and one mark after many ideographs fill most of the kept joins'
// slots: a join asked for answers only for both of its own halves, whatever slot it shares.
TEST(ClusterStorage, AKeptJoinAnswersOnlyForBothItsHalves) {
  ClusterTable table;
  std::vector<ClusterTable::Join> noted;
  // The three loops note 112 + 64 + 160 = 336 joins, with no pair repeated.
  for (char32_t mark = U'\u0300'; mark < U'\u0370'; ++mark) noted.push_back({U'e', mark});
  for (char32_t mark = U'\u1DC0'; mark < U'\u1E00'; ++mark) noted.push_back({U'e', mark});
  for (std::uint32_t base = 0x4E00; base < 0x4EA0; ++base) noted.push_back({base, U'\u0301'});
  for (std::size_t i = 0; i < noted.size(); ++i) {
    // A different target for each join lets the comparison below notice an answer taken from
    // another one. These indexes are never looked up, so no cluster has to exist for them.
    noted[i].to = kClusterBit | static_cast<std::uint32_t>(i);
    table.note_join(noted[i]);
  }
  std::size_t kept = 0;
  for (const ClusterTable::Join& join : noted) {
    const ClusterTable::Join* found = table.repeated_join(join.from, join.point);
    // Forgetting a join is allowed, since a later one may take its slot; answering with the wrong
    // one is not.
    if (found == nullptr) continue;
    ++kept;
    EXPECT_EQ(*found, join);
  }
  // Keeps the loop above from passing with nearly everything skipped: more than 168 of the 336
  // must still be found.
  EXPECT_GT(kept, noted.size() / 2);
  // These pairs were never noted although their letter or mark was, so a match on one half alone
  // would show here.
  for (char32_t mark = U'\u20D0'; mark < U'\u20F0'; ++mark)
    EXPECT_EQ(table.repeated_join(U'e', mark), nullptr) << "a mark no letter took";
  for (std::uint32_t base = 0xAC00; base < 0xAC20; ++base)
    EXPECT_EQ(table.repeated_join(base, U'\u0301'), nullptr) << "a letter no mark followed";
}

TEST(UnderlineColor, CellsKeepTheColourOfSgr58) {
  Harness h(20, 3);
  // A is set with the colon form, whose empty field is the colour space, and B with the semicolon
  // form. SGR 59 drops the underline colour before C, and SGR 0 resets everything before D; a cell
  // without its own colour has `underline` 0.
  h.feed("\x1b[4:3;58:2::255:0:0mA\x1b[58;5;3mB\x1b[59mC\x1b[0mD");
  const auto row = h.grid().row_cells(0);
  const UnderlineColors& colors = h.screen().underline_colors;
  EXPECT_EQ(colors.color(row[0].underline), Color::rgb(255, 0, 0));
  EXPECT_EQ(colors.color(row[1].underline), Color::indexed(3));
  EXPECT_EQ(row[2].underline, 0);
  EXPECT_EQ(row[3].underline, 0);
  EXPECT_EQ(underline_style(row[0].attrs), UnderlineStyle::curly);
}

TEST(UnderlineColor, ErasedCellsTakeNoUnderlineColour) {
  Harness h(20, 3);
  // The pen still holds the underline colour when the line is erased, so the 0 shows that an erase
  // does not pass it on to the blanks.
  h.feed("\x1b[58;5;1mAB\x1b[1G\x1b[K");
  EXPECT_EQ(h.grid().row_cells(0)[0].underline, 0);
}

TEST(UnderlineColor, AFullTableFreesSlotsNoCellUses) {
  Harness h(20, 3);
  // Over the loop 256 indexed and 256 RGB colours are used, 512 in all, yet no more than one is
  // held by a cell at a time: X is erased at once and Y is overwritten in the next round.
  for (int i = 0; i < 600; ++i) {
    h.feed("\x1b[58;5;" + std::to_string(i % 256) + "mX\x1b[2K\r");
    if (i >= 300) h.feed("\x1b[58;2;1;2;" + std::to_string(i % 256) + "mY\r");
  }
  const Cell& cell = h.grid().row_cells(0)[0];
  // The last round, 599, leaves Y on the screen with blue at 599 % 256 = 87. A table that had run
  // out of slots would show some other colour here.
  EXPECT_EQ(h.screen().underline_colors.color(cell.underline), Color::rgb(1, 2, 599 % 256));
}

TEST(ClusterSnapshot, ExportAndImportKeepClustersAndUnderlineColours) {
  Harness h(10, 3);
  // Five lines on three rows push two into the history, the first with the mark, the flag and the
  // coloured underline.
  h.feed("\x1b[4:3;58:2::0:128:255me\u0301\x1b[0m\U0001F1E9\U0001F1EA\r\n\U0001F44D\U0001F3FD\r\n\r\n\r\nz");
  EXPECT_EQ(h.history_text(0), "e\u0301\U0001F1E9\U0001F1EA");
  auto snapshot = export_screen_snapshot(h.screen());
  ASSERT_TRUE(snapshot);
  EXPECT_FALSE(snapshot->cell_extras.empty());
  auto imported = import_screen_snapshot(10, 3, *snapshot);
  ASSERT_TRUE(imported);
  std::string text;
  const HistoryRows& history = imported->primary_scrollback;
  ASSERT_GE(history.size(), 2u);
  // History rows have to be expanded to cells before reading. Skipping width 0 keeps right halves
  // from adding to the text.
  for (const Cell& cell : expand_row(history[0])) {
    if (cell.width != 0) append_cell_text(text, cell.ch, imported->clusters);
  }
  // Drops the blanks that pad the row; for an entirely blank row `npos` + 1 wraps to 0 and gives
  // "".
  EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), "e\u0301\U0001F1E9\U0001F1EA");
  const Cell first = expand_row(history[0])[0];
  // The colour is looked up in the imported screen's own table, as its slot numbers need not equal
  // those of the exporting screen.
  EXPECT_EQ(imported->underline_colors.color(first.underline), Color::rgb(0, 128, 255));
  EXPECT_EQ(underline_style(first.attrs), UnderlineStyle::curly);
  // The record carries the base character for peers that read only cells.
  EXPECT_EQ(snapshot->primary_scrollback.lines[0][0].ch, U'e');
}

// More clusters than a collection waits for, all on the screen: importing keeps every one.
TEST(ClusterSnapshot, ImportKeepsManyDistinctClusters) {
  Harness h(100, 50);
  std::string text;
  // Fills 4999 of the 5000 cells, one cluster in each, with the two marks as digits in base 112:
  // cell 113 gets 0x0301 twice.
  for (int i = 0; i < 100 * 50 - 1; ++i) {
    text += "e" + encode_utf8(0x0300 + static_cast<std::uint32_t>(i % 0x70)) +
            encode_utf8(0x0300 + static_cast<std::uint32_t>(i / 0x70));
  }
  h.feed(text);
  auto snapshot = export_screen_snapshot(h.screen());
  ASSERT_TRUE(snapshot);
  auto imported = import_screen_snapshot(100, 50, *snapshot);
  ASSERT_TRUE(imported);
  for (std::uint16_t row = 0; row < 50; ++row) {
    std::string want;
    std::string got;
    // Each side is turned to text through its own table, because the same cluster may have
    // different indexes in the two.
    for (const Cell& cell : h.grid().row_cells(row)) append_cell_text(want, cell.ch, h.screen().clusters);
    for (const Cell& cell : imported->primary.row_cells(row))
      append_cell_text(got, cell.ch, imported->clusters);
    ASSERT_EQ(got, want) << "row " << row;
  }
}

// A cluster whose code points' own widths take cells after it (an emoji family: its first person's
// pair and two cells for each other person) arrives with those cells as the host has them, so a
// joiner shows and copies it as the host does; blanks that were never its cells stay blanks.
struct TravellingCluster {
  const char* name;
  std::string input;
};

TEST(ClusterSnapshot, TheCellsAClusterTookTravelWithIt) {
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  // In the "cut short" case CSI 5 G moves to the fifth column, index 4, where the third person
  // starts after 2 + 2 columns, so X replaces part of the family. In the history case four line
  // feeds on three rows scroll the family's line out of the grid.
  const std::vector<TravellingCluster> cases = {
      {"on the screen", family + " x" + family + "y"},
      {"in colour", "\x1b[1;38;2;0;255;0;48;5;4m" + family + "\x1b[0m x"},
      {"in history", family + " x\r\n\r\n\r\n\r\n"},
      {"cut short by a character written over it", family + "\x1b[5GX"},
      {"in cluster widths mode, before a real blank", "\x1b[?2027h" + family + " x"},
  };
  for (const TravellingCluster& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(20, 3);
    h.feed(c.input);
    auto snapshot = export_screen_snapshot(h.screen());
    ASSERT_TRUE(snapshot);
    auto imported = import_screen_snapshot(20, 3, *snapshot);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(screen_invariant_violations(*imported).empty());
    for (std::uint16_t row = 0; row < 3; ++row) {
      const auto want = h.grid().row_cells(row);
      const auto got = imported->primary.row_cells(row);
      for (std::size_t col = 0; col < want.size(); ++col) {
        // Compares just whether both cells are continuations, since other `ch` values may be
        // indexes into different tables.
        EXPECT_EQ(got[col].ch == kClusterContinuation, want[col].ch == kClusterContinuation)
            << "row " << row << " column " << col;
        EXPECT_EQ(got[col].width, want[col].width) << "row " << row << " column " << col;
      }
    }
    // Must hold before the loop, which uses the exporting screen's row numbers to index the
    // imported history.
    ASSERT_EQ(imported->primary_scrollback.size(), h.screen().primary_scrollback.size());
    for (std::size_t i = 0; i < h.screen().primary_scrollback.size(); ++i) {
      std::string want;
      std::string got;
      for (const Cell& cell : expand_row(h.screen().primary_scrollback[i]))
        append_cell_text(want, cell.ch, h.screen().clusters);
      for (const Cell& cell : expand_row(imported->primary_scrollback[i]))
        append_cell_text(got, cell.ch, imported->clusters);
      EXPECT_EQ(got, want) << "history row " << i;
    }
  }
}

TEST(ClusterSnapshot, ARecordCannotNameAClusterThroughItsCharacter) {
  Harness h(10, 3);
  auto snapshot = export_screen_snapshot(h.screen());
  ASSERT_TRUE(snapshot);
  // The bare bit would name entry 0 of the cluster table. In a record `ch` may hold a code point
  // but no index, as clusters travel in `cell_extras`, so the import puts U+FFFD, the replacement
  // character, in its place.
  snapshot->primary.cells[0].ch = static_cast<char32_t>(kClusterBit);
  auto imported = import_screen_snapshot(10, 3, *snapshot);
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->primary.cells[0].ch, 0xFFFDu);
}

}  // namespace
}  // namespace velbrin::vt
