// A joiner built from a host's snapshot must go on exactly like the host: every mode and margin
// that changes what later output does travels, and a cluster continued right after the snapshot
// joins the character before it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen_check.h"
#include "vt/parser_snapshot.h"
#include "vt/screen_snapshot.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

// The cases count on this width: nineteen letters and one more fill a row exactly and leave the
// wrap pending in the last column.
constexpr std::uint16_t kCols = 20;
constexpr std::uint16_t kRows = 6;

// The host's screen as a joiner gets it: exported, written as a record, read back and imported.
TerminalScreen through_the_wire(Harness& host) {
  auto screen = export_screen_snapshot(host.screen());
  EXPECT_TRUE(screen);
  auto record =
      relay::build_terminal_snapshot(*screen, 1, kCols, kRows, parser_snapshot(host.parser.parser_state()));
  EXPECT_TRUE(record);
  relay::Bytes bytes;
  relay::write_terminal_snapshot(*record, bytes);
  auto decoded = relay::read_terminal_snapshot(bytes);
  EXPECT_TRUE(decoded && relay::validate_terminal_snapshot(decoded->first));
  auto imported = import_screen_snapshot(kCols, kRows, decoded->first.screen);
  EXPECT_TRUE(imported);
  // Moves the screen out of the import result instead of copying its grids and history.
  return std::move(*imported);
}

// The modes, margins and cursor state later output depends on, named for the failure message.
std::vector<std::pair<std::string, int>> modes_of(const TerminalScreen& s) {
  // The margins and cursor come from the active grid, so a case that switches to the alternate
  // screen compares that screen's values.
  const ScreenGrid& g = s.active_grid();
  return {{"insert", s.insert_mode},
          {"side margin mode", s.side_margin_mode},
          {"reverse video", s.reverse_video},
          {"origin", s.origin_mode},
          {"autowrap", s.autowrap},
          {"cursor keys", s.app_cursor_keys},
          {"bracketed paste", s.bracketed_paste},
          {"mouse x10", s.mouse_x10},
          {"mouse normal", s.mouse_normal},
          {"mouse button", s.mouse_button_event},
          {"mouse any", s.mouse_any_event},
          {"mouse sgr", s.mouse_sgr},
          {"focus", s.focus_events},
          {"grapheme clusters", s.grapheme_clusters},
          {"alternate scroll", s.alternate_scroll},
          {"synchronized output", s.synchronized_output},
          {"win32 input", s.win32_input_mode},
          {"cursor visible", s.cursor_visible},
          {"alternate", s.alternate_active},
          {"left", g.left},
          {"right", g.right},
          {"top", g.top},
          {"bottom", g.bottom},
          {"row", g.row},
          {"col", g.col},
          {"pending wrap", g.pending_wrap},
          {"saved row", g.saved.row},
          {"saved col", g.saved.col},
          {"saved origin", g.saved.origin_mode}};
}

// One case: `before` builds the state that must travel, and `after` is output whose result depends
// on it.
struct Continuation {
  const char* name;
  std::string before;  // fed to the host before the snapshot
  std::string after;   // fed to host and joiner after it
};

// The snapshot is taken between the two feeds, so host and joiner see the same `after` from what
// should be the same state. The checks go from text to named modes to the whole export, so a
// failure names the simplest difference first.
void expect_joiner_follows(const Continuation& c) {
  Harness host(kCols, kRows);
  host.feed(c.before);
  Harness joiner(kCols, kRows);
  // Assigned in place, because the joiner's parser writes to the screen through the shared
  // pointer. The parser itself stays freshly built: only the screen is imported, so `before` has
  // to end on a complete escape sequence and a complete character.
  joiner.screen() = through_the_wire(host);
  host.feed(c.after);
  joiner.feed(c.after);
  EXPECT_TRUE(screen_invariant_violations(joiner.screen()).empty()) << c.name;
  EXPECT_EQ(joiner.screen_text(), host.screen_text()) << c.name;
  EXPECT_EQ(modes_of(joiner.screen()), modes_of(host.screen())) << c.name;
  // Every cell, cluster and carried field.
  EXPECT_TRUE(export_screen_snapshot(joiner.screen()) == export_screen_snapshot(host.screen())) << c.name;
}

