// A user adds an SSH host from the Projects panel: the keyboard is in the name field as soon as
// the editor opens, and a host that ssh would read as one of its options is refused under its
// field, in the error colour, until it is mended. Tab reaches every control of the editor, the
// one that has the keyboard wears a ring, and Space or Enter presses it. The aliases of
// ~/.ssh/config are offered also when the file holds what cannot be read.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/focus_ring.h"
#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

// Places in the first window at the default size.
constexpr int kAddHostX = 316, kAddHostY = 110;  // "+H" in the Projects panel's header
constexpr Rect kCard{300, 90, 630, 420};         // where the editor's card lies
// The name field and the line under it that asks for a name: the card keeps its place whether
// the line shows or not.
constexpr Rect kNameField{322, 190, 585, 50};
// The mode buttons, with room for a ring around each; in manual mode the host name.
constexpr Rect kSshConfigButton{318, 249, 110, 30};
constexpr Rect kManualButton{431, 249, 73, 30};
constexpr int kManualX = 466, kManualY = 264;
constexpr int kHostnameX = 615, kHostnameY = 284;
// Inside the alias list's field, within the ring it wears while it has the keyboard.
constexpr Rect kAliasField{326, 307, 560, 26};

// Letters in the field's light text colour, which neither its placeholder nor the muted line
// under it is drawn in.
int typed_pixels(const Shot& shot) { return count_near(shot, kNameField, 235, 235, 237, 30); }

// The port field in SSH config mode, once the name is typed.
constexpr Rect kPortField{322, 376, 585, 32};
int port_pixels(const Shot& shot) { return count_near(shot, kPortField, 235, 235, 237, 30); }

int error_pixels(const Shot& shot) {
  const Rgb error = velbrin::journeys::rgb_of(velbrin::theme::default_theme_colors().color(ThemeSlot::error));
  return count_near(shot, kCard, static_cast<unsigned char>(error.r), static_cast<unsigned char>(error.g),
                    static_cast<unsigned char>(error.b), 40);
}

int colour_pixels(const Shot& shot, const Rect& area, const Rgb& colour) {
  return count_near(shot, area, static_cast<unsigned char>(colour.r), static_cast<unsigned char>(colour.g),
                    static_cast<unsigned char>(colour.b), 30);
}

// The ring around a control with the keyboard focus is drawn in the theme's focus colour.
using velbrin::journeys::focus_ring_pixels;

// Space on the alias list, which has the keyboard, opens it; false when no popup came.
bool open_alias_list(Journey& journey) {
  const int popups = velbrin::journeys::open_popups(journey.display());
  journey.tap(XK_space);
  return eventually([&] { return velbrin::journeys::open_popups(journey.display()) > popups; },
                    kHangDeadline);
}

// Opens the Projects panel, then the editor from its "+H"; false when either did not open.
bool open_editor(Journey& journey) {
  if (!open_projects_panel(journey)) return false;
  const Shot before = journey.settled_shot();
  const auto editor_open = [&] { return count_changed(before, journey.shot(), kCard) > 5000; };
  // Clicked at least once: a shot taken while the window still changes is no open editor.
  for (int attempt = 0; attempt < 3; ++attempt) {
    journey.click(kAddHostX, kAddHostY);
    journey.settled_shot();
    if (editor_open()) return true;
  }
  return false;
}

TEST(SshHostEditorJourney, TheNameFieldHasTheKeysAndAHostStartingWithAHyphenIsRefusedUnderIt) {
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(open_editor(journey)) << "the SSH host editor did not open\n" << journey.log();
  const Shot opened = journey.settled_shot();
  journey.shot("ssh-host-editor-open");
  const int untyped = typed_pixels(opened);  // the caret, at most

  // Typed at once, without a click: the name field has the keyboard.
  journey.type("Build box");
  EXPECT_TRUE(eventually([&] { return typed_pixels(journey.shot()) > untyped + 60; }, kHangDeadline))
      << "the typed name does not show in the name field";
  journey.shot("ssh-host-editor-named");
  EXPECT_EQ(error_pixels(journey.shot()), 0) << "an error shows before anything wrong was typed";

  // A host that begins with "-" is said to be wrong under its field.
  journey.click(kManualX, kManualY);
  journey.settled_shot();
  journey.click(kHostnameX, kHostnameY);
  journey.type("-oProxyCommand=x");
  EXPECT_TRUE(eventually([&] { return error_pixels(journey.shot()) > 40; }, kHangDeadline))
      << "no reason in the error colour under the hostname";
  journey.shot("ssh-host-editor-hyphen");

  // Mended, the reason goes.
  journey.chord({XK_Control_L, XK_a});
  journey.type("box.example");
  EXPECT_TRUE(eventually([&] { return error_pixels(journey.shot()) == 0; }, kHangDeadline))
      << "the reason stays after the host was mended";
  journey.shot("ssh-host-editor-mended");
}

