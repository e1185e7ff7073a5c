/*
 * Feeds terminal input to a small test screen and checks which cells emoji, flags, keycaps and
 * accents take. By default each code point counts by its own width; in mode 2027 a whole cluster
 * has one width. The parameter tables pair an input with the text and cursor expected in either
 * mode, and a shared helper turns the mode on and feeds the bytes. Further tests compare cursor
 * movement with the C library's widths, look for a wide cluster in the history, and follow the
 * mode through queries, resets, a reflow and a snapshot.
 */
#include <gtest/gtest.h>

#define _XOPEN_SOURCE 700
#include <clocale>
#include <cwchar>
#include <string>
#include <vector>

#include "screen_check.h"
#include "vt/reflow.h"
#include "vt/screen_snapshot.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::encode_utf8;
using testing::Harness;

constexpr char kHeartVs16[] = "\u2764\uFE0F";
constexpr char kFlag[] = "\U0001F1E9\U0001F1EA";
constexpr char kThumbDark[] = "\U0001F44D\U0001F3FD";
constexpr char kFamily[] = "\U0001F468\u200D\U0001F469\u200D\U0001F467";

// What printing `input` on a 10 x 3 screen leaves: the rows' text (trailing blanks trimmed) and the
// cursor, by default (each code point its own width) and in mode 2027 (cluster widths).
struct WidthCase {
  // Becomes part of the test's name through the lambda at the end of the instantiation, so it must
  // be unique within its table and hold only letters, digits and underscores.
  std::string name;
  std::string input;
  std::vector<std::string> rows;
  // Counted from zero. The cursor ends one past the last printed cell: by default a heart of one
  // cell and a bar of one cell leave it in column 2.
  std::uint16_t row;
  std::uint16_t col;
  // In mode 2027 the heart with its U+FE0F takes two cells, so the same input leaves the cursor in
  // column 3 although the row's text is unchanged.
  std::vector<std::string> cluster_rows;
  std::uint16_t cluster_row;
  std::uint16_t cluster_col;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// parameter type. A failure then shows the case's name instead of a raw dump of the object.
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

class ClusterWidths : public ::testing::TestWithParam<WidthCase> {};

// Rows below the last one with text are left out, while a blank row above it stays as an empty
// string, so an expected list needs only as many entries as the text reaches down.
std::vector<std::string> shown_rows(const Harness& h) {
  std::vector<std::string> rows;
  for (std::uint16_t r = 0; r < h.shared->screen.rows; ++r) {
    std::string text = h.row_text(r);
    // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) rows.resize(r + 1u);
    if (!text.empty()) rows.back() = std::move(text);
  }
  return rows;
}

// Feeds `input` in the default width mode or mode 2027, whole or one byte at a time: the print
// paths must agree.
void feed_in_mode(Harness& h, const std::string& input, bool clusters, bool bytewise) {
  // The mode switch goes in front of the input in the same string, so a bytewise run splits that
  // escape sequence too.
  const std::string fed = (clusters ? "\x1b[?2027h" : "") + input;
  if (!bytewise) return h.feed(fed);
  // Every multibyte character and escape sequence arrives in pieces here, so the parser has to
  // carry its state from one call to the next.
  for (const char byte : fed) h.feed(std::string_view(&byte, 1));
}

TEST_P(ClusterWidths, ProgramsFindTheCursorWhereTheyCountedIt) {
  const WidthCase& c = GetParam();
  for (const bool clusters : {false, true}) {
    for (const bool bytewise : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << (clusters ? "mode 2027" : "default") << (bytewise ? " bytewise" : ""));
      // A fresh screen for each of the four combinations keeps the mode and the text of one run
      // out of the next.
      Harness h(10, 3);
      feed_in_mode(h, c.input, clusters, bytewise);
      EXPECT_EQ(shown_rows(h), clusters ? c.cluster_rows : c.rows);
      EXPECT_EQ(h.grid().row, clusters ? c.cluster_row : c.row);
      EXPECT_EQ(h.grid().col, clusters ? c.cluster_col : c.col);
      EXPECT_EQ(screen_invariant_violations(h.screen()), std::vector<std::string>{});
    }
  }
}

