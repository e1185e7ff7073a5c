// Dialogs and overlays over a terminal pane: each takes the keyboard while it is open (typed text
// goes into its field, never to the program behind), Escape closes it, the pane shows only dimmed
// beneath a modal one, and once it is gone the next key reaches the program.

#include <functional>

#include <gtest/gtest.h>

#include "support/focus_ring.h"
#include "support/journey_names.h"
#include "support/key_mapping.h"
#include "support/red_block.h"

namespace {

// Places in the first window (1230×600 pixels at the default interface scale).
constexpr Rect kWindow{0, 0, 1230, 600};
constexpr Rect kPaneMiddle{400, 200, 430, 200};
// The close question is asked; one local project is listed in the Projects view.
const std::map<std::string, std::string> kDeskFiles = {
    {"config.toml", "[ui]\nconfirm_on_close = true\n"},
    {"projects.toml", one_project_toml("notes", "Notes", "/tmp")}};

using velbrin::journeys::kRedBlock;
using velbrin::test_support::map_key;
using velbrin::journeys::mapping_taken;
using velbrin::journeys::red_pixels;

// Prints the red block and a line of text, then records every byte it reads, raw and without
// echo.
std::string painting_recording_shell(const std::filesystem::path& folder,
                                     const std::filesystem::path& record) {
  return velbrin::journeys::red_block_shell(folder / "painting-shell", record,
                                            "printf 'find me here find me\\r\\n'\n");
}

// Programs put first on PATH, by name.
using Programs = std::map<std::string, std::string>;

std::map<std::string, std::string> path_with(const std::filesystem::path& folder, const Programs& programs) {
  if (programs.empty()) return {};
  std::filesystem::create_directories(folder);
  for (const auto& [name, text] : programs) write_program(folder / name, text);
  return {{"PATH", search_path_with(folder)}};
}

// The desk's shell, and with `programs` a PATH that starts with them and with the same shell as
// the agent Claude Code: an agent's pane records what it receives into the same file.
JourneyOptions desk_options(const std::filesystem::path& folder, const std::filesystem::path& record,
                            std::map<std::string, std::string> config, Programs programs) {
  const std::string shell = painting_recording_shell(folder, record);
  std::map<std::string, std::string> environment;
  if (!programs.empty()) {
    programs["claude"] = file_bytes(shell);
    environment = path_with(folder / "bin", programs);
  }
  return JourneyOptions{.shell = shell, .config_files = std::move(config), .environment = environment};
}

class OverlayDesk {
 public:
  explicit OverlayDesk(std::map<std::string, std::string> config = {}, const Programs& programs = {})
      : record_(scratch_.path() / "received"),
        journey_(desk_options(scratch_.path(), record_, std::move(config), programs)) {}

  ::testing::AssertionResult ready() { return velbrin::journeys::red_block_shown(journey_, record_); }

