// A user of full-screen programs presses function keys, the keypad and editing keys, uses the
// window's own chords, reads the scrollback with Shift and the page keys and types while reading
// it: the program in the pane gets the bytes a terminal sends, a chord runs its action and sends
// nothing, the page keys with Shift move through the normal screen's history (on the alternate
// screen they are the program's), and typing brings the view back to the live screen.

#include <gtest/gtest.h>

#include <vector>

#include "support/journey_names.h"

namespace {

struct Press {
  std::vector<KeySym> held;
  KeySym key;
  std::string bytes;
};

// Presses each key in turn and checks that the program has received exactly the bytes so far.
void expect_each_arrives(Journey& journey, const std::filesystem::path& record,
                         const std::vector<Press>& presses) {
  std::string expected = file_bytes(record);
  for (const Press& press : presses) {
    std::vector<KeySym> keys = press.held;
    keys.push_back(press.key);
    journey.chord(keys);
    expected += press.bytes;
    EXPECT_TRUE(eventually([&] { return file_bytes(record) == expected; }, kHangDeadline))
        << XKeysymToString(press.key) << " with " << press.held.size() << " modifiers: got "
        << escaped(file_bytes(record)) << "\nwanted " << escaped(expected);
    expected = file_bytes(record);  // one wrong key does not spoil the rest
  }
}

constexpr KeySym kShift = XK_Shift_L;
constexpr KeySym kCtrl = XK_Control_L;
constexpr KeySym kAlt = XK_Alt_L;
constexpr KeySym kSuper = XK_Super_L;

TEST(KeysJourney, NamedKeysWithEveryModifierReachTheProgramAsAnXtermSendsThem) {
  TempFolder scratch;
  const auto first = scratch.path() / "received";
  const auto second = scratch.path() / "received-application";
  // The first tab's program leaves the cursor keys alone; the second one asks for application
  // cursor keys, as full-screen programs do when they start.
  const auto shell = scratch.path() / "recording-shell";
  write_program(shell, "#!/bin/sh\nif [ -e '" + first.string() + "' ]; then printf '\\033[?1h'; out='" +
                           second.string() + "'; else out='" + first.string() +
                           "'; fi\nstty raw -echo\nexec cat >> \"$out\"\n");
  Journey journey(JourneyOptions{.shell = shell.string()});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(first); }));
  // The test server's layout has no keys past F12; a keyboard with them has.
  ASSERT_TRUE(velbrin::test_support::map_spare_keys(
      journey.display(), {XK_F13, XK_F14, XK_F15, XK_F16, XK_F17, XK_F18, XK_F19, XK_F20, XK_F21, XK_F24}));

  const std::vector<Press> presses = {
      {{}, XK_F1, "\x1bOP"},
      {{}, XK_F2, "\x1bOQ"},
      {{}, XK_F3, "\x1bOR"},
      {{}, XK_F4, "\x1bOS"},
      {{}, XK_F5, "\x1b[15~"},
      {{}, XK_F6, "\x1b[17~"},
      {{}, XK_F7, "\x1b[18~"},
      {{}, XK_F8, "\x1b[19~"},
      {{}, XK_F9, "\x1b[20~"},
      {{}, XK_F10, "\x1b[21~"},
      {{}, XK_F11, "\x1b[23~"},
      {{}, XK_F12, "\x1b[24~"},
      {{kShift}, XK_F1, "\x1b[1;2P"},
      {{kShift}, XK_F5, "\x1b[15;2~"},
      {{kAlt}, XK_F3, "\x1b[1;3R"},
      {{kAlt}, XK_F9, "\x1b[20;3~"},
      {{kAlt, kShift}, XK_F2, "\x1b[1;4Q"},
      {{kCtrl}, XK_F4, "\x1b[1;5S"},
      {{kCtrl}, XK_F10, "\x1b[21;5~"},
      {{kCtrl, kShift}, XK_F12, "\x1b[24;6~"},
      {{kCtrl, kAlt}, XK_Page_Down, "\x1b[6;7~"},
      {{kSuper}, XK_F5, "\x1b[15;9~"},
      {{kCtrl, kAlt, kShift, kSuper}, XK_F11, "\x1b[23;16~"},
      {{}, XK_F13, "\x1b[25~"},
      {{}, XK_F14, "\x1b[26~"},
      {{}, XK_F15, "\x1b[28~"},
      {{}, XK_F16, "\x1b[29~"},
      {{}, XK_F17, "\x1b[31~"},
      {{}, XK_F18, "\x1b[32~"},
      {{}, XK_F19, "\x1b[33~"},
      {{}, XK_F20, "\x1b[34~"},
      {{}, XK_F21, "\x1b[42~"},
      {{}, XK_F24, "\x1b[45~"},
      {{kShift}, XK_F13, "\x1b[25;2~"},
      {{kCtrl}, XK_F20, "\x1b[34;5~"},
      {{}, XK_Menu, "\x1b[29~"},
      {{kCtrl}, XK_Menu, "\x1b[29;5~"},
      {{}, XK_Insert, "\x1b[2~"},
      {{kCtrl}, XK_Insert, "\x1b[2;5~"},
      {{}, XK_Delete, "\x1b[3~"},
      {{kCtrl}, XK_Delete, "\x1b[3;5~"},
      {{}, XK_Home, "\x1b[H"},
      {{}, XK_End, "\x1b[F"},
      {{kCtrl, kShift}, XK_End, "\x1b[1;6F"},
      {{}, XK_Page_Up, "\x1b[5~"},
      {{}, XK_Page_Down, "\x1b[6~"},
      {{kCtrl}, XK_Page_Up, "\x1b[5;5~"},
      {{}, XK_Up, "\x1b[A"},
      {{kCtrl}, XK_Left, "\x1b[1;5D"},
      {{kCtrl, kShift}, XK_Up, "\x1b[1;6A"},
      {{kShift}, XK_Tab, "\x1b[Z"},
      {{kAlt}, XK_BackSpace, "\x1b\x7f"},
      {{}, XK_Escape, "\x1b"},
      {{kAlt}, XK_Return, "\x1b\r"},
      {{kAlt}, XK_x, "\x1bx"},
      {{kCtrl}, XK_z, "\x1a"},
      {{kCtrl}, XK_space, std::string(1, '\0')},
      {{kAlt}, XK_space, " "},
      // The keypad without Num Lock: its arrows and editing keys, and its own characters.
      {{}, XK_KP_Up, "\x1b[A"},
      {{}, XK_KP_Home, "\x1b[H"},
      {{}, XK_KP_Insert, "\x1b[2~"},
      {{}, XK_KP_Delete, "\x1b[3~"},
      {{}, XK_KP_Page_Down, "\x1b[6~"},
      {{}, XK_KP_Begin, "\x1b[E"},
      {{kCtrl}, XK_KP_Begin, "\x1b[1;5E"},
      {{}, XK_KP_Add, "+"},
      {{}, XK_KP_Multiply, "*"},
      {{}, XK_KP_Enter, "\r"},
  };
  expect_each_arrives(journey, first, presses);

  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(second); }));
  expect_each_arrives(journey, second,
                      {{{}, XK_Up, "\x1bOA"},
                       {{}, XK_Down, "\x1bOB"},
                       {{}, XK_Right, "\x1bOC"},
                       {{}, XK_Left, "\x1bOD"},
                       {{}, XK_Home, "\x1bOH"},
                       {{}, XK_End, "\x1bOF"},
                       {{}, XK_KP_Left, "\x1bOD"},
                       {{}, XK_KP_Begin, "\x1bOE"},
                       {{kShift}, XK_Up, "\x1b[1;2A"},
                       {{}, XK_F1, "\x1bOP"},
                       {{}, XK_Page_Up, "\x1b[5~"}});
}