// These are std::string copies because the tables join them with literals, and two character
// arrays can't be added.
const std::string heart(kHeartVs16);
const std::string flag(kFlag);
const std::string thumb(kThumbDark);
const std::string family(kFamily);

// The family shows the difference best. By default its three emoji take 2 + 2 + 2 cells, so the
// bar ends at column 7; as one cluster it takes 2, so the bar ends at 3. Moving back 4 from column
// 6 reaches the woman's first cell, whereas from column 2 it stops at 0. In the last column the
// default splits a flag over two rows, while mode 2027 leaves that cell blank and puts the whole
// flag on the next row. A skin tone after a letter keeps its own two cells in both modes.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ClusterWidths,
    ::testing::Values(
        WidthCase{"heart_with_vs16", heart + "|", {heart + "|"}, 0, 2, {heart + "|"}, 0, 3},
        WidthCase{"backspace_over_heart_with_vs16", heart + "\bx|", {"x|"}, 0, 2, {" x|"}, 0, 3},
        WidthCase{"keycap", "1\uFE0F\u20E3|", {"1\uFE0F\u20E3|"}, 0, 2, {"1\uFE0F\u20E3|"}, 0, 3},
        WidthCase{"thumb_with_skin_tone", thumb + "|", {thumb + "|"}, 0, 5, {thumb + "|"}, 0, 3},
        WidthCase{"family_of_three", family + "|", {family + "|"}, 0, 7, {family + "|"}, 0, 3},
        WidthCase{"backspace_inside_family",
                  family + "\bx|",
                  {"\U0001F468\u200D\U0001F469\u200D x|"},
                  0,
                  7,
                  {" x|"},
                  0,
                  3},
        WidthCase{"cursor_back_inside_family",
                  family + "\x1b[4Dx|",
                  {"\U0001F468\u200Dx|\U0001F467"},
                  0,
                  4,
                  {"x|"},
                  0,
                  2},
        WidthCase{"flag", flag + "|", {flag + "|"}, 0, 3, {flag + "|"}, 0, 3},
        WidthCase{"accent_joins_its_letter", "e\u0301|", {"e\u0301|"}, 0, 2, {"e\u0301|"}, 0, 2},
        WidthCase{"insert_mode_heart_with_vs16",
                  "ab\r\x1b[4h" + heart + "|\x1b[4l",
                  {heart + "|ab"},
                  0,
                  2,
                  {heart + "|ab"},
                  0,
                  3},
        WidthCase{"insert_mode_flag",
                  "ab\r\x1b[4h" + flag + "|\x1b[4l",
                  {flag + "|ab"},
                  0,
                  3,
                  {flag + "|ab"},
                  0,
                  3},
        WidthCase{"flag_in_the_last_column",
                  "123456789" + flag + "x",
                  {"123456789\U0001F1E9", "\U0001F1EAx"},
                  1,
                  2,
                  {"123456789", flag + "x"},
                  1,
                  3},
        WidthCase{"heart_with_vs16_in_the_last_column",
                  "123456789" + heart + "x",
                  {"123456789" + heart, "x"},
                  1,
                  1,
                  {"123456789", heart + "x"},
                  1,
                  3},
        WidthCase{
            "skin_tone_after_a_letter", "a\U0001F3FD|", {"a\U0001F3FD|"}, 0, 4, {"a\U0001F3FD|"}, 0, 4}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return info.param.name; });

// An edit inside a sequence on a 10 x 3 screen, from the home position: by default it acts on
// the cells the sequence's code points took, each holding those its width put there (what xterm
// shows, and what is copied); in mode 2027 on the whole cluster.
struct SequenceEdit {
  std::string name;
  std::string input;
  std::string shown;
  std::uint16_t col;
  std::string cluster_shown;
  std::uint16_t cluster_col;
};