TEST(SshHostEditorJourney, TabMovesThroughEveryControlAndStaysInTheEditor) {
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(open_editor(journey)) << "the SSH host editor did not open\n" << journey.log();
  journey.type("Build box");
  ASSERT_TRUE(eventually([&] { return typed_pixels(journey.shot()) > 60; }, kHangDeadline))
      << "the name is not typed";

  // The two mode buttons and the alias list, then the port field, where a letter is refused
  // under the field.
  for (int control = 0; control < 4; ++control) journey.tap(XK_Tab);
  journey.type("x");
  EXPECT_TRUE(eventually([&] { return error_pixels(journey.shot()) > 40; }, kHangDeadline))
      << "the letter did not reach the port field";
  journey.shot("ssh-host-editor-tabbed");

  // On past "Cancel" (the two buttons the form cannot use yet are passed over) Tab comes round to
  // the name, never to the pane behind the dialog: what is typed next lands after the name, and
  // the port keeps its one letter.
  const Shot tabbed = journey.settled_shot();
  journey.tap(XK_Tab);
  journey.tap(XK_Tab);
  journey.tap(XK_End);  // the toolkit selects a field's text when an active window tabs into it
  journey.type("WWW");
  EXPECT_TRUE(
      eventually([&] { return typed_pixels(journey.shot()) > typed_pixels(tabbed) + 40; }, kHangDeadline))
      << "Tab did not come round to the name field";
  journey.shot("ssh-host-editor-round");
  EXPECT_LT(std::abs(port_pixels(journey.settled_shot()) - port_pixels(tabbed)), 40)
      << "the letters went into the port field (its caret may come and go)";
}

TEST(SshHostEditorJourney, TheFocusedControlWearsARingAndSpaceOrEnterPressesIt) {
  JourneyOptions options;
  options.before_start = [](const std::filesystem::path& home) {
    std::filesystem::create_directories(home / ".ssh");
    std::ofstream(home / ".ssh" / "config") << "Host buildbox\n  HostName build.example\n";
  };
  Journey journey(options);
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(open_editor(journey)) << "the SSH host editor did not open\n" << journey.log();
  journey.type("Build box");
  ASSERT_TRUE(eventually([&] { return typed_pixels(journey.shot()) > 60; }, kHangDeadline))
      << "the name is not typed";
  const Shot named = journey.settled_shot();

  journey.tap(XK_Tab);
  EXPECT_TRUE(eventually(
      [&] {
        return focus_ring_pixels(journey.shot(), kSshConfigButton) >
               focus_ring_pixels(named, kSshConfigButton) + 150;
      },
      kHangDeadline))
      << "no ring around \"SSH config\"";
  journey.shot("ssh-host-editor-ring");
  journey.tap(XK_Tab);
  EXPECT_TRUE(eventually(
      [&] {
        const Shot now = journey.shot();
        return focus_ring_pixels(now, kManualButton) > focus_ring_pixels(named, kManualButton) + 100 &&
               focus_ring_pixels(now, kSshConfigButton) < focus_ring_pixels(named, kSshConfigButton) + 40;
      },
      kHangDeadline))
      << "the ring did not move on to \"Manual\"";

  // Space presses "Manual": its fields show.
  journey.tap(XK_space);
  std::string card;
  EXPECT_TRUE(comes_to_say(journey, kCard, {"Hostname"}, card))
      << "Space did not choose Manual; the card reads:\n"
      << card;
  journey.shot("ssh-host-editor-manual-by-key");

  // Shift+Tab goes back to "SSH config", and Enter presses it.
  journey.chord({XK_Shift_L, XK_Tab});
  journey.tap(XK_Return);
  EXPECT_TRUE(comes_to_say(journey, kCard, {"SSH config alias"}, card))
      << "Enter did not choose SSH config; the card reads:\n"
      << card;

  // The alias list opens from the keyboard, and its choice is made there.
  journey.tap(XK_Tab);
  journey.tap(XK_Tab);
  ASSERT_TRUE(open_alias_list(journey)) << "Space did not open the alias list";
  journey.tap(XK_Down);
  journey.tap(XK_Return);
  EXPECT_TRUE(comes_to_say(journey, kCard, {"buildbox"}, card))
      << "the alias chosen by key is not shown; the card reads:\n"
      << card;
  journey.shot("ssh-host-editor-alias-by-key");

  // Enter on "Cancel" (past the port and "Test connection", which the chosen alias enabled) closes
  // the editor.
  for (int control = 0; control < 3; ++control) journey.tap(XK_Tab);
  journey.tap(XK_Return);
  EXPECT_TRUE(
      eventually([&] { return !says(read_text(journey.shot(), kCard), "Add SSH host"); }, kHangDeadline))
      << "Enter on Cancel did not close the editor";
}

