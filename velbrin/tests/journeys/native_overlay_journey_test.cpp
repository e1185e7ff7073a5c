// An overlay opening over a pane on the native surface: the surface is hidden before the overlay
// shows (no picture of the pane ever lies over it), the text typed right after the opening chord
// goes into the overlay and not to the program, and once the overlay is closed the pane is back
// on its surface and keys reach the program again. The same holds for the pane's own menu and
// find bar.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/green_screen.h"
#include "support/journey_names.h"
#include "support/native_pane.h"

namespace {

using velbrin::journeys::green_pixels;
using velbrin::journeys::NativePane;

constexpr velbrin::journeys::Rgb kWhite{255, 255, 255};

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct Overlay {
  const char* name;
  std::vector<KeySym> chord;
  Rect field;  // where its focused field shows what is typed
};

// What the shots taken while an overlay opened showed.
struct Opening {
  int with_overlay = 0;
  int covered = 0;  // shots with the overlay shown and the pane's surface over it
  Shot last;
};

// Shots taken as fast as they come until `shown` (the overlay is drawn) has held in ten shots in
// a row that `covered` did not mark. The surface only goes away while the overlay opens: still
// mapped after the shot, it was there over the overlay when the shot was taken.
Opening watch_opening(Journey& journey, const std::function<bool(const Shot&)>& shown,
                      const std::function<bool(const Shot&)>& covered) {
  Opening seen;
  int steady = 0;
  eventually(
      [&] {
        seen.last = journey.shot();
        if (!shown(seen.last)) {
          steady = 0;
          return false;
        }
        ++seen.with_overlay;
        const bool over = covered(seen.last);
        if (over) ++seen.covered;
        steady = over ? 0 : steady + 1;
        return steady >= 10;
      },
      20s, [] {});
  return seen;
}

// An overlay that dims everything around the pane.
Opening watch_modal_opening(Journey& journey, const Shot& before, const Rect& around) {
  return watch_opening(
      journey,
      [&](const Shot& now) { return count_changed(before, now, around) >= around.width * around.height / 2; },
      [&](const Shot& now) {
        return !journey.mapped_children().empty() || green_pixels(now, Rect{0, 0, now.width, now.height}) > 0;
      });
}

// The find bar, which lies over the pane's top right corner.
constexpr Rect kFindField{842, 94, 210, 24};

Opening watch_find_bar_opening(NativePane& desk) {
  return watch_opening(
      desk.journey,
      [&](const Shot& now) {
        return count_changed(desk.before, now, kFindField) >= kFindField.width * kFindField.height / 4;
      },
      [&](const Shot&) { return !desk.journey.mapped_children().empty(); });
}

TEST(NativeOverlayJourney, AnOverlayHidesTheSurfaceBeforeItShowsTakesTheTypedTextAndGivesThePaneBack) {
  const std::vector<Overlay> overlays = {
      {"command palette", {XK_Control_L, XK_Shift_L, XK_p}, {245, 99, 740, 20}},
      {"settings", {XK_Control_L, XK_comma}, {68, 66, 250, 20}},
  };
  for (const Overlay& overlay : overlays) {
    SCOPED_TRACE(overlay.name);
    NativePane desk;
    ASSERT_TRUE(desk.ready());
    Journey& journey = desk.journey;
    const Rect& pane = desk.pane;
    const Shot& before = desk.before;
    // The side panel left of the pane: the overlay's backdrop dims it.
    ASSERT_GT(pane.x, 60);
    const Rect around{8, pane.y + 20, pane.x - 16, pane.height - 40};

    journey.chord(overlay.chord);
    journey.type("zq");
    const Opening opening = watch_modal_opening(journey, before, around);
    journey.shot(std::string("native-overlay-") + overlay.name);
    ASSERT_GT(opening.with_overlay, 0) << "the overlay did not open\n" << journey.log();
    EXPECT_EQ(opening.covered, 0) << "the pane's surface lay over the overlay in " << opening.covered
                                  << " of " << opening.with_overlay << " shots";
    EXPECT_TRUE(journey.mapped_children().empty()) << "the surface is hidden while the overlay is open";

    // The two letters are in the overlay's field: taking them back changes it.
    const Shot typed = journey.settled_shot([&](const Shot&) { return overlay.field; });
    journey.tap(XK_BackSpace);
    journey.tap(XK_BackSpace);
    EXPECT_TRUE(
        eventually([&] { return count_changed(typed, journey.shot(), overlay.field) > 30; }, kHangDeadline))
        << "the text typed after the chord is not in the overlay's field";

    journey.tap(XK_Escape);
    EXPECT_TRUE(desk.back_on_surface());
    EXPECT_TRUE(desk.keys_reach_the_program());
  }
}

TEST(NativeOverlayJourney, APaneMenuOverTheNativePaneShowsOnlyOnceTheSurfaceHasLeftItsPlace) {
  NativePane desk;
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey;
  // Near the pane's foot the menu is pushed up to stay in the window, so its last rows lie over
  // the status bar, where the surface never is: they show when the menu is drawn, whatever the
  // surface does; its upper rows lie over the pane.
  const int x = desk.pane.x + 120, foot = desk.pane.y + desk.pane.height;
  const Rect below{x + 4, foot + 4, 200, desk.before.height - foot - 8};
  const Rect over_pane{x + 4, foot - 200, 200, 140};
  ASSERT_GE(below.height, 12);
  journey.click(x, foot - 10, 3);

  const auto over_menu = [&] {
    bool over = false;
    for (const Rect& child : journey.mapped_children()) over = over || overlaps(child, over_pane);
    return over;
  };
  const Opening opening = watch_opening(
      journey,
      [&](const Shot& now) {
        return count_changed(desk.before, now, below) >= below.width * below.height / 2;
      },
      [&](const Shot& now) { return over_menu() || green_pixels(now, over_pane) > 0; });
  journey.shot("native-pane-menu");
  ASSERT_GT(opening.with_overlay, 0) << "the menu did not open\n" << journey.log();
  EXPECT_EQ(opening.covered, 0) << "the surface lay over the menu in " << opening.covered << " of "
                                << opening.with_overlay << " shots";
  EXPECT_FALSE(over_menu()) << "a mapped surface covers the menu";
  // The menu's card over the pane: no green of the pane shows through it.
  EXPECT_EQ(green_pixels(opening.last, over_pane), 0);
  EXPECT_GT(count_changed(desk.before, opening.last, over_pane), over_pane.width * over_pane.height * 9 / 10);

  journey.tap(XK_Escape);
  EXPECT_TRUE(desk.back_on_surface());
  EXPECT_TRUE(desk.keys_reach_the_program());
}

TEST(NativeOverlayJourney, TheFindChordOverTheNativePaneTakesTheTypedTextAndEscapeGivesThePaneBack) {
  NativePane desk("needle zq here");
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey;
  const std::optional<Rect> line = bounds_of(desk.before, kWhite);
  ASSERT_TRUE(line) << "the program's line shows";
  journey.chord({XK_Control_L, XK_f});
  journey.type("zq");
  const Opening opening = watch_find_bar_opening(desk);
  journey.shot("native-find-bar");
  ASSERT_GT(opening.with_overlay, 0) << "the find bar did not open\n" << journey.log();
  EXPECT_EQ(opening.covered, 0) << "the surface was mapped over the find bar in " << opening.covered << " of "
                                << opening.with_overlay << " shots";

  // "zq" is the query: its match is marked in the program's line, and taking the two letters
  // back from the field takes the mark away.
  const Shot found = journey.settled_shot([&](const Shot&) { return *line; });
  EXPECT_EQ(file_bytes(desk.record), "") << "the typed text reached the program";
  journey.tap(XK_BackSpace);
  journey.tap(XK_BackSpace);
  EXPECT_TRUE(eventually([&] { return count_changed(found, journey.shot(), *line) > 20; }, kHangDeadline))
      << "the match of the typed text is not marked";
  EXPECT_TRUE(
      eventually([&] { return count_changed(found, journey.shot(), kFindField) > 30; }, kHangDeadline))
      << "the typed text is not in the find field";

  journey.tap(XK_Escape);
  EXPECT_TRUE(desk.back_on_surface());
  const Shot after = journey.settled_shot([&](const Shot&) { return *line; });
  journey.shot("native-find-closed");
  const int white = count_near(desk.before, *line, kWhite.r, kWhite.g, kWhite.b);
  EXPECT_GT(count_near(after, *line, kWhite.r, kWhite.g, kWhite.b), white * 3 / 4)
      << "the program's line shows on the surface again";
  EXPECT_TRUE(desk.keys_reach_the_program());
}

}  // namespace

TEST(NativeOverlayJourney, TheMenusFindItemOverTheNativePaneOpensTheFindBarAndEscapeGivesThePaneBack) {
  NativePane desk;
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey;
  const int x = desk.pane.x + 120, y = desk.pane.y + 90;
  journey.click(x, y, 3);
  // The menu's "Find…" row, its seventh.
  const Rect find_item{x + 14, y + 228, 60, 20};
  ASSERT_TRUE(
      eventually([&] { return count_changed(desk.before, journey.shot(), find_item) > 100; }, kHangDeadline))
      << "the menu did not open\n"
      << journey.log();
  journey.click(find_item.x + 10, find_item.y + 10);
  const Opening opening = watch_find_bar_opening(desk);
  journey.shot("native-find-from-menu");
  ASSERT_GT(opening.with_overlay, 0) << "the find bar did not open\n" << journey.log();
  EXPECT_EQ(opening.covered, 0);
  EXPECT_LT(count_changed(desk.before, opening.last, find_item), 20) << "the menu closed";

  journey.tap(XK_Escape);
  EXPECT_TRUE(desk.back_on_surface()) << "the surface was given up";
  EXPECT_TRUE(desk.keys_reach_the_program());
}
