// Where windows open and what they show: a restored workbench, a tab torn off into a window of its
// own, and the main window on a screen smaller than its usual size.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

constexpr const char* kProfiles =
    "[[profile]]\nid = \"sh\"\nname = \"sh\"\n[profile.shell]\nprogram = \"/bin/sh\"\n";

std::string workbench(const std::string& center) {
  return "version 4\nside_panel_mode auto\nside_panel_px 250\ncenter " + center + "\n";
}

// The dock of the main window at its first size: right of the side panel, between the title bar
// and the status bar.
constexpr Rect kDock{294, 28, 936, 548};
// Below the dock's tab strip.
constexpr int kPaneTop = kDock.y + 35;

Rgb theme_colour(velbrin::theme::ThemeSlot slot) {
  return rgb_of(velbrin::theme::default_theme_colors().color(slot));
}

// Separate places where text of the colour shows: pixels are gathered into squares of `cell`
// pixels, squares that touch (sides or corners) make one place, and a place counts when it holds
// at least `least` such pixels (the edges of other text pass through the colour too).
int places_of(const Shot& shot, const Rect& area, Rgb colour, int least = 40, int cell = 32) {
  std::map<std::pair<int, int>, int> squares;
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, shot.height); ++y) {
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, shot.width); ++x) {
      const unsigned char* pixel = shot.at(x, y);
      if (std::abs(pixel[0] - colour.r) <= 6 && std::abs(pixel[1] - colour.g) <= 6 &&
          std::abs(pixel[2] - colour.b) <= 6)
        ++squares[{x / cell, y / cell}];
    }
  }
  int places = 0;
  std::set<std::pair<int, int>> seen;
  for (const auto& [start, count] : squares) {
    if (!seen.insert(start).second) continue;
    int pixels = 0;
    std::vector<std::pair<int, int>> todo = {start};
    while (!todo.empty()) {
      const auto [cx, cy] = todo.back();
      todo.pop_back();
      pixels += squares.at({cx, cy});
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const std::pair<int, int> next{cx + dx, cy + dy};
          if (squares.contains(next) && seen.insert(next).second) todo.push_back(next);
        }
      }
    }
    places += pixels >= least ? 1 : 0;
  }
  return places;
}

// Text drawn in a light colour on the dark theme, such as a shell's prompt.
int bright_pixels(const Shot& shot, const Rect& area) {
  int count = 0;
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, shot.height); ++y) {
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, shot.width); ++x) {
      const unsigned char* pixel = shot.at(x, y);
      count += pixel[0] > 160 && pixel[1] > 160 && pixel[2] > 160 ? 1 : 0;
    }
  }
  return count;
}

// The empty group's hints: their key names are drawn in the secondary text colour, which only
// they use below the tab strips.
int hint_places(Journey& journey, std::string_view name = {}) {
  const Rect below_tabs{kDock.x, kPaneTop, kDock.width, kDock.y + kDock.height - kPaneTop};
  return places_of(journey.shot(name), below_tabs, theme_colour(velbrin::theme::ThemeSlot::text_secondary));
}

TEST(WindowsJourney, ASavedLayoutWithoutProfilePanesComesBackAsOneEmptyPaneArea) {
  // Splits whose groups held only default shells (saved with no tabs) or profiles that are gone.
  const std::string layouts[] = {
      "(split row (1.0000 (tabs active=0)) (1.0000 (split col (1.0000 (tabs active=0)) "
      "(1.0000 (tabs active=0)))))",
      "(split col (1.0000 (tabs active=0 t:\"gone\")) (1.0000 (tabs active=0)))",
  };
  for (const std::string& layout : layouts) {
    SCOPED_TRACE(layout);
    Journey journey(JourneyOptions{.config_files = {{"workbench.sexpr", workbench(layout)}}});
    ASSERT_TRUE(journey.shown());
    // One set of hints, centred in the one pane area, as at a first start.
    EXPECT_TRUE(eventually([&] { return hint_places(journey) == 1; }, kHangDeadline))
        << hint_places(journey, "windows-restored-empty") << " places with hints\n"
        << journey.log();
    EXPECT_EQ(journey.log().find("workbench_io: restored"), std::string::npos) << journey.log();
  }
}