// Shell and editor bindings on Ctrl with Alt (backward-kill-word on Ctrl+Alt+H) read ESC and
// then the control byte.
TEST(KeysJourney, CtrlWithAltSendsEscapeBeforeTheControlByte) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = velbrin::journeys::recording_shell(scratch.path(), record)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  expect_each_arrives(journey, record,
                      {{{kCtrl, kAlt}, XK_h, "\x1b\x08"},
                       {{kCtrl, kAlt}, XK_b, "\x1b\x02"},
                       {{kCtrl, kAlt, kShift}, XK_f, "\x1b\x06"},
                       {{kCtrl, kAlt}, XK_bracketright, "\x1b\x1d"},
                       {{kCtrl, kAlt}, XK_backslash, "\x1b\x1c"},
                       {{kCtrl, kAlt}, XK_space, std::string("\x1b\0", 2)},
                       {{kCtrl}, XK_h, "\x08"},
                       {{kAlt}, XK_h, "\x1bh"}});
}

// A chord of Ctrl with Alt bound to an action stays the action's: it opens a tab and the
// program in the first one receives none of it.
TEST(KeysJourney, ACtrlAltChordBoundToAnActionRunsItAndSendsNothing) {
  TempFolder scratch;
  const auto first = scratch.path() / "received";
  const auto second = scratch.path() / "received-second";
  const auto shell = scratch.path() / "recording-shell";
  write_program(shell, "#!/bin/sh\nif [ -e '" + first.string() + "' ]; then out='" + second.string() +
                           "'; else out='" + first.string() +
                           "'; fi\nstty raw -echo\nexec cat >> \"$out\"\n");
  Journey journey(JourneyOptions{
      .shell = shell.string(), .config_files = {{"config.toml", "[shortcuts]\nnew_tab = \"Ctrl+Alt+T\"\n"}}});
  ASSERT_TRUE(journey.shown());
  journey.chord({kCtrl, kAlt, XK_t});
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(first); }, kHangDeadline)) << journey.log();
  journey.idle();
  journey.type("ok");
  ASSERT_TRUE(eventually([&] { return file_bytes(first) == "ok"; }, kHangDeadline))
      << escaped(file_bytes(first));

  journey.chord({kCtrl, kAlt, XK_t});
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(second); }, kHangDeadline)) << journey.log();
  journey.idle();
  journey.type("z");
  EXPECT_TRUE(eventually([&] { return file_bytes(second) == "z"; }, kHangDeadline))
      << escaped(file_bytes(second));
  EXPECT_EQ(file_bytes(first), "ok") << escaped(file_bytes(first));
}