void PrintTo(const SequenceEdit& c, std::ostream* os) { *os << c.name; }

class SequenceEdits : public ::testing::TestWithParam<SequenceEdit> {};

// Only the first row is compared, so an input in this table must not wrap; the cursor's row is
// checked to be 0 for that reason as well.
TEST_P(SequenceEdits, ActOnTheCellsTheCodePointsTook) {
  const SequenceEdit& c = GetParam();
  for (const bool clusters : {false, true}) {
    for (const bool bytewise : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << (clusters ? "mode 2027" : "default") << (bytewise ? " bytewise" : ""));
      Harness h(10, 3);
      feed_in_mode(h, c.input, clusters, bytewise);
      std::string shown = h.row_text(0);
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_EQ(shown, clusters ? c.cluster_shown : c.shown);
      EXPECT_EQ(h.grid().row, 0);
      EXPECT_EQ(h.grid().col, clusters ? c.cluster_col : c.col);
      EXPECT_EQ(screen_invariant_violations(h.screen()), std::vector<std::string>{});
    }
  }
}

// The joiner has no width and stays with the emoji before it, so the text left after an edit can
// still end in one.
const std::string man_and_joiner = "\U0001F468\u200D";
const std::string woman_and_joiner = "\U0001F469\u200D";
const std::string thumb_alone = "\U0001F44D";
const std::string tone = "\U0001F3FD";

// A toned thumb takes cells 0 to 3 by default. Two backspaces from column 4 reach the tone, so the
// erase leaves the thumb and the bar ends at column 3; in mode 2027 they go from 2 to 0 and the
// erase takes everything. Repeating twice adds two tones by default (4 + 2 + 2 = 8), but two
// untoned thumbs in mode 2027 (2 + 2 + 2 = 6). With autowrap off the cursor stays in column 9, and
// a mark must still join the character already printed there.
INSTANTIATE_TEST_SUITE_P(
    Edits, SequenceEdits,
    ::testing::Values(
        SequenceEdit{"erasing_a_skin_tone", thumb + "\b\b\x1b[K|", thumb_alone + "|", 3, "|", 1},
        SequenceEdit{"erasing_the_last_of_a_family", family + "\b\b\x1b[K|",
                     man_and_joiner + woman_and_joiner + "|", 5, "|", 1},
        SequenceEdit{"overwriting_a_flag_half", flag + "\bQ|", "\U0001F1E9Q|", 3, " Q|", 3},
        SequenceEdit{"rewriting_the_emoji_before_its_tone", thumb + " end\r" + thumb_alone, thumb + " end", 2,
                     thumb_alone + " end", 2},
        SequenceEdit{"deleting_the_first_of_a_family", family + "\r\x1b[2P", woman_and_joiner + "\U0001F467",
                     0, "", 0},
        SequenceEdit{"inserting_before_a_toned_emoji", thumb + "\r\x1b[2@", "  " + thumb, 0, "  " + thumb, 0},
        SequenceEdit{"repeating_after_a_skin_tone", thumb + "\x1b[2b", thumb + tone + tone, 8,
                     thumb + thumb_alone + thumb_alone, 6},
        SequenceEdit{"mark_after_the_last_column_without_autowrap", "\x1b[?7l123456789e\u0301",
                     "123456789e\u0301", 9, "123456789e\u0301", 9},
        SequenceEdit{"vs16_after_the_last_column_without_autowrap", "\x1b[?7l123456789" + heart,
                     "123456789" + heart, 9, "123456789" + heart, 9},
        SequenceEdit{"mark_after_a_wide_last_character_without_autowrap", "\x1b[?7l12345678\u4E2D\u0301",
                     "12345678\u4E2D\u0301", 9, "12345678\u4E2D\u0301", 9}),
    [](const ::testing::TestParamInfo<SequenceEdit>& info) { return info.param.name; });