  // After the overlay is gone: the next key is the first byte the program ever received.
  ::testing::AssertionResult next_key_arrives_first() {
    journey_.type("k");
    if (eventually([&] { return received() == "k"; }, kHangDeadline)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the program received \"" << escaped(received()) << "\"\n"
                                         << journey_.log();
  }

  std::string received() const { return file_bytes(record_); }
  Journey& journey() { return journey_; }

 private:
  velbrin::testing_support::TempFolder scratch_;
  std::filesystem::path record_;
  Journey journey_;
};

struct FieldOverlay {
  const char* name;
  std::function<void(Journey&)> open;
  Rect field;                // where it shows once open, and where what is typed into it shows
  bool modal;                // dims the whole window
  bool has_field = true;     // false: a dialog whose step has no field to type into
  int escapes_to_close = 1;  // the first Escape may only take the keyboard out of its field
  std::function<void(Journey&)> prepare = {};  // before the picture it must return to
};

void open_share_dialog_with_own_server(Journey& journey) {
  const auto desk = journey.shot();
  journey.click(700, 300, 3);  // the pane's menu
  // Below the pane, where only the menu draws: the pane's surface going away is not the menu.
  const auto menu = shown_at(journey, desk, 790, 586);
  journey.click(790, 570);  // "Share current session"
  shown_at(journey, menu, 600, 290);
  journey.click(600, 290);  // "Use another server"
}

void click_settled(Journey& journey, int x, int y) {
  journey.click(x, y);
  journey.settled_shot();
}

// Runs a command of the palette by its name.
void from_palette(Journey& journey, const std::string& command) {
  const auto desk = journey.shot();
  journey.chord({XK_Control_L, XK_Shift_L, XK_p});
  shown_at(journey, desk, 614, 109);
  journey.type(command);
  journey.settled_shot();
  journey.tap(XK_Return);
}

// The side panel lies right of the view strip.
constexpr int kStrip = velbrin::journeys::kViewStripWidth;

// Starts Claude Code in the project from the Projects panel and shows its card in the Agent Dock.
void show_an_agents_card(Journey& journey) {
  click_settled(journey, kStrip + 218, 205);  // the project row's agent chooser
  const auto one_tab = journey.shot();
  journey.click(kStrip + 56, 236);  // Claude
  const Rect second_tab{460, 36, 130, 30};
  ASSERT_TRUE(drawn_in(journey, one_tab, second_tab, 100)) << "the agent's tab did not open";
  click_settled(journey, velbrin::journeys::kViewButtonX, velbrin::journeys::kAgentDockButtonY);
}

// Lists one distribution, as wsl.exe does: UTF-16 text.
const Programs kWsl = {
    {"wsl.exe", "#!/bin/sh\nprintf 'U\\000b\\000u\\000n\\000t\\000u\\000\\r\\000\\n\\000'\n"}};

// One local project, the last started with Claude Code, for the Projects panel and the launcher.
const std::map<std::string, std::string> kProjectFiles = notes_last_started_with("claude");

// Letters, Space, Backspace, Tab, Enter and Shift+Enter typed into each overlay's field (or into
// the dialog, on a step without one) stay out of the program behind it, which records every byte.
TEST(OverlaysJourney, AnOpenOverlayTakesWhatIsTypedAndTheKeyAfterItClosesReachesTheProgram) {
  const std::vector<FieldOverlay> overlays = {
      {"command palette by its chord",
       [](Journey& j) {
         j.chord({XK_Control_L, XK_Shift_L, XK_p});
       },
       {245, 99, 740, 20},
       true},
      {"command palette from the title bar", [](Journey& j) { j.click(614, 16); }, {245, 99, 740, 20}, true},
      {"find bar",
       [](Journey& j) {
         j.chord({XK_Control_L, XK_f});
       },
       {842, 94, 210, 24},
       false},
      {"settings search",
       [](Journey& j) {
         j.chord({XK_Control_L, XK_comma});
       },
       {68, 66, 250, 20},
       true},
      {"share dialog", open_share_dialog_with_own_server, {268, 334, 690, 22}, true},
      {"join dialog",
       [](Journey& j) {
         from_palette(j, "Join Live");
         j.settled_shot();
         j.click(588, 258);  // the invite
       },
       {214, 242, 746, 32},
       true},
      {"project editor",
       [](Journey& j) {
         j.click(kStrip + 232, 110);
         j.settled_shot();
         click_settled(j, 700, 274);  // "Local": the editor opens with the keyboard in its name
       },
       {322, 250, 585, 26},
       true},
      {"SSH host editor",
       [](Journey& j) {
         click_settled(j, kStrip + 264, 110);  // the editor opens with the keyboard in its name
       },
       {322, 207, 585, 26},
       true},
      {"launch options",
       [](Journey& j) {
         from_launcher(j, 279, 121);  // the gear of the project's row
         j.settled_shot();
         j.click(673, 400);  // the session's name
       },
       {476, 387, 395, 27},
       true},
      // Right of the side panel, which the launcher turned to the Agent Dock.
      {"local folder picker",
       [](Journey& j) { from_launcher(j, kLocalFolderRowX, kLocalFolderRowY); },
       {350, 200, 515, 26},
       true},
      {"Open a WSL Folder", [](Journey& j) { from_launcher(j, 90, 178); }, {350, 180, 636, 240}, true, false},
      {"provider editor",
       [](Journey& j) {
         j.chord({XK_Control_L, XK_comma});
         j.settled_shot();
         click_settled(j, 97, 185);   // "Providers"
         click_settled(j, 424, 230);  // "+ Add Provider"
         j.click(667, 141);           // its name
       },
       {440, 127, 455, 28},
       true,
       true,
       2},  // the editor, then the settings under it
      {"scheduled input",
       [](Journey& j) {
         click_settled(j, kStrip + 257, 153);  // the card's session menu
         j.click(388, 169);                    // "Schedule input…"
       },
       {40, 281, 678, 110},  // its text starts selected: typing replaces it
       true,
       true,
       1,  // the editor: the session menu closed when it opened the editor
       show_an_agents_card},
  };
  for (const FieldOverlay& overlay : overlays) {
    SCOPED_TRACE(overlay.name);
    OverlayDesk desk(kProjectFiles, kWsl);
    ASSERT_TRUE(desk.ready());
    Journey& journey = desk.journey();
    if (overlay.prepare) overlay.prepare(journey);
    const auto before = journey.settled_shot();

    overlay.open(journey);
    ASSERT_TRUE(drawn_in(journey, before, overlay.field, 100)) << "the overlay did not open";
    const auto opened = journey.settled_shot();
    journey.shot(std::string("overlay-") + overlay.name);
    // Text no palette row matches: "zq" matched the live session's row whenever the random name of
    // the test's folder held a z and then a q, and the Enter below then ran that row.
    journey.type("z%");
    if (overlay.has_field) {
      EXPECT_TRUE(drawn_in(journey, opened, overlay.field, 30)) << "the typed text did not show in the field";
    }
    if (overlay.modal) {
      EXPECT_EQ(red_pixels(journey, kWindow), 0) << "the pane shows undimmed through the overlay";
    }
    for (const KeySym key : {XK_space, XK_BackSpace, XK_Return}) journey.tap(key);
    journey.chord({XK_Shift_L, XK_Return});
    // Tab may take the keyboard to a button, which Enter would press: last, before Escape.
    journey.tap(XK_Tab);
    journey.settled_shot();
    journey.shot(std::string("overlay-typed-") + overlay.name);

    for (int i = 0; i < overlay.escapes_to_close; ++i) {
      journey.tap(XK_Escape);
      journey.settled_shot();
    }
    EXPECT_TRUE(eventually(
        [&] {
          const auto now = journey.shot();
          return count_changed(before, now, overlay.field) < 20 && red_pixels(journey, kRedBlock) > 10000;
        },
        kHangDeadline))
        << "Escape did not close the overlay";
    EXPECT_TRUE(desk.next_key_arrives_first());
  }
}

// "Schedule input…" in an agent's session menu opens the editor in place of the menu: once the
// editor closes, the window shows what it showed before the menu opened.
TEST(OverlaysJourney, TheSessionMenuClosesWhenItOpensTheScheduleEditor) {
  OverlayDesk desk(kProjectFiles, kWsl);  // with programs, the stand-in Claude Code is on PATH
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey();
  show_an_agents_card(journey);
  const Rect menu{400, 175, 200, 35};  // "No common prompts", under the menu's first row
  const Rect editor_field{40, 281, 678, 110};
  const auto before = journey.settled_shot();

  journey.click(kStrip + 257, 153);  // the card's session menu
  ASSERT_TRUE(drawn_in(journey, before, menu, 100)) << "the session menu did not open";
  const auto with_menu = journey.settled_shot();
  journey.click(388, 169);  // "Schedule input…"
  ASSERT_TRUE(drawn_in(journey, with_menu, editor_field, 100)) << "the editor did not open";
  journey.settled_shot();
  journey.shot("session-menu-editor");

  journey.tap(XK_Escape);
  EXPECT_TRUE(gone_from(journey, before, editor_field, 20)) << "Escape did not close the editor";
  journey.settled_shot();
  journey.shot("session-menu-after-editor");
  EXPECT_LT(count_changed(before, journey.shot(), menu), 20) << "the session menu came back";
  EXPECT_TRUE(desk.next_key_arrives_first());
}

TEST(OverlaysJourney, EnterAndShiftEnterInTheFindBarStepThroughTheMatchesAndNeverReachTheProgram) {
  OverlayDesk desk;
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey();
  const Rect field{842, 94, 210, 24};
  const Rect counter{1068, 96, 60, 20};  // "1 of 2": the shell printed "find" twice
  const auto before = journey.shot();
  journey.chord({XK_Control_L, XK_f});
  ASSERT_TRUE(drawn_in(journey, before, field, 100)) << "the find bar did not open";
  const auto empty = journey.settled_shot();
  journey.type("find");
  ASSERT_TRUE(drawn_in(journey, empty, counter, 20)) << "the matches are not counted";
  const auto first = journey.settled_shot();
  journey.shot("find-first-match");

  journey.tap(XK_Return);
  ASSERT_TRUE(drawn_in(journey, first, counter, 5)) << "Enter did not go to the next match";
  const auto second = journey.settled_shot();
  journey.shot("find-second-match");
  journey.chord({XK_Shift_L, XK_Return});
  EXPECT_TRUE(gone_from(journey, first, counter, 1)) << "Shift+Enter did not go back to the first match";
  journey.tap(XK_Return);
  EXPECT_TRUE(gone_from(journey, second, counter, 1));
  journey.tap(XK_Return);
  EXPECT_TRUE(gone_from(journey, first, counter, 1))
      << "Enter after the last match did not come round to the first";

  journey.tap(XK_Escape);
  ASSERT_TRUE(gone_from(journey, before, field, 20)) << "Escape did not close the find bar";
  EXPECT_TRUE(desk.next_key_arrives_first());
}

// A command typed at a real shell's prompt and not yet run stays there, whole, while the find bar
// takes Enter and Shift+Enter; Enter in the pane runs it later.
TEST(OverlaysJourney, EnterInTheFindBarNeverRunsTheCommandWaitingAtThePrompt) {
  velbrin::testing_support::TempFolder scratch;
  const auto ran = scratch.path() / "ran";
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") > 0; }));
  journey.type("echo DANGER >> " + ran.string());
  const Rect field{842, 94, 210, 24};
  const auto before = journey.settled_shot();
  journey.chord({XK_Control_L, XK_f});
  ASSERT_TRUE(drawn_in(journey, before, field, 100)) << "the find bar did not open";
  journey.type("DANGER");
  journey.settled_shot();
  journey.tap(XK_Return);
  journey.chord({XK_Shift_L, XK_Return});
  journey.tap(XK_Escape);
  ASSERT_TRUE(gone_from(journey, before, field, 20)) << "Escape did not close the find bar";

  // Had Enter reached the shell, the command would have run alone and " again" would be a
  // command of its own.
  journey.type(" again\n");
  EXPECT_TRUE(eventually([&] { return file_bytes(ran) == "DANGER again\n"; }, kHangDeadline))
      << "the shell wrote \"" << escaped(file_bytes(ran)) << "\"";
}

TEST(OverlaysJourney, EnterInThePaletteRunsTheChosenEntryOnlyThere) {
  OverlayDesk desk;
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey();
  const Rect settings_search{68, 66, 250, 20};
  ASSERT_TRUE(journey.on_native_surface());
  // Settled, so that the desk's first frames are not taken for the settings.
  const Shot before = journey.settled_shot();

  journey.chord({XK_Control_L, XK_Shift_L, XK_p});
  ASSERT_TRUE(eventually([&] { return red_pixels(journey, kRedBlock) == 0; }, kHangDeadline))
      << journey.log();
  journey.type("Settings\n");
  // The settings open with their search field focused: what is typed next searches.
  ASSERT_TRUE(drawn_in(journey, before, settings_search, 100)) << "Enter did not open the settings";
  const Shot settings = journey.settled_shot();
  journey.type("font");
  EXPECT_TRUE(drawn_in(journey, settings, settings_search, 30));
  journey.shot("palette-opened-settings");
  EXPECT_TRUE(journey.mapped_children().empty()) << "the surface lies over the settings";

  journey.tap(XK_Escape);
  ASSERT_TRUE(eventually([&] { return red_pixels(journey, kRedBlock) > 10000; }, kHangDeadline))
      << "the settings stayed open";
  EXPECT_EQ(desk.received(), "") << "keys typed into the palette or the settings reached the program";
  // The palette handed the pane over to the settings without the surface's hide running out, so
  // the surface was not given up: the pane is back on it.
  EXPECT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
      << "the native surface was given up\n"
      << journey.log();
}

// The settings hold the keys while they are open: the palette's chord opens no palette behind
// them, what is typed next still searches the settings, and Escape closes the settings.
TEST(OverlaysJourney, ThePaletteChordOverTheSettingsOpensNothingBehindThemAndEscapeClosesThem) {
  OverlayDesk desk;
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey();
  const Rect settings_search{68, 66, 250, 20};
  const Rect palette_field{245, 99, 740, 20};
  const Shot before = journey.settled_shot();

  journey.chord({XK_Control_L, XK_comma});
  ASSERT_TRUE(drawn_in(journey, before, settings_search, 100)) << "the settings did not open";
  const Shot settings = journey.settled_shot();
  journey.chord({XK_Control_L, XK_Shift_L, XK_p});
  journey.type("font");
  EXPECT_TRUE(drawn_in(journey, settings, settings_search, 30))
      << "what was typed after the palette's chord did not search the settings";
  journey.settled_shot();
  journey.shot("palette-chord-over-settings");

  journey.tap(XK_Escape);
  ASSERT_TRUE(eventually([&] { return red_pixels(journey, kRedBlock) > 10000; }, kHangDeadline))
      << "Escape did not close the settings";
  const Shot desk_again = journey.settled_shot();
  journey.shot("palette-chord-settings-closed");
  EXPECT_LT(count_changed(before, desk_again, palette_field), 200) << "a palette shows";

  // With the settings gone the chord opens the palette, and Escape closes it.
  journey.chord({XK_Control_L, XK_Shift_L, XK_p});
  EXPECT_TRUE(drawn_in(journey, desk_again, palette_field, 2000))
      << "the palette did not open once the settings were closed";
  journey.tap(XK_Escape);
  EXPECT_TRUE(gone_from(journey, desk_again, palette_field, 200)) << "Escape did not close the palette";
  EXPECT_EQ(desk.received(), "") << "keys typed into the settings reached the program";
}

TEST(OverlaysJourney, CancelInTheShareDialogClosesItAndTheNextKeyReachesTheProgram) {
  OverlayDesk desk;
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey();
  const Rect share_field{268, 334, 690, 22};
  const auto before = journey.shot();
  open_share_dialog_with_own_server(journey);
  ASSERT_TRUE(drawn_in(journey, before, share_field, 100)) << "the share dialog did not open";
  journey.settled_shot();
  journey.shot("share-dialog-before-cancel");

  journey.click(792, 489);  // "Cancel"
  EXPECT_TRUE(eventually([&] { return red_pixels(journey, kRedBlock) > 10000; }, kHangDeadline))
      << "Cancel did not close the share dialog";
  journey.shot("share-dialog-cancelled");
  EXPECT_TRUE(desk.next_key_arrives_first());
}

struct EscapeOverlay {
  const char* name;
  std::function<void(Journey&)> prepare;  // before the picture it must return to
  std::function<void(Journey&)> open;
  Rect probe;  // where it shows
};

void show_side_view(Journey& journey, int y) {
  journey.click(velbrin::journeys::kViewButtonX, y);
  journey.settled_shot();
}

// Nothing to prepare: the side panel shows the Projects view at first.
void projects_view_as_opened(Journey&) {}

// The shortcuts card, the launcher menu and the dialogs the Projects view opens.
std::vector<EscapeOverlay> window_overlays() {
  return {
      {"keyboard shortcuts overlay", projects_view_as_opened, [](Journey& j) { j.click(1208, 585); },
       kPaneMiddle},
      {"launcher menu",
       [](Journey& j) { show_side_view(j, velbrin::journeys::kAgentDockButtonY); },
       [](Journey& j) { j.click(kStrip + 248, 105); },  // "+ New ▾" in the "Agents" header
       {kStrip + 30, 150, 250, 200}},
      {"add-project chooser", projects_view_as_opened, [](Journey& j) { j.click(kStrip + 232, 110); },
       kPaneMiddle},
      {"project editor", projects_view_as_opened,
       [](Journey& j) {
         j.click(kStrip + 232, 110);
         j.settled_shot();
         j.click(700, 274);  // "Local"
       },
       kPaneMiddle},
      {"SSH host editor", projects_view_as_opened, [](Journey& j) { j.click(kStrip + 264, 110); },
       kPaneMiddle},
      {"session history dialog", projects_view_as_opened, [](Journey& j) { j.click(kStrip + 186, 199); },
       kPaneMiddle},
  };
}

TEST(OverlaysJourney, EscapeClosesEachDialogAndOverlayWithoutReachingTheProgram) {
  std::vector<EscapeOverlay> overlays = window_overlays();
  overlays.push_back(
      {"close confirmation", projects_view_as_opened, [](Journey& j) { j.click(1205, 16); }, kPaneMiddle});
  for (const EscapeOverlay& overlay : overlays) {
    SCOPED_TRACE(overlay.name);
    OverlayDesk desk(kDeskFiles);
    ASSERT_TRUE(desk.ready());
    Journey& journey = desk.journey();
    overlay.prepare(journey);
    const auto before = journey.shot();

    overlay.open(journey);
    ASSERT_TRUE(drawn_in(journey, before, overlay.probe, 1000)) << "the overlay did not open";
    journey.settled_shot();
    journey.shot(std::string("escape-") + overlay.name);
    journey.type("zq");

    journey.tap(XK_Escape);
    EXPECT_TRUE(gone_from(journey, before, overlay.probe, 1)) << "Escape did not close it";
    EXPECT_TRUE(journey.running());
    EXPECT_TRUE(desk.next_key_arrives_first());
  }
}

// Letters, Enter, Tab and Escape typed into each dialog and menu in turn stay away from the
// program behind it, which records every byte: Escape closes the dialog (or, in a field, first
// leaves it) and the key after it is the program's first. Enter before Tab: once Tab has taken the
// keyboard to a button, Enter would press it.
TEST(OverlaysJourney, NoKeyTypedIntoADialogOrMenuReachesTheProgram) {
  std::vector<EscapeOverlay> overlays = window_overlays();
  overlays.push_back({"Agent Bridge dialog", projects_view_as_opened,
                      [](Journey& j) { from_palette(j, "Test Agent Bridge"); }, kPaneMiddle});
  overlays.push_back({"SSH host picker", projects_view_as_opened,
                      [](Journey& j) { from_launcher(j, 95, 199); }, kPaneMiddle});
  for (const EscapeOverlay& overlay : overlays) {
    SCOPED_TRACE(overlay.name);
    OverlayDesk desk(kDeskFiles);
    ASSERT_TRUE(desk.ready());
    Journey& journey = desk.journey();
    overlay.prepare(journey);
    const auto before = journey.settled_shot();

    overlay.open(journey);
    ASSERT_TRUE(drawn_in(journey, before, overlay.probe, 1000)) << "it did not open";
    journey.settled_shot();
    journey.type("zq");
    journey.tap(XK_Return);
    journey.tap(XK_Tab);
    journey.settled_shot();
    journey.shot(std::string("held-keys-") + overlay.name);
    EXPECT_GT(count_changed(before, journey.shot(), overlay.probe), 1000) << "a key closed it";

    // One Escape, or two when the first only takes the keyboard out of a field.
    const auto closed = [&] { return count_changed(before, journey.settled_shot(), overlay.probe) < 20; };
    journey.tap(XK_Escape);
    if (!closed()) journey.tap(XK_Escape);
    EXPECT_TRUE(eventually(closed, kHangDeadline)) << "Escape did not close it";
    EXPECT_EQ(desk.received(), "") << "keys typed into it reached the program";
    EXPECT_TRUE(desk.next_key_arrives_first());
  }
}

// The Escape key (X keycode 9) stays Escape when the layout puts another symbol there: it still
// sends ESC to the program and still closes an overlay.
TEST(OverlaysJourney, TheEscapeKeyStaysEscapeWhenTheLayoutMapsSomethingElseThere) {
  constexpr KeyCode kEscapeKeycode = 9;
  OverlayDesk desk(kDeskFiles);
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey();
  Display* display = journey.display();
  const KeyCode k_key = XKeysymToKeycode(display, XK_k);
  map_key(display, kEscapeKeycode, XK_q);
  map_key(display, k_key, XK_x);
  // The program has taken the new mapping once the k key types x.
  ASSERT_TRUE(mapping_taken(journey, k_key, 'x', [&] { return desk.received(); }));

  const std::size_t before_escape = desk.received().size();
  journey.tap_keycode(kEscapeKeycode);
  EXPECT_TRUE(eventually([&] { return desk.received().size() > before_escape; }, kHangDeadline));
  EXPECT_EQ(desk.received().substr(before_escape), "\x1b");

  const auto before = journey.shot();
  journey.click(1208, 585);  // the keyboard shortcuts overlay
  ASSERT_TRUE(drawn_in(journey, before, kPaneMiddle, 1000));
  journey.settled_shot();
  journey.tap_keycode(kEscapeKeycode);
  EXPECT_TRUE(gone_from(journey, before, kPaneMiddle, 1)) << "the Escape key did not close the overlay";
  EXPECT_EQ(desk.received().substr(before_escape), "\x1b") << "a key reached the program behind the overlay";
}

TEST(OverlaysJourney, EnterConfirmsTheCloseQuestion) {
  OverlayDesk desk(kDeskFiles);
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey();
  const auto before = journey.shot();
  journey.click(1205, 16);
  ASSERT_TRUE(drawn_in(journey, before, kPaneMiddle, 1000));
  journey.settled_shot();
  journey.tap(XK_Return);
  // Closing stops the sessions: the shell is interrupted (Ctrl+C) rather than handed the Enter.
  EXPECT_TRUE(eventually([&] { return desk.received().find('\x03') != std::string::npos; }, kHangDeadline))
      << "Enter did not start the close: \"" << escaped(desk.received()) << "\"";
  EXPECT_EQ(desk.received().find('\r'), std::string::npos) << "Enter reached the program";
}

// Tab puts a ring on the close question's "Cancel" and Space there keeps the window and its
// program; Shift+Tab from no ring reaches "Close Velbrin", and Space there starts the close.
TEST(OverlaysJourney, SpacePressesTheCloseQuestionsButtonThatTabMarked) {
  OverlayDesk desk(kDeskFiles);
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey();
  const auto before = journey.shot();
  // The question's card, centred in the window.
  const Rect card{kWindow.width / 2 - 240, kWindow.height / 2 - 90, 480, 180};
  const auto ask = [&] {
    journey.click(1205, 16);
    EXPECT_TRUE(drawn_in(journey, before, kPaneMiddle, 1000)) << "no question";
    return journey.settled_shot();
  };
  const auto ringed = [&](const Shot& asked, const Rect& marked) {
    return eventually(
        [&] {
          return velbrin::journeys::focus_ring_pixels(journey.shot(), marked) >
                 velbrin::journeys::focus_ring_pixels(asked, marked) + 100;
        },
        kHangDeadline);
  };

  Shot asked = ask();
  std::optional<velbrin::journeys::QuestionButtons> buttons =
      velbrin::journeys::question_buttons(asked, card);
  ASSERT_TRUE(buttons) << "no filled button in the question";
  journey.tap(XK_Tab);
  EXPECT_TRUE(ringed(asked, buttons->cancel)) << "Tab put no ring around \"Cancel\"";
  journey.shot("close-question-cancel-ringed");
  journey.tap(XK_space);
  EXPECT_TRUE(gone_from(journey, before, kPaneMiddle, 1)) << "Space on Cancel kept the question";
  EXPECT_TRUE(journey.running());
  EXPECT_TRUE(desk.next_key_arrives_first());

  asked = ask();
  journey.chord({XK_Shift_L, XK_Tab});
  EXPECT_TRUE(ringed(asked, buttons->confirm)) << "Shift+Tab put no ring around \"Close Velbrin\"";
  journey.tap(XK_space);
  // Closing stops the sessions: the shell is interrupted (Ctrl+C) rather than handed the Space.
  EXPECT_TRUE(eventually([&] { return desk.received().find('\x03') != std::string::npos; }, kHangDeadline))
      << "Space did not start the close: \"" << escaped(desk.received()) << "\"";
  EXPECT_EQ(desk.received().find(' '), std::string::npos) << "Space reached the program";
}

}  // namespace