// The pane's rows right of the side panel, without its scroll bar and its last two rows.
Rect pane_area(const velbrin::journeys::Shot& shot) {
  return Rect{300, 80, shot.width - 330, shot.height - 210};
}
Rect side_panel_area(const velbrin::journeys::Shot& shot) { return Rect{0, 60, 300, shot.height - 120}; }

TEST(KeysJourney, AChordRunsItsActionAndSendsNothingToTheProgram) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = velbrin::journeys::recording_shell(scratch.path(), record)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  const auto before = journey.settled_shot();

  journey.chord({kCtrl, kShift, XK_b});
  EXPECT_TRUE(eventually(
      [&] { return count_changed(before, journey.shot(), side_panel_area(before)) > 2000; }, kHangDeadline))
      << "Ctrl+Shift+B changes the side panel";
  const auto toggled = journey.shot("chord-side-panel-toggled");
  journey.chord({kCtrl, kShift, XK_b});
  EXPECT_TRUE(eventually([&] { return count_changed(before, journey.shot(), side_panel_area(before)) < 200; },
                         kHangDeadline))
      << "pressed again it is back as it was";

  // The other chords that leave the keyboard with the pane; none of them is typed.
  journey.chord({kCtrl, XK_equal});
  journey.chord({kCtrl, XK_minus});
  journey.chord({kCtrl, XK_0});
  for (const KeySym arrow : {XK_Left, XK_Right, XK_Up, XK_Down}) journey.chord({kAlt, arrow});
  journey.chord({kCtrl, kShift, XK_a});
  journey.chord({kCtrl, kShift, XK_c});
  journey.type("ok");
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "ok"; }, kHangDeadline))
      << escaped(file_bytes(record)) << "\n"
      << journey.log();
  EXPECT_GT(count_changed(before, toggled, side_panel_area(before)), 2000);
}