TEST(SnapshotContinuation, EveryModeAndMarginGoesOnAsOnTheHost) {
  // With insert mode, XY typed at column 3 of abcdef gives abXYcdef; a joiner that lost the mode
  // would show abXYef. With rows 2 to 5 and origin mode, row 1 means screen row 2, and row 9 is
  // held at row 5. Where `after` is a lone x, the mode does not change the text, and modes_of
  // makes the difference visible. ESC 7 and ESC 8 are split literals, since the digit would
  // otherwise extend the hex escape.
  const std::vector<Continuation> cases = {
      {"insert mode", "abcdef\x1b[1;3H\x1b[4h", "XY"},
      {"side margins", "\x1b[?69h\x1b[5;10s\x1b[1;10H", "abcdefgh\x1b[2;1Hlong row of text"},
      {"side margin mode alone", "\x1b[?69h", "\x1b[3;8s\x1b[1;8Hxyz"},
      {"side margins on the alternate screen", "\x1b[?1049h\x1b[?69h\x1b[3;8s", "\x1b[1;8Habcdef"},
      {"wrap pending at the right margin", "\x1b[?69h\x1b[1;10s" + std::string(10, 'a'), "XYZ"},
      {"top and bottom margins", "\x1b[2;4r\x1b[4;1H", "a\nb\nc\nd"},
      {"origin mode", "\x1b[2;5r\x1b[?6h", "\x1b[1;1HX\x1b[9;1HY"},
      {"origin mode saved with the cursor",
       "\x1b[2;5r\x1b[?6h\x1b"
       "7\x1b[?6l",
       "\x1b"
       "8\x1b[1;1HX"},
      {"autowrap off", "\x1b[?7l", "a line that runs past the edge"},
      {"reverse video", "\x1b[?5h", "x"},
      {"cursor keys", "\x1b[?1h", "x"},
      {"bracketed paste", "\x1b[?2004h", "x"},
      {"mouse modes", "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h", "x"},
      {"focus reporting", "\x1b[?1004h", "x"},
      {"hidden cursor", "\x1b[?25l", "x"},
      {"grapheme clusters", "\x1b[?2027h", "\xE2\x9D\xA4\xEF\xB8\x8F!"},
  };
  for (const Continuation& c : cases) expect_joiner_follows(c);
}

TEST(SnapshotContinuation, ClusterContinuedRightAfterJoinsTheCharacterBefore) {
  const std::string combining_acute = "\xCC\x81";
  const std::string vs16 = "\xEF\xB8\x8F";
  const std::string zwj = "\xE2\x80\x8D";
  const std::string man = "\xF0\x9F\x91\xA8";
  const std::string woman = "\xF0\x9F\x91\xA9";
  const std::string heart = "\xE2\x9D\xA4";
  // Puts the next character in column 20, the last one. A mark that follows belongs to that
  // character, not to the one on its left, whether a wrap is pending or autowrap is off and the
  // cursor is simply held there.
  const std::string nineteen(19, 'a');
  // Each `before` ends with the character to be continued, so the joiner can only join from what
  // the snapshot carried. The last case cuts an emoji sequence after its joiner: both the stored
  // cluster and the cluster mode are needed to add the second emoji.
  const std::vector<Continuation> cases = {
      {"mark after a letter", "e", combining_acute},
      {"VS16 after a heart", heart, vs16},
      {"mark under a wrap pending at the last column", nineteen + "e", combining_acute},
      {"mark under a wrap pending at the right margin", "\x1b[?69h\x1b[1;10s" + std::string(9, 'a') + "e",
       combining_acute},
      {"mark on a character held at the edge without autowrap", "\x1b[?7l" + nineteen + "xe",
       combining_acute},
      {"VS16 on a character held at the edge without autowrap", "\x1b[?7l" + nineteen + heart, vs16},
      {"emoji after a joiner in cluster mode", "\x1b[?2027h" + man + zwj, woman},
  };
  for (const Continuation& c : cases) expect_joiner_follows(c);
}

// A host older than the edit state sends none: the joiner starts from full-width margins and
// the default modes, the rest of the screen as sent.
TEST(SnapshotContinuation, RecordFromAnOlderHostImportsAsBefore) {
  Harness host(kCols, kRows);
  // Sets cluster mode, side margins 3 to 8 and insert mode. The text takes five columns plus two
  // for the wide character, so it ends before the right margin and stays on one row.
  host.feed("\x1b[?2027h\x1b[?69h\x1b[3;8s\x1b[4hwide \xE4\xB8\xAD");
  auto screen = export_screen_snapshot(host.screen());
  ASSERT_TRUE(screen);
  // Emptied after the export, so the margins and insert mode are lost while the cells and the
  // cluster mode stay.
  screen->edit_state = {};
  auto record =
      relay::build_terminal_snapshot(*screen, 1, kCols, kRows, parser_snapshot(host.parser.parser_state()));
  ASSERT_TRUE(record);
  // Guards the test itself: under another version the import below would not exercise the older
  // form of the record.
  ASSERT_EQ(record->version, relay::kTerminalSnapshotClusterModeVersion);
  relay::Bytes bytes;
  relay::write_terminal_snapshot(*record, bytes);
  auto decoded = relay::read_terminal_snapshot(bytes);
  ASSERT_TRUE(decoded);
  auto imported = import_screen_snapshot(kCols, kRows, decoded->first.screen);
  ASSERT_TRUE(imported);
  Harness joiner(kCols, kRows);
  joiner.screen() = std::move(*imported);
  EXPECT_EQ(joiner.screen_text(), host.screen_text());
  EXPECT_TRUE(joiner.screen().grapheme_clusters);
  EXPECT_FALSE(joiner.screen().insert_mode || joiner.screen().side_margin_mode);
  EXPECT_EQ(joiner.grid().left, 0);
  // The right margin is an inclusive, zero-based column, 19 here.
  EXPECT_EQ(joiner.grid().right, kCols - 1);
  EXPECT_TRUE(screen_invariant_violations(joiner.screen()).empty());
}

}  // namespace
}  // namespace velbrin::vt
