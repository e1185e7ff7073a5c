// A user adds an SSH host from the Projects panel: the keyboard is in the name field as soon as
// the editor opens, and a host that ssh would read as one of its options is refused under its
// field, in the error colour, until it is mended.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/journey.h"
#include "testing/eventually.h"
#include "theme/builtin_themes.h"

namespace {

using namespace std::chrono_literals;
using velbrin::journeys::count_changed;
using velbrin::journeys::count_near;
using velbrin::journeys::Journey;
using velbrin::journeys::Rect;
using velbrin::journeys::Rgb;
using velbrin::journeys::Shot;
using velbrin::testing_support::eventually;
using velbrin::theme::ThemeSlot;

// Places in the first window at the default size.
constexpr int kAddHostX = 316, kAddHostY = 110;  // "+H" in the Projects panel's header
constexpr Rect kCard{300, 90, 630, 420};         // where the editor's card lies
// The name field, before and after the line under it that asks for a name goes.
constexpr Rect kNameField{322, 195, 585, 50};
// Once named, in manual mode.
constexpr int kManualX = 516, kManualY = 270;
constexpr int kHostnameX = 615, kHostnameY = 304;

// Letters in the field's light text colour, which neither its placeholder nor the muted line
// under it is drawn in.
int typed_pixels(const Shot& shot) { return count_near(shot, kNameField, 235, 235, 237, 30); }

// The port field in SSH config mode, once the name is typed.
constexpr Rect kPortField{322, 375, 585, 32};
int port_pixels(const Shot& shot) { return count_near(shot, kPortField, 235, 235, 237, 30); }

int error_pixels(const Shot& shot) {
  const Rgb error = velbrin::journeys::rgb_of(velbrin::theme::default_theme_colors().color(ThemeSlot::error));
  return count_near(shot, kCard, static_cast<unsigned char>(error.r), static_cast<unsigned char>(error.g),
                    static_cast<unsigned char>(error.b), 40);
}

// Opens the Projects panel, then the editor from its "+H"; false when either did not open.
bool open_editor(Journey& journey) {
  // The Projects panel, known by its muted "No projects configured" (below where the strip's
  // tooltip shows); a click the window loses is given again. Then its "+H".
  const Rect note{120, 140, 100, 25};
  const Rgb muted =
      velbrin::journeys::rgb_of(velbrin::theme::default_theme_colors().color(ThemeSlot::text_muted));
  const auto panel_open = [&] {
    return count_near(journey.shot(), note, static_cast<unsigned char>(muted.r),
                      static_cast<unsigned char>(muted.g), static_cast<unsigned char>(muted.b), 30) > 30;
  };
  for (int attempt = 0; attempt < 4 && !panel_open(); ++attempt) {
    journey.click(velbrin::journeys::kViewButtonX, velbrin::journeys::kProjectsButtonY);
    eventually(panel_open, 5s);
  }
  if (!panel_open()) return false;
  const Shot before = journey.settled_shot();
  const auto editor_open = [&] { return count_changed(before, journey.shot(), kCard) > 5000; };
  for (int attempt = 0; attempt < 3 && !editor_open(); ++attempt) {
    journey.click(kAddHostX, kAddHostY);
    eventually(editor_open, 5s);
  }
  return editor_open();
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
  EXPECT_TRUE(eventually([&] { return typed_pixels(journey.shot()) > untyped + 60; }, 20s))
      << "the typed name does not show in the name field";
  journey.shot("ssh-host-editor-named");
  EXPECT_EQ(error_pixels(journey.shot()), 0) << "an error shows before anything wrong was typed";

  // A host that begins with "-" is said to be wrong under its field.
  journey.click(kManualX, kManualY);
  journey.settled_shot();
  journey.click(kHostnameX, kHostnameY);
  journey.type("-oProxyCommand=x");
  EXPECT_TRUE(eventually([&] { return error_pixels(journey.shot()) > 40; }, 20s))
      << "no reason in the error colour under the hostname";
  journey.shot("ssh-host-editor-hyphen");

  // Mended, the reason goes.
  journey.chord({XK_Control_L, XK_a});
  journey.type("box.example");
  EXPECT_TRUE(eventually([&] { return error_pixels(journey.shot()) == 0; }, 20s))
      << "the reason stays after the host was mended";
  journey.shot("ssh-host-editor-mended");
}

TEST(SshHostEditorJourney, TabMovesFromFieldToFieldAndStaysInTheEditor) {
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(open_editor(journey)) << "the SSH host editor did not open\n" << journey.log();
  journey.type("Build box");
  ASSERT_TRUE(eventually([&] { return typed_pixels(journey.shot()) > 60; }, 20s)) << "the name is not typed";

  // The alias list is chosen with the mouse; Tab goes on to the port field, where a letter is
  // refused under the field.
  journey.tap(XK_Tab);
  journey.type("x");
  EXPECT_TRUE(eventually([&] { return error_pixels(journey.shot()) > 40; }, 20s))
      << "the letter did not reach the port field";
  journey.shot("ssh-host-editor-tabbed");

  // Tab from the last field comes round to the name, never to the pane behind the dialog: what is
  // typed next lands after the name, and the port keeps its one letter.
  const Shot tabbed = journey.settled_shot();
  journey.tap(XK_Tab);
  journey.tap(XK_End);  // the toolkit selects a field's text when an active window tabs into it
  journey.type("WWW");
  EXPECT_TRUE(eventually([&] { return typed_pixels(journey.shot()) > typed_pixels(tabbed) + 40; }, 20s))
      << "Tab did not come round to the name field";
  journey.shot("ssh-host-editor-round");
  EXPECT_LT(std::abs(port_pixels(journey.settled_shot()) - port_pixels(tabbed)), 40)
      << "the letters went into the port field (its caret may come and go)";
}

}  // namespace