// A configuration that includes itself and holds a line of 100 KB still offers the aliases
// around them, and the program's log says what it left out.
TEST(SshHostEditorJourney, TheAliasesAroundWhatCannotBeReadAreOfferedAndTheLogSaysWhy) {
  JourneyOptions options;
  options.before_start = [](const std::filesystem::path& home) {
    std::filesystem::create_directories(home / ".ssh");
    std::ofstream(home / ".ssh" / "config")
        << "Host buildbox\n  HostName build.example\nInclude config\n  User " << std::string(100 * 1024, 'x')
        << "\nHost lastbox\n";
  };
  Journey journey(options);
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(open_editor(journey)) << "the SSH host editor did not open\n" << journey.log();
  journey.type("Last box");
  ASSERT_TRUE(eventually([&] { return typed_pixels(journey.shot()) > 60; }, kHangDeadline))
      << "the name is not typed";

  // Past the two mode buttons to the alias list, whose second alias is the one after both.
  for (int control = 0; control < 3; ++control) journey.tap(XK_Tab);
  ASSERT_TRUE(open_alias_list(journey)) << "Space did not open the alias list";
  journey.tap(XK_Down);
  journey.tap(XK_Down);
  journey.tap(XK_Return);
  std::string field;
  EXPECT_TRUE(comes_to_say(journey, kAliasField, {"lastbox"}, field))
      << "the alias after them is not offered; the field reads:\n"
      << field;
  journey.shot("ssh-host-editor-alias-after-bad-lines");
  const std::string config = (journey.home() / ".ssh" / "config").string();
  EXPECT_TRUE(eventually(
      [&] {
        const std::string log = journey.log();
        return log.find("SSH configuration: " + config + " line 3: Include config is left out: " + config +
                        " would include itself") != std::string::npos &&
               log.find("SSH configuration: " + config +
                        " line 4 is left out: it is longer than 16384 bytes") != std::string::npos;
      },
      kHangDeadline))
      << "the log does not say what was left out:\n"
      << journey.log();
}

// The tip of "+H" runs on over the terminal pane beside the panel: it shows whole, above the
// pane, not cut off where the pane begins.
TEST(SshHostEditorJourney, TheAddSshHostTipShowsWholeOverTheTerminalPane) {
  velbrin::testing_support::TempFolder scratch;
  const std::filesystem::path record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = velbrin::journeys::recording_shell(scratch.path(), record)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  ASSERT_TRUE(open_projects_panel(journey)) << "the Projects panel did not open\n" << journey.log();
  const Rect tip{274, 134, 86, 14};  // inside the tip under "+H", across the panel's edge into the pane
  journey.move_pointer(kAddHostX, kAddHostY);
  std::string said;
  EXPECT_TRUE(comes_to_say(journey, tip, {"Add SSH host"}, said)) << "the tip reads \"" << said << "\"";
  journey.shot("ssh-host-tip-over-pane");
}