// Programs count with the C library's widths: after a letter, every code point it gives a width
// moves the cursor by that width (marks join the letter, a skin tone stands alone).
TEST(ClusterWidths, EveryCodePointMovesTheCursorByItsCLibraryWidth) {
  // Copied into a string because a later setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  Harness h(10, 3);
  int checked = 0;
  int disagreements = 0;
  // Starts past ASCII and the C1 controls, which would act on the terminal or are covered by plain
  // text.
  for (std::uint32_t ch = 0xA0; ch < 0x110000; ++ch) {
    // Surrogates are not characters and have no valid UTF-8 form.
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    const int expected = ::wcwidth(static_cast<wchar_t>(ch));
    // A width of -1 marks a code point the C library calls unprintable, so there is nothing to
    // compare.
    if (expected < 0) continue;
    ++checked;
    // The return and line erase reset the row, and the letter gives a mark something to join. It
    // leaves the cursor in column 1, which is why 1 is subtracted below: a wide character ends at
    // 3 and counts as 2.
    h.feed("\r\x1b[2Kx" + encode_utf8(ch));
    const int moved = h.grid().col - 1;
    // The count goes up on each mismatch, but only the first ten are printed, so a broken width
    // table doesn't flood the log.
    if (moved != expected && ++disagreements <= 10)
      ADD_FAILURE() << std::hex << "U+" << ch << " moved " << std::dec << moved << ", C library " << expected;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  // Without this floor, a locale that knows few characters would skip most of the loop and let the
  // test pass.
  EXPECT_GT(checked, 250000);
  EXPECT_EQ(disagreements, 0);
}

// A cluster that takes more cells than its pair keeps them, and its text, in the history.
TEST(ClusterWidths, HistoryKeepsTheCellsOfAWideCluster) {
  Harness h(10, 2);
  // On two rows the first line feed only moves down; the second pushes the family's row into the
  // history and the third a blank one, so index 0 is the older row.
  h.feed(family + "|\r\n\n\n");
  EXPECT_EQ(h.history_text(0), family + "|");
}

struct ModeReport {
  std::string name;
  std::string input;
  std::string reply;
};

void PrintTo(const ModeReport& c, std::ostream* os) { *os << c.name; }

class ClusterMode : public ::testing::TestWithParam<ModeReport> {};

TEST_P(ClusterMode, ReportsItsState) {
  Harness h;
  // The query comes last and asks for the mode's state; the reply carries 1 after the semicolon
  // when it is set and 2 when it is reset.
  h.feed(GetParam().input + "\x1b[?2027$p");
  EXPECT_EQ(h.replies, std::vector<std::string>{GetParam().reply});
}

// The full reset is written as two literals because a "c" straight after \x1b would be read as
// another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(Modes, ClusterMode,
                         ::testing::Values(ModeReport{"off_by_default", "", "\x1b[?2027;2$y"},
                                           ModeReport{"set", "\x1b[?2027h", "\x1b[?2027;1$y"},
                                           ModeReport{"reset", "\x1b[?2027h\x1b[?2027l", "\x1b[?2027;2$y"},
                                           ModeReport{"full_reset_returns_to_the_default",
                                                      "\x1b[?2027h\x1b"
                                                      "c",
                                                      "\x1b[?2027;2$y"},
                                           ModeReport{"soft_reset_returns_to_the_default",
                                                      "\x1b[?2027h\x1b[!p", "\x1b[?2027;2$y"}),
                         [](const ::testing::TestParamInfo<ModeReport>& info) { return info.param.name; });

TEST(ClusterMode, SurvivesAReflowAndASnapshot) {
  Harness h(10, 3);
  h.feed("\x1b[?2027h");
  reflow_screen(h.screen(), 6, 4);
  EXPECT_TRUE(h.screen().grapheme_clusters);
  auto exported = export_screen_snapshot(h.screen());
  ASSERT_TRUE(exported);
  // The import is given the same 6 and 4 the screen was reflowed to.
  auto imported = import_screen_snapshot(6, 4, std::move(*exported));
  ASSERT_TRUE(imported);
  EXPECT_TRUE(imported->grapheme_clusters);
}

}  // namespace
}  // namespace velbrin::vt
