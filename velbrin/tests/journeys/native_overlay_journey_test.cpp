// An overlay opening over a pane on the native surface: the surface is hidden before the overlay
// shows (no picture of the pane ever lies over it), the text typed right after the opening chord
// goes into the overlay and not to the program, and once the overlay is closed the pane is back
// on its surface and keys reach the program again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/journey.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using velbrin::journeys::count_changed;
using velbrin::journeys::count_near;
using velbrin::journeys::escaped;
using velbrin::journeys::file_bytes;
using velbrin::journeys::Journey;
using velbrin::journeys::JourneyOptions;
using velbrin::journeys::Rect;
using velbrin::journeys::Shot;
using velbrin::testing_support::eventually;
using velbrin::testing_support::TempFolder;

constexpr unsigned char kGreen[3] = {0, 200, 0};

// Fills the screen with a loud green, then records every byte it reads, raw and without echo.
std::string green_program(const std::filesystem::path& folder) {
  return velbrin::journeys::write_program(folder / "green.sh",
                                          "#!/bin/sh\n"
                                          "printf '\\033[2 q\\033[48;2;0;200;0m\\033[2J\\033[H'\n"
                                          "stty raw -echo\n"
                                          "touch '" +
                                              (folder / "started").string() +
                                              "'\n"
                                              "exec cat > '" +
                                              (folder / "received").string() + "'\n")
      .string();
}

int green_pixels(const Shot& shot, const Rect& area) {
  return count_near(shot, area, kGreen[0], kGreen[1], kGreen[2], 12);
}

struct Overlay {
  const char* name;
  std::vector<KeySym> chord;
  Rect field;  // where its focused field shows what is typed
};

// What the shots taken while the overlay opened showed.
struct Opening {
  int shots = 0;
  int with_overlay = 0;
  int covered = 0;  // shots with the overlay shown and pane pixels over it
  Shot last;
};

// Shots taken as fast as they come until the overlay (which dims everything around the pane) has
// been seen in ten shots in a row with the surface unmapped.
Opening watch_opening(Journey& journey, const Shot& before, const Rect& around) {
  Opening seen;
  int steady = 0;
  eventually(
      [&] {
        seen.last = journey.shot();
        ++seen.shots;
        if (count_changed(before, seen.last, around) < around.width * around.height / 2) {
          steady = 0;
          return false;
        }
        ++seen.with_overlay;
        // The surface only goes away while the overlay opens: still mapped after the shot, it was
        // there over the overlay when the shot was taken.
        const bool mapped = !journey.mapped_children().empty();
        const Rect window{0, 0, seen.last.width, seen.last.height};
        if (mapped || green_pixels(seen.last, window) > 0) ++seen.covered;
        steady = mapped ? 0 : steady + 1;
        return steady >= 10;
      },
      20s, [] {});
  return seen;
}

TEST(NativeOverlayJourney, AnOverlayHidesTheSurfaceBeforeItShowsTakesTheTypedTextAndGivesThePaneBack) {
  const std::vector<Overlay> overlays = {
      {"command palette", {XK_Control_L, XK_Shift_L, XK_p}, {245, 99, 740, 20}},
      {"settings", {XK_Control_L, XK_comma}, {68, 66, 250, 20}},
  };
  for (const Overlay& overlay : overlays) {
    SCOPED_TRACE(overlay.name);
    TempFolder scratch;
    const auto record = scratch.path() / "received";
    Journey journey(JourneyOptions{.shell = green_program(scratch.path())});
    ASSERT_TRUE(journey.shown());
    ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "started"); }));
    ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, 20s))
        << "the pane is on the native surface\n"
        << journey.log();
    const Rect pane = journey.mapped_children().front();
    ASSERT_TRUE(
        eventually([&] { return green_pixels(journey.shot(), pane) > pane.width * pane.height / 2; }, 20s))
        << "the pane is green";
    const Shot before = journey.settled_shot([&](const Shot&) { return pane; });
    // The side panel left of the pane: the overlay's backdrop dims it.
    ASSERT_GT(pane.x, 60);
    const Rect around{8, pane.y + 20, pane.x - 16, pane.height - 40};

    journey.chord(overlay.chord);
    journey.type("zq");
    const Opening opening = watch_opening(journey, before, around);
    journey.shot(std::string("native-overlay-") + overlay.name);
    ASSERT_GT(opening.with_overlay, 0) << "the overlay did not open\n" << journey.log();
    EXPECT_EQ(opening.covered, 0) << "the pane's surface lay over the overlay in " << opening.covered
                                  << " of " << opening.with_overlay << " shots";
    EXPECT_TRUE(journey.mapped_children().empty()) << "the surface is hidden while the overlay is open";

    // The two letters are in the overlay's field: taking them back changes it.
    const Shot typed = journey.settled_shot([&](const Shot&) { return overlay.field; });
    journey.tap(XK_BackSpace);
    journey.tap(XK_BackSpace);
    EXPECT_TRUE(eventually([&] { return count_changed(typed, journey.shot(), overlay.field) > 30; }, 20s))
        << "the text typed after the chord is not in the overlay's field";

    journey.tap(XK_Escape);
    EXPECT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, 20s))
        << "closed, the overlay gives the pane back to its surface\n"
        << journey.log();
    EXPECT_TRUE(
        eventually([&] { return green_pixels(journey.shot(), pane) > pane.width * pane.height / 2; }, 20s))
        << "the pane shows again";
    journey.type("k");
    EXPECT_TRUE(eventually([&] { return file_bytes(record) == "k"; }, 20s))
        << "the program received \"" << escaped(file_bytes(record)) << "\"";
  }
}

}  // namespace