TEST(WindowsJourney, ProfilePanesComeBackAndTheEmptyGroupsBesideThemDoNot) {
  const std::string layout =
      "(split row (1.0000 (tabs active=0 t:\"sh\")) (1.0000 (split col (1.0000 (tabs active=0)) "
      "(1.0000 (tabs active=0)))) (1.0000 (tabs active=0 t:\"sh\")))";
  Journey journey(
      JourneyOptions{.config_files = {{"profiles.toml", kProfiles}, {"workbench.sexpr", workbench(layout)}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(eventually([&] { return journey.children_named("sh") == 2; }, kHangDeadline)) << journey.log();
  EXPECT_TRUE(eventually(
      [&] {
        return journey.log().find(
                   "workbench_io: restored (split row (1.0000 (tabs active=0 t:\"sh\")) "
                   "(1.0000 (tabs active=0 t:\"sh\")))\n") != std::string::npos;
      },
      kHangDeadline))
      << journey.log();
  // The two terminals share the dock, each showing its prompt, and no empty group shows its
  // hints between them.
  EXPECT_TRUE(eventually(
      [&] {
        const Shot shot = journey.shot();
        const int half = kDock.width / 2;
        return bright_pixels(shot, {kDock.x, kPaneTop, 60, 40}) > 0 &&
               bright_pixels(shot, {kDock.x + half, kPaneTop, 60, 40}) > 0 && hint_places(journey) == 0;
      },
      kHangDeadline))
      << hint_places(journey, "windows-restored-panes") << " places with hints\n"
      << journey.log();
}

// The program's mapped top-level windows other than those in `known`, looked up anew (Qt replaces
// a window's native window when its first terminal pane appears).
std::vector<Window> other_windows(Display* display, const std::vector<Window>& known) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return {};
  std::vector<Window> found;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (std::find(known.begin(), known.end(), children[i]) == known.end() &&
        XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        velbrin::test_support::utf8_property(display, children[i], "_NET_WM_NAME") == "Velbrin")
      found.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The one mapped top-level window of the program other than `main`.
std::optional<Window> other_window(Display* display, Window main) {
  const std::vector<Window> others = other_windows(display, {main});
  return others.size() == 1 ? std::optional(others.front()) : std::nullopt;
}

// A top-level window's place on the screen (no window manager: its own coordinates are the root's).
std::optional<Rect> placement(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  return Rect{attributes.x, attributes.y, attributes.width, attributes.height};
}

// Presses the left button at one screen point, moves to another in steps and lets go there.
void drag(Journey& journey, std::pair<int, int> from, std::pair<int, int> to) {
  Display* display = journey.display();
  const auto move = [&](int x, int y) {
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, 0);
    XSync(display, False);
  };
  // The program takes each motion on its own before the next: queued motions are merged.
  move(from.first, from.second);
  journey.idle(10s);
  journey.button(1, true);
  for (int step = 1; step <= 10; ++step) {
    move(from.first + (to.first - from.first) * step / 10,
         from.second + (to.second - from.second) * step / 10);
    journey.idle(10s);
  }
  journey.button(1, false);
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The active tab of a dock (the main window's by default): the middle of the accent line that
// marks it, in the shot's pixels.
std::optional<std::pair<int, int>> active_tab(const Shot& shot, const Rect& dock = kDock) {
  const Rgb accent = theme_colour(velbrin::theme::ThemeSlot::accent);
  for (int y = dock.y; y < dock.y + 12; ++y) {
    int first = -1, last = -1;
    for (int x = dock.x; x < std::min(dock.x + dock.width, shot.width); ++x) {
      if (count_near(shot, {x, y, 1, 1}, accent.r, accent.g, accent.b, 6) == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (last - first > 40) return std::pair{(first + last) / 2, y + 16};
  }
  return std::nullopt;
}

// The window shown with two shells' tabs: the main window and the place of its active tab, the
// second one.
::testing::AssertionResult open_two_tabs(Journey& journey, std::optional<Window>& main,
                                         std::optional<std::pair<int, int>>& tab) {
  if (auto shown = journey.shown(); !shown) return shown;
  for (const int shells : {1, 2}) {
    if (auto opened = journey.open_tab([&] { return journey.children_named("sh") == shells; }); !opened)
      return opened;
  }
  main = journey.window();
  if (!main) return ::testing::AssertionFailure() << "no main window";
  if (!eventually([&] { return (tab = active_tab(journey.shot())).has_value(); }, kHangDeadline))
    return ::testing::AssertionFailure() << "no active tab in the main window\n" << journey.log();
  return ::testing::AssertionSuccess();
}

// Drags the main window's tab at `tab` out to a window of its own: that window and its place, once
// it shows its tab.
::testing::AssertionResult tear_off(Journey& journey, Window main, std::pair<int, int> tab,
                                    std::optional<Window>& torn, std::optional<Rect>& place) {
  Display* display = journey.display();
  drag(journey, tab, {1400, 850});
  if (!eventually(
          [&] {
            torn = other_window(display, main);
            place = torn ? placement(display, *torn) : std::nullopt;
            if (!place) return false;
            const Shot shot = journey.shot_of(*torn);
            return active_tab(shot, {0, kDock.y, shot.width, 80}).has_value();
          },
          kHangDeadline))
    return ::testing::AssertionFailure() << "the torn-off tab shows in no window of its own\n"
                                         << journey.log();
  return ::testing::AssertionSuccess();
}

TEST(WindowsJourney, ATabDroppedNearTheScreensCornerOpensItsWindowWhollyOnTheScreenAndDrawn) {
  const Rect screen{0, 0, 1600, 1000};
  Journey journey(JourneyOptions{.screen = "1600x1000x24"});
  std::optional<Window> main;
  std::optional<std::pair<int, int>> tab;
  if (auto opened = open_two_tabs(journey, main, tab); !opened) {
    journey.shot("windows-two-tabs");
    FAIL() << opened.message();
  }

  // Press on the second tab, drag it out of the window to near the screen's bottom-right corner and
  // let go there.
  Display* display = journey.display();
  const std::pair<int, int> drop{1580, 985};
  drag(journey, *tab, drop);

  // The tab's window opens on the screen, wholly inside it, under the point of the drop.
  std::optional<Window> torn;
  ASSERT_TRUE(eventually([&] { return (torn = other_window(display, *main)).has_value(); }, kHangDeadline))
      << journey.log();
  std::optional<Rect> place;
  ASSERT_TRUE(eventually([&] { return (place = placement(display, *torn)).has_value(); }, kHangDeadline));
  EXPECT_TRUE(inside(*place, screen))
      << place->x << "," << place->y << " " << place->width << "x" << place->height;
  EXPECT_TRUE(inside({drop.first, drop.second, 1, 1}, *place))
      << place->x << "," << place->y << " " << place->width << "x" << place->height;
  EXPECT_GE(place->width, 600);
  EXPECT_GE(place->height, 400);

  // It is drawn without being resized first: its frame and its terminal, not a black rectangle.
  const auto drawn = [&](std::string_view name) {
    torn = other_window(display, *main);
    if (!torn) return false;
    const Shot shot = journey.shot_of(*torn, name);
    const int black = count_near(shot, {0, 0, shot.width, shot.height}, 0, 0, 0, 3);
    return shot.width > 0 && black < shot.width * shot.height / 20 &&
           bright_pixels(shot, {0, kPaneTop, 60, 40}) > 0;
  };
  EXPECT_TRUE(eventually([&] { return drawn({}); }, kHangDeadline) || drawn("windows-torn-off"))
      << journey.log();
}

// Every new tab's shell prints a block in a colour of its own (magenta, then orange) over twenty
// cells and twelve numbered lines under it, then runs an interactive bash.
constexpr const char* kNumberedShell =
    "#!/bin/bash\n"
    "echo >> \"$PANES\"\n"
    "pane=$(wc -l < \"$PANES\")\n"
    "case $pane in 1) colour='255;0;255';; *) colour='255;160;0';; esac\n"
    "printf '\\033[48;2;%sm%20s\\033[0m\\n' \"$colour\" ''\n"
    "for line in $(seq -w 1 12); do echo \"line $line\"; done\n"
    "touch \"$PANES.$pane\"\n"
    "exec /bin/bash --norc\n";

// The pixels near a colour, as the smallest rectangle holding them.
std::optional<Rect> block_of(const Shot& shot, Rgb colour) {
  return velbrin::journeys::bounding_box(shot.width, shot.height, [&](int x, int y) {
    const unsigned char* pixel = shot.at(x, y);
    return std::abs(pixel[0] - colour.r) <= 8 && std::abs(pixel[1] - colour.g) <= 8 &&
           std::abs(pixel[2] - colour.b) <= 8;
  });
}

// The block is a whole row of twenty cells at `top` and each of the twelve rows under it shows text.
bool shows_banner(const Shot& shot, const std::optional<Rect>& block, int top) {
  if (!block || block->y != top) return false;
  const int cell_width = block->width / 20;
  for (int row = 1; row <= 12; ++row) {
    const Rect line{block->x, block->y + row * block->height, 7 * cell_width, block->height};
    if (bright_pixels(shot, line) == 0) return false;
  }
  return true;
}

TEST(WindowsJourney, ATabDraggedIntoASplitKeepsWhatItShowedAndSoDoesTheTabLeftBehind) {
  velbrin::testing_support::TempFolder scratch;
  const std::filesystem::path panes = scratch.path() / "panes";
  Journey journey(
      JourneyOptions{.shell = velbrin::journeys::write_program(scratch.path() / "numbered", kNumberedShell),
                     .environment = {{"PANES", panes.string()}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(panes.string() + ".1"); }));
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(panes.string() + ".2"); }));
  const Rgb magenta{255, 0, 255}, orange{255, 160, 0};
  std::optional<Rect> before;
  ASSERT_TRUE(eventually(
      [&] {
        const Shot shot = journey.shot();
        before = block_of(shot, orange);
        return before && shows_banner(shot, before, before->y);
      },
      kHangDeadline))
      << journey.log();
  std::optional<std::pair<int, int>> tab;
  ASSERT_TRUE(eventually([&] { return (tab = active_tab(journey.shot())).has_value(); }, kHangDeadline));

  // The second tab is pressed and let go at the right edge of the pane: it becomes a group of its
  // own right of the first tab's.
  const std::optional<Rect> window = journey.geometry();
  ASSERT_TRUE(window);
  const std::pair<int, int> drop{kDock.x + kDock.width - 20, kDock.y + kDock.height / 2};
  drag(journey, {window->x + tab->first, window->y + tab->second},
       {window->x + drop.first, window->y + drop.second});

  // Each pane shows its block and lines at the top of its group, where they were before.
  const int middle = kDock.x + kDock.width / 2;
  const auto both_shown = [&](std::string_view name) {
    const Shot shot = journey.shot(name);
    const std::optional<Rect> moved = block_of(shot, orange);
    const std::optional<Rect> stayed = block_of(shot, magenta);
    return moved && stayed && moved->x > middle && stayed->x + stayed->width < middle &&
           shows_banner(shot, moved, before->y) && shows_banner(shot, stayed, before->y);
  };
  EXPECT_TRUE(eventually([&] { return both_shown({}); }, kHangDeadline) ||
              both_shown("windows-dragged-into-split"))
      << journey.log();
}

TEST(WindowsJourney, ATornOffTabDraggedBackOntoTheMainTabStripLeavesTheMainWindowDrawn) {
  // On the native surface and on the portable renderer alike.
  for (const bool native : {true, false}) {
    SCOPED_TRACE(native ? "native surface" : "portable renderer");
    JourneyOptions options;
    if (!native) options.environment = {{"VELBRIN_NATIVE_TERMINAL", "0"}};
    Journey journey(options);
    std::optional<Window> main;
    std::optional<std::pair<int, int>> tab;
    ASSERT_TRUE(open_two_tabs(journey, main, tab));

    // Out into a window of its own...
    Display* display = journey.display();
    drag(journey, *tab, {1400, 850});
    std::optional<Window> torn;
    ASSERT_TRUE(eventually([&] { return (torn = other_window(display, *main)).has_value(); }, kHangDeadline))
        << journey.log();
    std::optional<Rect> place;
    std::optional<std::pair<int, int>> torn_tab;
    ASSERT_TRUE(eventually(
        [&] {
          torn = other_window(display, *main);
          place = torn ? placement(display, *torn) : std::nullopt;
          if (!place) return false;
          const Shot shot = journey.shot_of(*torn);
          torn_tab = active_tab(shot, {0, kDock.y, shot.width, 80});
          return torn_tab.has_value();
        },
        kHangDeadline))
        << journey.log();

    // ...and back onto the main window's tab strip, right of its one tab: the torn-off window closes.
    drag(journey, {place->x + torn_tab->first, place->y + torn_tab->second}, {kDock.x + 400, kDock.y + 16});
    ASSERT_TRUE(eventually([&] { return !other_window(display, *main).has_value(); }, kHangDeadline))
        << journey.log();

    // The main window is drawn as before, its title bar and side panel too, not left black.
    const auto drawn = [&](std::string_view name) {
      const Shot shot = journey.shot(name);
      const int black = count_near(shot, {0, 0, shot.width, shot.height}, 0, 0, 0, 3);
      return shot.width > 0 && black < shot.width * shot.height / 20 &&
             bright_pixels(shot, {0, 0, 200, kDock.y}) > 0;
    };
    EXPECT_TRUE(eventually([&] { return drawn({}); }, kHangDeadline) ||
                drawn(native ? "windows-docked-back-native" : "windows-docked-back-portable"))
        << journey.log();
  }
}

// The mapped child windows of a top-level window (a native surface would be one).
int mapped_children_of(Display* display, Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  int mapped = 0;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    mapped += XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable;
  }
  if (children != nullptr) XFree(children);
  return mapped;
}

// A press and release of `button` at a point of the screen.
void click_on_screen(Journey& journey, int x, int y, unsigned button) {
  XTestFakeMotionEvent(journey.display(), DefaultScreen(journey.display()), x, y, 0);
  XSync(journey.display(), False);
  journey.idle(10s);
  journey.button(button, true);
  journey.button(button, false);
}

TEST(WindowsJourney, ATornOffTabGoesBackThroughItsMenuWithoutADrag) {
  Journey journey;
  std::optional<Window> main;
  std::optional<std::pair<int, int>> second_tab;
  ASSERT_TRUE(open_two_tabs(journey, main, second_tab));

  Display* display = journey.display();
  std::optional<Window> torn;
  std::optional<Rect> place;
  ASSERT_TRUE(tear_off(journey, *main, *second_tab, torn, place));
  int first_x = -1;
  ASSERT_TRUE(eventually(
      [&] {
        const std::optional<std::pair<int, int>> first = active_tab(journey.shot());
        first_x = first ? first->first : -1;
        return first && first_x < second_tab->first;
      },
      kHangDeadline))
      << "the main window keeps its first tab";
  // Outside the probe a torn-off tab is drawn by the portable renderer: no surface over it.
  EXPECT_EQ(mapped_children_of(display, *torn), 0);

  // The pane's menu, opened near the pane's top left (kept inside the window), ends with the way
  // back: its last entry lies just above the bottom of the menu's card.
  const int menu_x = 100, menu_y = kPaneTop + 20;
  click_on_screen(journey, place->x + menu_x, place->y + menu_y, 3);
  const Rgb elevated = theme_colour(velbrin::theme::ThemeSlot::bg_elevated);
  int card_bottom = -1;
  const auto menu_shown = [&](std::string_view name) {
    const Shot shot = journey.shot_of(*torn, name);
    card_bottom = -1;
    // Right of the entries' labels only the card's fill shows.
    for (int y = 0; y < shot.height; ++y)
      if (count_near(shot, {menu_x + 200, y, 1, 1}, elevated.r, elevated.g, elevated.b, 3) == 1)
        card_bottom = y;
    return card_bottom > menu_y;
  };
  ASSERT_TRUE(eventually([&] { return menu_shown({}); }, kHangDeadline) ||
              menu_shown("windows-dock-back-menu"))
      << journey.log();
  click_on_screen(journey, place->x + menu_x + 60, place->y + card_bottom - 17, 1);

  // The torn-off window closes and its tab is the main window's second again, its shell running.
  ASSERT_TRUE(eventually([&] { return !other_window(display, *main).has_value(); }, kHangDeadline))
      << journey.log();
  EXPECT_EQ(journey.children_named("sh"), 2);
  int back_x = -1;
  EXPECT_TRUE(eventually(
      [&] {
        const std::optional<std::pair<int, int>> back = active_tab(journey.shot());
        back_x = back ? back->first : -1;
        return back_x > first_x + 40;
      },
      kHangDeadline))
      << back_x << " vs " << first_x << "\n"
      << journey.log();
  journey.shot("windows-docked-back-from-menu");
}

// "Close Velbrin?" is asked in the main window, and takes the keys of every window: a torn-off
// window's find field that held them gives them up, so that what is typed there answers the
// question, and gets them back once it is cancelled.
TEST(WindowsJourney, TheCloseQuestionOfTheMainWindowTakesTheKeysFromATornOffWindowsField) {
  Journey journey(JourneyOptions{.config_files = {{"config.toml", "[ui]\nconfirm_on_close = true\n"}}});
  std::optional<Window> main;
  std::optional<std::pair<int, int>> second_tab;
  ASSERT_TRUE(open_two_tabs(journey, main, second_tab));
  Display* display = journey.display();
  std::optional<Window> torn;
  std::optional<Rect> place;
  ASSERT_TRUE(tear_off(journey, *main, *second_tab, torn, place));
  // Keys follow the pointer: over the torn-off window's pane, they open its find bar.
  const auto over_torn = [&] {
    XTestFakeMotionEvent(display, DefaultScreen(display), place->x + place->width / 2, place->y + 300, 0);
    XSync(display, False);
  };
  over_torn();
  journey.idle();
  journey.chord({XK_Control_L, XK_f});
  journey.idle();
  journey.type("foo");
  const Rect field{place->width - 420, 70, 400, 50};
  std::string read;
  const auto field_reads = [&](const std::string& words) {
    return eventually([&] { return says(read = read_text(journey.shot_of(*torn), field), words); },
                      kHangDeadline);
  };
  ASSERT_TRUE(field_reads("foo")) << "the torn-off window's find field reads \"" << read << "\"";

  journey.click(1205, 16);  // the main window's close button
  const Rect dialog{1230 / 2 - 320, 600 / 2 - 100, 640, 200};
  const auto asked = [&] { return says(read_text(journey.shot(), dialog), "Close Velbrin?"); };
  ASSERT_TRUE(eventually(asked, kHangDeadline)) << read_text(journey.shot(), dialog);
  over_torn();
  journey.idle();
  journey.type("zz");
  journey.tap(XK_Escape);
  EXPECT_TRUE(eventually([&] { return !asked(); }, kHangDeadline))
      << "Escape typed in the torn-off window did not cancel";
  journey.type("bar");
  EXPECT_TRUE(field_reads("foobar")) << "the torn-off window's find field reads \"" << read << "\"";
  journey.shot_of(*torn, "windows-close-question-torn-field");
  EXPECT_TRUE(journey.running());
}

// Every new tab's shell prints a block of twenty cells in a colour of its own (magenta, orange,
// cyan) and runs an interactive bash: a window small enough keeps the block in sight.
constexpr const char* kColouredShell =
    "#!/bin/bash\n"
    "echo >> \"$PANES\"\n"
    "pane=$(wc -l < \"$PANES\")\n"
    "case $pane in 1) colour='255;0;255';; 2) colour='255;160;0';; *) colour='0;255;255';; esac\n"
    "printf '\\033[48;2;%sm%20s\\033[0m\\n' \"$colour\" ''\n"
    "touch \"$PANES.$pane\"\n"
    "exec /bin/bash --norc\n";

// Where two windows overlap, a tab dragged along the strip of the one on top stays in it: the
// window lying beneath, out of sight, takes nothing.
TEST(WindowsJourney, ATabDraggedAlongTheStripOfTheWindowOnTopStaysInItOverAWindowBeneath) {
  velbrin::testing_support::TempFolder scratch;
  const std::filesystem::path panes = scratch.path() / "panes";
  Journey journey(
      JourneyOptions{.shell = velbrin::journeys::write_program(scratch.path() / "coloured", kColouredShell),
                     .environment = {{"PANES", panes.string()}}});
  ASSERT_TRUE(journey.shown());
  for (const char* pane : {".1", ".2", ".3"})
    ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(panes.string() + pane); }));
  const Rgb magenta{255, 0, 255}, orange{255, 160, 0}, cyan{0, 255, 255};
  // Below the search field's outline, which wears the accent colour too.
  constexpr int kStripTop = kDock.y + 3;
  constexpr Rect kStrip{kDock.x, kStripTop, kDock.width, kDock.height};
  // The pane's block: twenty cells wide, one high.
  const auto shows = [](const Shot& shot, Rgb colour) {
    const std::optional<Rect> block = block_of(shot, colour);
    return block && block->width > 5 * block->height;
  };
  Display* display = journey.display();
  // Both windows bear the same title: the main one is known by its id from here on.
  const std::optional<Window> main = journey.window();
  ASSERT_TRUE(main);
  std::optional<std::pair<int, int>> tab;
  ASSERT_TRUE(eventually(
      [&] {
        const Shot shot = journey.shot_of(*main);
        tab = active_tab(shot, kStrip);
        return tab && shows(shot, cyan);
      },
      kHangDeadline))
      << journey.log();
  const std::optional<Rect> main_place = placement(display, *main);
  ASSERT_TRUE(main_place);
  const int third_x = tab->first;

  // The third tab goes off into a window of its own; the main window shows the second.
  drag(journey, {main_place->x + tab->first, main_place->y + tab->second}, {1400, 850});
  std::optional<Window> torn;
  std::optional<std::pair<int, int>> torn_tab;
  ASSERT_TRUE(eventually(
      [&] {
        torn = other_window(display, *main);
        if (!torn) return false;
        const Shot shot = journey.shot_of(*torn);
        torn_tab = active_tab(shot, {0, kStripTop, shot.width, 80});
        return torn_tab && shows(shot, cyan);
      },
      kHangDeadline))
      << journey.log();
  ASSERT_TRUE(eventually(
      [&] {
        const Shot shot = journey.shot_of(*main);
        tab = active_tab(shot, kStrip);
        return tab && shows(shot, orange);
      },
      kHangDeadline))
      << journey.log();

  // The torn-off window is put with its tab under the main window's first tab (left of its middle,
  // one tab's width left of the second), then the main window is raised over it.
  const int first_x = 2 * tab->first - third_x;
  const std::pair<int, int> drop{main_place->x + first_x - 40, main_place->y + tab->second};
  const std::pair<int, int> torn_at{drop.first - torn_tab->first, drop.second - torn_tab->second};
  XMoveWindow(display, *torn, torn_at.first, torn_at.second);
  XSync(display, False);
  ASSERT_TRUE(eventually(
      [&] {
        const std::optional<Rect> place = placement(display, *torn);
        return place && place->x == torn_at.first && place->y == torn_at.second;
      },
      kHangDeadline));
  XRaiseWindow(display, *main);
  XSync(display, False);
  ASSERT_TRUE(journey.idle());
  Window top = None;
  int x = 0, y = 0;
  ASSERT_TRUE(XTranslateCoordinates(display, DefaultRootWindow(display), DefaultRootWindow(display),
                                    drop.first, drop.second, &x, &y, &top));
  ASSERT_EQ(top, *main) << "the main window lies on top at the drop";

  // The second tab is dragged left along the main window's strip onto its first tab.
  drag(journey, {main_place->x + tab->first, main_place->y + tab->second}, drop);

  // It leads the main window's strip and is shown there; the window beneath still shows only its
  // own tab.
  const auto stayed = [&](std::string_view name) {
    const Shot shot = journey.shot_of(*main, name);
    const std::optional<std::pair<int, int>> active = active_tab(shot, kStrip);
    return active && active->first < tab->first && shows(shot, orange);
  };
  EXPECT_TRUE(eventually([&] { return stayed({}); }, kHangDeadline) || stayed("windows-dropped-on-top"))
      << journey.log();
  XRaiseWindow(display, *torn);
  XSync(display, False);
  const auto beneath_kept = [&](std::string_view name) {
    const Shot shot = journey.shot_of(*torn, name);
    return shows(shot, cyan) && !block_of(shot, orange) && !block_of(shot, magenta);
  };
  EXPECT_TRUE(eventually([&] { return beneath_kept({}); }, 5s) || beneath_kept("windows-beneath-kept"))
      << journey.log();
}