// The window shown with a shell's tab that has printed 300 numbered lines and then a green bar.
::testing::AssertionResult fill_history(Journey& journey) {
  TempFolder scratch;
  const auto done = scratch.path() / "filled";
  if (auto shown = journey.shown(); !shown) return shown;
  if (auto opened = journey.open_tab([&] { return journey.children_named("sh") > 0; }); !opened)
    return opened;
  // A green bar after the numbers tells when the output is drawn, not only written.
  journey.type("seq 1 300; printf '\\033[48;2;0;200;0m%40s\\033[0m\\n' ''; touch " + done.string() + "\n");
  if (!eventually([&] { return std::filesystem::exists(done); }, kHangDeadline))
    return ::testing::AssertionFailure() << "the history was not printed\n" << journey.log();
  return ::testing::AssertionSuccess();
}

TEST(KeysJourney, ThePanesScrollBarTakenAtItsTopShowsTheOldestLinesAndDraggedDownTheLiveScreen) {
  Journey journey;
  ASSERT_TRUE(fill_history(journey));
  // The scroll bar lies right of the pane's native surface, over the pane's right edge.
  ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
      << journey.log();
  const Rect surface = journey.mapped_children().front();
  const Rect bar{surface.x + surface.width, surface.y, 12, surface.height};
  const velbrin::journeys::Shot live = journey.settled_shot();
  const Rect area = pane_area(live);

  // A press at the track's top centres the thumb there: the view goes back to the oldest lines.
  journey.move_pointer(bar.x + bar.width / 2, bar.y + 2);
  journey.button(1, true);
  EXPECT_TRUE(eventually([&] { return count_changed(live, journey.shot(), area) > 2000; }, kHangDeadline))
      << "the press did not scroll the view back";
  journey.shot("scroll-bar-top");
  // Dragged past the track's end, the thumb brings the live screen back.
  journey.move_pointer(bar.x + bar.width / 2, bar.y + bar.height / 2);
  journey.move_pointer(bar.x + bar.width / 2, bar.y + bar.height + 100);
  EXPECT_TRUE(eventually([&] { return count_changed(live, journey.shot(), area) == 0; }, kHangDeadline))
      << "the drag did not bring the live screen back";
  journey.button(1, false);
  journey.shot("scroll-bar-bottom");
}

TEST(KeysJourney, TypingWhileReadingTheScrollbackShowsTheLiveScreenAgain) {
  Journey journey;
  ASSERT_TRUE(fill_history(journey));
  ASSERT_TRUE(eventually(
      [&] {
        const velbrin::journeys::Shot now = journey.shot();
        return velbrin::journeys::count_near(now, Rect{300, 80, now.width - 330, now.height - 110}, 0, 200, 0,
                                             2) > 1000;
      },
      kHangDeadline))
      << "the output is drawn";
  const velbrin::journeys::Shot live = journey.settled_shot();
  journey.shot("scroll-live");

  const Rect area = pane_area(live);
  journey.move_pointer(area.x + area.width / 2, area.y + area.height / 2);
  ASSERT_TRUE(eventually(
      [&] {
        journey.button(4, true);
        journey.button(4, false);
        return count_changed(live, journey.shot(), area) > 2000;
      },
      kHangDeadline))
      << "the wheel scrolls the view back";
  journey.shot("scroll-back");

  journey.type("x");
  EXPECT_TRUE(eventually([&] { return count_changed(live, journey.shot(), area) == 0; }, kHangDeadline))
      << "the rows above the prompt are the live screen's again";
  journey.shot("scroll-typed");
}

// A pane's program that prints a red bar, 300 numbered lines and a green bar, then records what
// it reads, raw and without echo; with `alternate` all that is on the alternate screen.
std::string history_shell(const std::filesystem::path& folder, const std::filesystem::path& record,
                          bool alternate) {
  return painting_shell(folder / "history-shell",
                        std::string(alternate ? "printf '\\033[?1049h'\n" : "") +
                            "printf '\\033[48;2;200;0;0m%60s\\033[0m\\n' ''\nseq 1 300\n"
                            "printf '\\033[48;2;0;200;0m%60s\\033[0m\\n' ''\n",
                        record);
}