// A theme of the user's own whose focus colour is neither its text colour nor its accent: the
// ring wears that colour.
TEST(SshHostEditorJourney, TheFocusRingWearsTheThemesFocusColour) {
  constexpr Rgb kFocus{255, 0, 255};
  constexpr Rgb kToolkitText{235, 235, 237};  // the stock look's light text
  JourneyOptions options;
  options.config_files = {{"config.toml", "theme = \"ringed\"\n"}};
  options.before_start = [](const std::filesystem::path& home) {
    const auto themes = home / "config" / "velbrin" / "themes";
    std::filesystem::create_directories(themes);
    std::ofstream(themes / "ringed.toml") << "[colors]\nborder_focus = \"#ff00ff\"\n";
  };
  Journey journey(options);
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(open_editor(journey)) << "the SSH host editor did not open\n" << journey.log();
  journey.type("Build box");
  ASSERT_TRUE(eventually([&] { return typed_pixels(journey.shot()) > 60; }, kHangDeadline))
      << "the name is not typed";
  const Shot named = journey.settled_shot();
  ASSERT_EQ(colour_pixels(named, kSshConfigButton, kFocus), 0);

  journey.tap(XK_Tab);
  EXPECT_TRUE(eventually([&] { return colour_pixels(journey.shot(), kSshConfigButton, kFocus) > 150; },
                         kHangDeadline))
      << "no ring in the theme's focus colour around \"SSH config\"";
  const Shot ringed = journey.settled_shot();
  journey.shot("ssh-host-editor-themed-ring");
  EXPECT_LT(colour_pixels(ringed, kSshConfigButton, kToolkitText),
            colour_pixels(named, kSshConfigButton, kToolkitText) + 40)
      << "the ring is drawn in the light text colour as well";
}

// A user adds a host, tests it in the editor and saves it: the host's row in the Projects panel
// then says what the test found.
TEST(SshHostEditorJourney, AHostTestedWhileItIsAddedShowsTheResultInItsRow) {
  constexpr int kUserX = 615, kUserY = 353;
  // The buttons stay where they are when the test's result line shows above them.
  constexpr int kTestX = 710, kTestY = 506;
  constexpr int kSaveX = 878, kSaveY = 506;
  constexpr Rect kHostRow{velbrin::journeys::kViewStripWidth + 35, 175, 250, 60};
  TempFolder bin;
  write_program(bin.path() / "ssh", "#!/bin/sh\nexit 0\n");  // every host answers
  Journey journey(JourneyOptions{.environment = {{"PATH", search_path_with(bin.path())}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(open_editor(journey)) << "the SSH host editor did not open\n" << journey.log();
  journey.type("Box");
  ASSERT_TRUE(eventually([&] { return typed_pixels(journey.shot()) > 30; }, kHangDeadline))
      << "the name is not typed";
  journey.click(kManualX, kManualY);
  journey.settled_shot();
  journey.click(kHostnameX, kHostnameY);
  journey.type("build-box");
  journey.settled_shot();
  journey.click(kUserX, kUserY);
  journey.type("me");
  journey.settled_shot();
  journey.click(kTestX, kTestY);
  std::string card;
  ASSERT_TRUE(comes_to_say(journey, kCard, {"Connected"}, card))
      << "the test did not answer; the card reads:\n"
      << card;
  journey.shot("ssh-host-editor-tested");
  journey.click(kSaveX, kSaveY);
  std::string row;
  const bool shown = comes_to_say(journey, kHostRow, {"Box", "Connected"}, row);
  journey.shot("ssh-host-editor-saved");
  EXPECT_TRUE(shown) << "the saved host's row reads:\n" << row << "\n" << journey.log();
}

// Enter in the last field saves the host, as Save does: the editor closes and the host's row
// shows in the Projects panel.
TEST(SshHostEditorJourney, EnterInAFieldSavesTheHost) {
  constexpr int kUserX = 615, kUserY = 353;
  constexpr Rect kHostRow{velbrin::journeys::kViewStripWidth + 35, 175, 250, 60};
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(open_editor(journey)) << "the SSH host editor did not open\n" << journey.log();
  journey.type("Box");
  ASSERT_TRUE(eventually([&] { return typed_pixels(journey.shot()) > 30; }, kHangDeadline))
      << "the name is not typed";
  journey.click(kManualX, kManualY);
  journey.settled_shot();
  journey.click(kHostnameX, kHostnameY);
  journey.type("build-box");
  journey.settled_shot();
  journey.click(kUserX, kUserY);
  journey.type("me");
  journey.settled_shot();
  journey.shot("ssh-host-editor-filled");
  journey.tap(XK_Return);
  std::string row;
  const bool shown = comes_to_say(journey, kHostRow, {"Box"}, row);
  journey.shot("ssh-host-editor-saved-by-enter");
  EXPECT_TRUE(shown) << "the saved host's row reads:\n" << row << "\n" << journey.log();
  EXPECT_NE(file_bytes(journey.config_folder() / "projects.toml").find("build-box"), std::string::npos)
      << "projects.toml holds:\n"
      << file_bytes(journey.config_folder() / "projects.toml");
}

}  // namespace