// A window too small to show anything counts as minimized: a tab dragged over it finds no dock to
// join there and opens a window of its own instead; grown again, the window takes a tab let go at
// the same point.
TEST(WindowsJourney, AWindowTooSmallToShowTakesNoTabUntilItGrowsAgain) {
  Journey journey(JourneyOptions{.screen = "1920x1200x24"});
  std::optional<Window> main;
  std::optional<std::pair<int, int>> tab;
  ASSERT_TRUE(open_two_tabs(journey, main, tab));
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 3; }));
  const std::optional<Rect> main_place = journey.geometry();
  ASSERT_TRUE(main_place);
  Display* display = journey.display();
  const auto main_tab = [&] {
    std::optional<std::pair<int, int>> found;
    EXPECT_TRUE(eventually([&] { return (found = active_tab(journey.shot())).has_value(); }, kHangDeadline));
    return std::pair{main_place->x + found.value_or(std::pair{0, 0}).first,
                     main_place->y + found.value_or(std::pair{0, 0}).second};
  };
  // The tab strip of a window without side panel, once it is drawn.
  const auto tab_of = [&](Window window) -> std::optional<std::pair<int, int>> {
    const std::optional<Rect> place = placement(display, window);
    const Shot shot = journey.shot_of(window);
    const std::optional<std::pair<int, int>> found = active_tab(shot, {0, kDock.y, shot.width, 80});
    if (!place || !found) return std::nullopt;
    return std::pair{place->x + found->first, place->y + found->second};
  };

  // One tab goes off into a window of its own, which is then made 500 × 150, right of the main one.
  drag(journey, main_tab(), {1700, 1100});
  std::optional<Window> tiny;
  ASSERT_TRUE(
      eventually([&] { return (tiny = other_window(display, *main)) && tab_of(*tiny); }, kHangDeadline))
      << journey.log();
  const Rect small{main_place->x + main_place->width + 40, 100, 500, 150};
  ASSERT_LE(small.x + small.width, 1920) << "the main window leaves no room beside it";
  XMoveResizeWindow(display, *tiny, small.x, small.y, small.width, small.height);
  XSync(display, False);
  ASSERT_TRUE(eventually([&] { return placement(display, *tiny) == small; }, kHangDeadline));
  // The program has taken the new size once it has nothing more to do.
  ASSERT_TRUE(journey.idle());
  journey.shot_of(*tiny, "windows-tiny");

  // A tab let go over it opens a third window: the tiny one offered no place to drop.
  const std::pair<int, int> drop{small.x + small.width / 2, small.y + small.height / 2};
  drag(journey, main_tab(), drop);
  std::vector<Window> opened;
  ASSERT_TRUE(eventually(
      [&] {
        return (opened = other_windows(display, {*main, *tiny})).size() == 1;
      },
      kHangDeadline))
      << journey.log();
  const Window third = opened.front();
  // Out of the way, below the main window.
  XMoveWindow(display, third, main_place->x, main_place->y + main_place->height + 20);
  XSync(display, False);

  // Grown again, the window takes the third window's only tab let go at the same point: the third
  // window closes.
  const Rect grown{small.x, small.y, small.width, 400};
  XResizeWindow(display, *tiny, grown.width, grown.height);
  XSync(display, False);
  std::optional<std::pair<int, int>> moved;
  ASSERT_TRUE(eventually([&] { return placement(display, *tiny) == grown && (moved = tab_of(third)); },
                         kHangDeadline))
      << journey.log();
  ASSERT_TRUE(journey.idle());
  drag(journey, *moved, drop);
  EXPECT_TRUE(eventually(
      [&] {
        return other_windows(display, {*main, *tiny}).empty();
      },
      kHangDeadline))
      << journey.log();
  EXPECT_EQ(other_window(display, *main), tiny) << "the grown window stays";
  EXPECT_EQ(journey.children_named("sh"), 3);
  journey.shot_of(*tiny, "windows-grown-took-tab");
}

TEST(WindowsJourney, AtScaleFactorTwoTheMainWindowIsNoWiderThanItsScreen) {
  Journey journey(JourneyOptions{.screen = "2400x1400x24", .environment = {{"QT_SCALE_FACTOR", "2"}}});
  ASSERT_TRUE(journey.shown());
  const std::optional<Rect> place = journey.geometry();
  ASSERT_TRUE(place);
  EXPECT_TRUE(inside(*place, {0, 0, 2400, 1400}))
      << place->x << "," << place->y << " " << place->width << "x" << place->height;
  // As wide as the screen allows, at its usual height of 600 units.
  EXPECT_EQ(place->width, 2400);
  EXPECT_EQ(place->height, 1200);
  // Its close button, at the title bar's right end, is drawn on the screen (once painted).
  EXPECT_TRUE(eventually(
      [&] {
        return bright_pixels(journey.shot("windows-scale-two"), {place->width - 80, 0, 80, 56}) > 0;
      },
      kHangDeadline));
}

}  // namespace
