/*
 * Feeds OSC sequences to a terminal harness and checks replies, titles, hyperlinks, clipboard
 * writes and prompt marks. A parameterized table covers the colour and clipboard queries; the
 * other tests feed several commands to one screen, because the hyperlink table and the marks build
 * up from one command to the next. Link numbers on cells and in current_link start at 1, with 0
 * for no link, so link n is entry n - 1 of the hyperlinks list.
 */
#include <gtest/gtest.h>

#include "vt/osc.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

// One OSC table row: the command (between ESC ] and BEL) and the replies it draws.
struct ReplyCase {
  std::string name;
  std::string command;
  std::vector<std::string> replies;
};
// Failures and test lists name the row, not its bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

// Gives a row of the table to a test with its own new harness, so no reply or setting carries over
// to the next row.
class OscReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(OscReplies, AnswersQueries) {
  Harness h;
  h.feed("\x1b]" + GetParam().command + "\x07");
  EXPECT_EQ(h.replies, GetParam().replies);
  // The counter of a new screen starts at 1, so 1 means that nothing was counted.
  EXPECT_EQ(h.screen().change_counter, 1u);  // OSC never records a visible change
}

// Index 196 lies in the 6x6x6 cube that starts at 16: 180 = 5*36 + 0*6 + 0, which is full red.
// Index 244 lies in the grey ramp that starts at 232: 8 + 10*12 = 128, or 80 in hex. Replies
// repeat the two hex digits of a channel to fill four. Command 4 is worked through in pairs of
// index and value: a set is passed over and the next pair still answered, but an index that is no
// number ends the command.
INSTANTIATE_TEST_SUITE_P(
    Commands, OscReplies,
    ::testing::Values(ReplyCase{"palette_index", "4;1;?", {"\x1b]4;1;rgb:cdcd/3131/3131\x1b\\"}},
                      ReplyCase{"palette_cube", "4;196;?", {"\x1b]4;196;rgb:ffff/0000/0000\x1b\\"}},
                      ReplyCase{"palette_grey", "4;244;?", {"\x1b]4;244;rgb:8080/8080/8080\x1b\\"}},
                      ReplyCase{"palette_out_of_range", "4;300;?", {}},
                      ReplyCase{"palette_two_queries",
                                "4;1;?;2;?",
                                {"\x1b]4;1;rgb:cdcd/3131/3131\x1b\\", "\x1b]4;2;rgb:0d0d/bcbc/7979\x1b\\"}},
                      ReplyCase{"palette_set_ignored", "4;1;#ff0000", {}},
                      ReplyCase{
                          "palette_set_then_query", "4;1;#ff0000;3;?", {"\x1b]4;3;rgb:e5e5/e5e5/1010\x1b\\"}},
                      ReplyCase{"palette_bad_index_stops", "4;x;?;1;?", {}},
                      ReplyCase{"foreground", "10;?", {"\x1b]10;rgb:dcdc/dcdc/dcdc\x1b\\"}},
                      ReplyCase{"background", "11;?", {"\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\"}},
                      ReplyCase{"cursor_colour", "12;?", {"\x1b]12;rgb:dcdc/dcdc/dcdc\x1b\\"}},
                      ReplyCase{"background_set_ignored", "11;#000000", {}},
                      ReplyCase{"clipboard_query_reveals_nothing", "52;c;?", {"\x1b]52;;\x1b\\"}},
                      ReplyCase{"plus_sign_number", "+11;?", {"\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\"}},
                      ReplyCase{"negative_number_ignored", "-11;?", {}},
                      ReplyCase{"unknown_number_ignored", "7;file:///tmp", {}}),
    [](const auto& info) { return info.param.name; });

TEST(OscCommands, QueryEndingWithStGetsTheSameReply) {
  Harness h;
  h.feed("\x1b]11;?\x1b\\");
  EXPECT_EQ(h.replies, std::vector<std::string>{"\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\"});
}

TEST(OscCommands, TitleForms) {
  // Text is split from the number at the first semicolon, so a;b survives whole. An empty text
  // clears an earlier title, while a command without a semicolon or without a number sets none.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\x1b]0;hello\x07", "hello"},   {"\x1b]2;a;b\x07", "a;b"}, {"\x1b]1;icon\x07", "icon"},
      {"\x1b]0;x\x07\x1b]2;\x07", ""}, {"\x1b]0\x07", ""},        {"\x1b]x;hello\x07", ""},
  };
  for (const auto& [input, title] : cases) {
    Harness h;
    h.feed(input);
    // Skips the ESC ] at the start so that the failure message holds fewer control bytes.
    EXPECT_EQ(h.screen().title, title) << input.substr(2);
  }
}

TEST(OscCommands, HyperlinksWithAndWithoutIds) {
  Harness h;
  h.feed(
      "\x1b]8;;http://a\x07"
      "t\x1b]8;;\x07");
  EXPECT_EQ(h.grid().at(0, 0).link, 1u);
  EXPECT_EQ(h.screen().current_link, 0u);
  h.feed("\x1b]8;;http://a\x07");
  EXPECT_EQ(h.screen().current_link, 2u);  // never shared without an id
  h.feed("\x1b]8;id=x;http://b\x07");
  EXPECT_EQ(h.screen().current_link, 3u);
  h.feed("\x1b]8;foo=1:id=x;http://c\x07");
  EXPECT_EQ(h.screen().current_link, 3u);
  // An entry with an id is stored as the id, a 0x01 byte and the address; one without an id is the
  // address alone.
  EXPECT_EQ(h.screen().hyperlinks[2], "x\x01http://b");
  // An empty id counts as no id, so this becomes a new entry, number 4.
  h.feed("\x1b]8;id=;http://d\x07");
  EXPECT_EQ(h.screen().hyperlinks.back(), "http://d");
  h.feed("\x1b]8\x07");
  EXPECT_EQ(h.screen().current_link, 4u);  // no ";" after the number: ignored
  // With one semicolon there is no address part, which closes the open link just as an empty
  // address does.
  h.feed("\x1b]8;id=x\x07");
  EXPECT_EQ(h.screen().current_link, 0u);
}

// The letter printed in a link keeps its entry in use. With 4096 entries in use a further link is
// refused and its text is left unlinked, since taking over an entry would change where text
// already printed leads.
TEST(OscCommands, HyperlinkTableIsBoundedWhileEveryLinkIsShown) {
  Harness h;
  for (int i = 0; i < 4096; ++i) h.feed("\x1b]8;;u" + std::to_string(i) + "\x07t");
  EXPECT_EQ(h.screen().current_link, 4096u);
  h.feed("\x1b]8;;new\x07");
  EXPECT_EQ(h.screen().current_link, 0u);
  EXPECT_EQ(h.screen().hyperlinks.size(), 4096u);
}

TEST(OscCommands, FullTableReusesEntriesNoCellShows) {
  Harness h;
  // Links opened and closed without text, then one link shown on screen.
  for (int i = 0; i < 4095; ++i)
    h.feed("\x1b]8;id=k" + std::to_string(i) + ";u" + std::to_string(i) + "\x07");
  // The 4095 unused links and this one fill the table to exactly 4096, so the loop below can get
  // entries by reclaiming alone.
  h.feed("\x1b]8;;shown\x07S\x1b]8;;\x07");
  ASSERT_EQ(h.screen().hyperlinks.size(), 4096u);
  const std::uint32_t shown = h.grid().at(0, 0).link;
  ASSERT_EQ(h.screen().hyperlinks[shown - 1], "shown");
  for (int i = 0; i < 10; ++i) {
    h.feed("\x1b]8;id=n" + std::to_string(i) + ";fresh" + std::to_string(i) + "\x07x");
    const std::uint32_t link = h.screen().current_link;
    ASSERT_NE(link, 0u) << i;
    EXPECT_NE(link, shown);
    EXPECT_EQ(h.screen().hyperlinks[link - 1],
              "n" + std::to_string(i) + "\x01" + "fresh" + std::to_string(i));
    // The S stands in column 0, so the x of round i stands in column 1 + i.
    EXPECT_EQ(h.grid().at(0, 1 + i).link, link);
  }
  EXPECT_EQ(h.screen().hyperlinks.size(), 4096u);
  EXPECT_EQ(h.screen().hyperlinks[shown - 1], "shown");
  // A reclaimed id is forgotten; a reused entry answers to its new id.
  h.feed("\x1b]8;id=n3;other\x07");
  // The entry for n3 is still shown, so it answers with its old address fresh3 and not with other.
  // The literal is split because the f would be read as part of the hex escape.
  EXPECT_EQ(h.screen().hyperlinks[h.screen().current_link - 1],
            "n3\x01"
            "fresh3");
  // The entry k0 had was given away, so its id must have left the index too; otherwise this would
  // open a link to somebody else's address.
  h.feed("\x1b]8;id=k0;again\x07");
  EXPECT_NE(h.screen().current_link, 0u);
  EXPECT_EQ(h.screen().hyperlinks[h.screen().current_link - 1],
            "k0\x01"
            "again");
}

TEST(OscCommands, LinksInHistoryAreNotReclaimed) {
  Harness h;
  h.feed("\x1b]8;;kept\x07K\x1b]8;;\x07");
  for (int i = 0; i < 100; ++i) h.feed("\r\n");  // the linked cell scrolls into the history
  // These 4095 links without text bring the table to 4096 together with the kept one. The next
  // loop opens 4095 more, as many as there are reclaimable entries, so a table that ignored the
  // history would have to give up entry 1 along the way.
  for (int i = 1; i < 4096; ++i) h.feed("\x1b]8;;u" + std::to_string(i) + "\x07");
  for (int i = 0; i < 4095; ++i) {
    h.feed("\x1b]8;;v" + std::to_string(i) + "\x07");
    ASSERT_NE(h.screen().current_link, 1u);
  }
  EXPECT_EQ(h.screen().hyperlinks[0], "kept");
}

TEST(OscCommands, LinkIdsAreFoundInALargeTable) {
  Harness h;
  for (int i = 0; i < 3000; ++i) h.feed("\x1b]8;id=" + std::to_string(i) + ";u" + std::to_string(i) + "\x07");
  h.feed("\x1b]8;id=1500;elsewhere\x07");
  // Ids count from 0 and links from 1, so id 1500 is link 1501 and list entry 1500.
  EXPECT_EQ(h.screen().current_link, 1501u);
  EXPECT_EQ(h.screen().hyperlinks[1500], "1500\x01u1500");
  // The full reset empties the table and its index.
  h.feed(
      "\x1b"
      "c\x1b]8;id=1500;after\x07");
  EXPECT_EQ(h.screen().current_link, 1u);
  EXPECT_EQ(h.screen().hyperlinks.size(), 1u);
}

TEST(OscCommands, ClipboardWrites) {
  // A write is taken whole or not at all: one character outside the alphabet drops it. A line feed
  // inside and missing padding are accepted. Empty data after the second semicolon writes an empty
  // text, but without that semicolon nothing is written.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"52;c;aGVsbG8=", {"hello"}},
      {"52;;aGVs\nbG8", {"hello"}},
      {"52;c;aGVsbG8!", {}},
      {"52;c;/w==", {}},  // not UTF-8
      {"52;c", {}},
      {"52;c;", {""}},
  };
  for (const auto& [command, expected] : cases) {
    Harness h;
    h.feed("\x1b]" + command + "\x07");
    EXPECT_EQ(h.clipboard, expected) << command;
  }
}

TEST(OscCommands, PromptMarks) {
  Harness h;
  h.feed("\x1b[3;5H\x1b]133;D;127\x07\x1b]133;D;x\x07\x1b]133;Z\x07\x1b]133;\x07\x1b]133;D;-2;extra\x07");
  const auto& marks = h.screen().prompt_marks;
  // Five commands leave three marks: the unknown letter Z and the empty one add none. The cursor
  // position 3;5 is stored counted from zero, as 2 and 4.
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0], (PromptMark{127, 2, 4, PromptMarkKind::CommandFinished}));
  // An exit code that is no number still leaves the mark, just without a code. Fields after the
  // code are ignored.
  EXPECT_EQ(marks[1].exit_code, std::nullopt);
  EXPECT_EQ(marks[2].exit_code, -2);
}

TEST(OscCommands, PromptMarksAreCappedOnTheAlternateScreen) {
  Harness h;
  h.feed("\x1b[?1049h");
  for (std::size_t i = 0; i < kMaxPromptMarks + 10; ++i) h.feed("\x1b]133;A\x07");
  EXPECT_EQ(h.screen().prompt_marks.size(), kMaxPromptMarks);
}

// Blanks are skipped and padding may be missing, but the minus sign of the URL alphabet is
// refused.
TEST(OscCommands, Base64Decoding) {
  EXPECT_EQ(decode_osc52_base64("aGk="), "hi");
  EXPECT_EQ(decode_osc52_base64(" a G k "), "hi");
  EXPECT_EQ(decode_osc52_base64("aGkx"), "hi1");
  EXPECT_EQ(decode_osc52_base64("a-"), std::nullopt);
}

}  // namespace
}  // namespace velbrin::vt
