// The line typed into an agent session and the task title it commits with Enter.

#include "agent_state/typed_input.h"

#include <gtest/gtest.h>

#include "agent_state/typed_line.h"

namespace velbrin::agents {
namespace {

// Feeds characters and raw terminal input to the typed-line code and checks the line and titles
// left behind. edit_typed_line applies one character to a string; track_typed_input reads the
// bytes of a write, edits the line in the input state, and on Enter outside a paste turns it into
// the title's pending line. Both states outlive a write, so a sequence or character cut in two is
// finished by the next one.
constexpr std::int64_t kNow = 133'000'000'000'000'000;

std::string edited(std::string line, std::u32string typed) {
  for (const char32_t c : typed) agent_state::edit_typed_line(line, c);
  return line;
}

TEST(EditTypedLine, ControlsEditAndOtherCharactersAppend) {
  struct Case {
    const char* name;
    std::string line;
    std::u32string typed;
    std::string expected;
  };
  const Case cases[] = {
      {"Ctrl+C empties", "fix it", U"\x03", ""},
      {"Ctrl+U empties", "fix it", U"\x15", ""},
      {"Backspace takes a whole character", "caf\u00e9", U"\x08", "caf"},
      {"Delete takes a four-byte character", "a\U0001F600", U"\x7f", "a"},
      {"Backspace on an empty line", "", U"\x08", ""},
      {"CR and LF add a line feed", "a", U"\r\nb", "a\n\nb"},
      {"tab, escape and C1 controls are ignored", "a", U"\t\x1b\u0085\u009f", "a"},
      {"printable characters append", "", U"h\u00e9\u5b57\U0001F600", "h\u00e9\u5b57\U0001F600"},
  };
  for (const Case& c : cases) EXPECT_EQ(edited(c.line, c.typed), c.expected) << c.name;
}

TEST(EditTypedLine, KeepsTheLast4096CharactersOnlyPast4096Bytes) {
  std::u32string ascii;
  for (int i = 0; i < 5000; ++i) ascii.push_back(U'a' + i % 26);
  const std::string kept = edited("", ascii);
  ASSERT_EQ(kept.size(), agent_state::kTypedLineChars);
  // 5000 - 4096 = 904 letters were dropped, and 904 % 26 is 20, so the kept text starts with 'u'.
  EXPECT_EQ(kept.front(), 'a' + (5000 - 4096) % 26) << "the front was dropped";

  const std::string two_byte = edited("", std::u32string(3000, U'\u00e9'));
  EXPECT_EQ(two_byte.size(), 6000u) << "3000 characters in 6000 bytes stay whole";

  // 4096 two-byte characters fill 8192 bytes. The z is character 4097, so one two-byte character
  // goes: 2 * 4095 + 1 = 8191 bytes.
  std::string full = edited("", std::u32string(agent_state::kTypedLineChars, U'\u00e9'));
  agent_state::edit_typed_line(full, U'z');
  EXPECT_EQ(full.size(), 2 * (agent_state::kTypedLineChars - 1) + 1) << "whole characters dropped";
  EXPECT_EQ(full.back(), 'z');

  // 4096 letters and a line feed stay as 4097 bytes; the b then makes 4098 characters and brings
  // on the cut, which takes two letters from the front.
  std::string lines(agent_state::kTypedLineChars, 'a');
  agent_state::edit_typed_line(lines, U'\n');
  EXPECT_EQ(lines.size(), agent_state::kTypedLineChars + 1)
      << "a line feed is not followed by a length check";
  agent_state::edit_typed_line(lines, U'b');
  EXPECT_EQ(lines.size(), agent_state::kTypedLineChars);
  EXPECT_EQ(lines.substr(lines.size() - 2), "\nb");
}

struct Session {
  agent_state::TypedInputState input;
  agent_state::PromptTitleState title;
  void write(std::string_view bytes) { agent_state::track_typed_input(input, title, bytes, kNow); }
};

TEST(TrackTypedInput, AnInputCutAnywhereAcrossTwoWritesGivesTheSameLine) {
  // Typed keys, an arrow key and an application-mode arrow (skipped), a bracketed paste holding
  // line breaks, a two-byte character taken back and typed again, and Enter.
  const std::string input = "fix \x1b[D\x1bOA\x1b[200~the\r\nbuild\x1b[201~ caf\u00e9\x7f\u00e9!\r";
  // The two ends of the range pair an empty write with the whole input; the cuts between them also
  // fall inside paste markers, escape sequences and two-byte characters.
  for (std::size_t cut = 0; cut <= input.size(); ++cut) {
    Session session;
    session.write(input.substr(0, cut));
    session.write(input.substr(cut));
    // CR and LF in the paste give one line feed apiece, and \x7f takes back both bytes of the
    // first accented letter.
    EXPECT_EQ(session.title.pending, "fix the\n\nbuild caf\u00e9!") << "cut at " << cut;
    EXPECT_TRUE(session.title.pending_set) << "cut at " << cut;
    EXPECT_FALSE(session.input.in_paste) << "cut at " << cut;
    EXPECT_EQ(session.input.line, "") << "cut at " << cut;
  }
}

TEST(TrackTypedInput, EnterInsideAPasteAddsALineAndOutsideCommits) {
  Session session;
  session.write("\x1b[200~one\rtwo");
  EXPECT_TRUE(session.input.in_paste);
  EXPECT_FALSE(session.title.pending_set) << "CR inside a paste does not commit";
  session.write("\x1b[201~");
  session.write("\n");
  EXPECT_FALSE(session.title.pending_set) << "a lone LF outside a paste does not commit";
  session.write("\r");
  EXPECT_EQ(session.title.pending, "one\ntwo");
  EXPECT_EQ(session.title.pending_stamp, kNow);
}

TEST(TrackTypedInput, FormFeedAndCtrlUClearTheLineAndBlankLinesCommitNothing) {
  Session session;
  session.write("draft\x0c");
  EXPECT_EQ(session.input.line, "");
  // Ctrl+U drops "again" and the tab is ignored, so the line at Enter is a single space.
  session.write("again\x15 \t\r");
  EXPECT_FALSE(session.title.pending_set) << "a line of only white space";
  session.write("\x1b");  // the Escape key, alone at the end of its write
  session.write("x\r");
  EXPECT_EQ(session.title.pending, "x");
  // Within one write, ESC and x form an Alt chord and the x is lost; after an ESC that ended its
  // write, the x above was typed. The cut test still needs [ and O to continue such an ESC.
  session.write("\x1bxy\r");
  EXPECT_EQ(session.title.pending, "y") << "an Alt chord types nothing";
}

// A record holds key code, scan code, character, down or up, modifier state and repeat count. 97
// with a down flag of 1 types a and with 0 types nothing, 98 with count 3 gives bbb, and 55357 and
// 56832 (D83D and DE00) join into U+1F600.
TEST(TrackTypedInput, Win32InputModeKeyRecordsTypeTheirCharacters) {
  Session session;
  // Key down and key up of "a", a repeat of three "b", the two halves of U+1F600, a shift key
  // without a character, then Enter.
  session.write("\x1b[65;30;97;1;0;1_\x1b[65;30;97;0;0;1_\x1b[66;48;98;1;0;3_");
  session.write("\x1b[0;0;55357;1;0;1_\x1b[0;0;56832;1;0;1_\x1b[16;42;0;1;16;1_");
  EXPECT_EQ(session.input.line, "abbb\U0001F600");
  session.write("\x1b[13;28;13;1;0;1_");
  EXPECT_EQ(session.title.pending, "abbb\U0001F600");
}

TEST(TrackTypedInput, EnterMovesTheTitlesToABoundedHistory) {
  Session session;
  session.title.candidate = "reported once";
  session.title.candidate_sequence = 4;
  session.write("first\r");
  EXPECT_EQ(session.title.history, (std::vector<std::string>{"reported once"}));
  EXPECT_EQ(session.title.superseded, (std::vector<std::string>{"reported once"}));
  EXPECT_FALSE(session.title.candidate);

  for (int i = 0; i < 40; ++i) {
    // Set by hand, as if polls had settled a title between two Enters.
    session.title.shown = "title " + std::to_string(i);
    session.write("next\r");
  }
  // Titles 8 to 39 are 32 entries, so the nine oldest, "reported once" and titles 0 to 7, have
  // gone.
  ASSERT_EQ(session.title.history.size(), agent_state::kTitleHistory);
  EXPECT_EQ(session.title.history.back(), "title 39");
  EXPECT_EQ(session.title.history.front(), "title 8");
  // Unlike the history, superseded holds just what the latest Enter replaced.
  EXPECT_EQ(session.title.superseded, (std::vector<std::string>{"title 39"}));
  EXPECT_FALSE(session.title.shown) << "a new line waits for its own title";
  EXPECT_EQ(session.title.pending, "next");
}

}  // namespace
}  // namespace velbrin::agents