int red_in(const velbrin::journeys::Shot& shot, const Rect& area) {
  return velbrin::journeys::count_near(shot, area, 200, 0, 0, 2);
}
int green_in(const velbrin::journeys::Shot& shot, const Rect& area) {
  return velbrin::journeys::count_near(shot, area, 0, 200, 0, 2);
}

TEST(KeysJourney, ShiftWithThePageKeysHomeAndEndReadsTheHistoryWithoutTellingTheProgram) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = history_shell(scratch.path(), record, false)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  // The pane's rows down to the cursor's, where the green bar ends the output.
  const auto rows = [](const velbrin::journeys::Shot& shot) {
    return Rect{300, 80, shot.width - 330, shot.height - 110};
  };
  ASSERT_TRUE(
      eventually([&] { return green_in(journey.shot(), rows(journey.shot())) > 1000; }, kHangDeadline))
      << "the output is drawn\n"
      << journey.log();
  const velbrin::journeys::Shot live = journey.settled_shot();
  const Rect area = rows(live);
  EXPECT_EQ(red_in(live, area), 0) << "the red bar is in the history, out of sight";

  // A page back: the live rows are out of sight and the oldest line is not yet in it.
  journey.chord({kShift, XK_Page_Up});
  EXPECT_TRUE(eventually(
      [&] {
        const velbrin::journeys::Shot now = journey.shot();
        return count_changed(live, now, area) > 2000 && green_in(now, area) == 0 && red_in(now, area) == 0;
      },
      kHangDeadline))
      << "Shift+PageUp did not scroll a page back";
  journey.shot("scrollback-page-up");
  // The top of the history shows the red bar on the pane's first row.
  journey.chord({kShift, XK_Home});
  const Rect first_row{area.x, 70, area.width, 30};
  EXPECT_TRUE(eventually([&] { return red_in(journey.shot(), first_row) > 1000; }, kHangDeadline))
      << "Shift+Home did not go to the top of the history";
  journey.shot("scrollback-top");
  journey.chord({kShift, XK_Page_Down});
  EXPECT_TRUE(eventually([&] { return red_in(journey.shot(), area) == 0; }, kHangDeadline))
      << "Shift+PageDown did not scroll a page forward";
  journey.chord({kShift, XK_End});
  EXPECT_TRUE(eventually([&] { return count_changed(live, journey.shot(), area) == 0; }, kHangDeadline))
      << "Shift+End did not bring the live screen back";

  journey.type("k");
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "k"; }, kHangDeadline))
      << "the program received " << escaped(file_bytes(record));
}

TEST(KeysJourney, OnTheAlternateScreenShiftWithThePageKeysHomeAndEndReachesTheProgram) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = history_shell(scratch.path(), record, true)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  expect_each_arrives(journey, record,
                      {{{kShift}, XK_Page_Up, "\x1b[5;2~"},
                       {{kShift}, XK_Page_Down, "\x1b[6;2~"},
                       {{kShift}, XK_Home, "\x1b[1;2H"},
                       {{kShift}, XK_End, "\x1b[1;2F"}});
}

TEST(KeysJourney, CtrlZInAClaudeCodePaneIsTheUnitSeparator) {
  TempFolder scratch;
  const auto bin = scratch.path() / "bin";
  std::filesystem::create_directories(bin);
  const auto record = scratch.path() / "received";
  // The agent on PATH is a stand-in that keeps what it reads.
  std::filesystem::rename(velbrin::journeys::recording_shell(scratch.path(), record), bin / "claude");
  Journey journey(JourneyOptions{
      .config_files =
          {{"profiles.toml",
            "[[profile]]\nid = \"claude\"\nname = \"Claude\"\n[profile.agent]\nkind = \"claude-code\"\n"}},
      .environment = {{"PATH", search_path_with(bin)}}});
  ASSERT_TRUE(journey.shown());
  // New tab starts the first launch profile: the agent.
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  expect_each_arrives(journey, record,
                      {{{kCtrl}, XK_z, "\x1f"}, {{kCtrl}, XK_x, "\x18"}, {{}, XK_F10, "\x1b[21~"}});
}

}  // namespace
