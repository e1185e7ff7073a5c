// The title bar under a real window manager, which takes the pointer over once the window's move
// begins: a double click maximizes the window and another restores it, and a press then a move
// still moves the window.

#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <utility>

#include "support/journey_names.h"

namespace {

using velbrin::journeys::kWindowManagerProgram;

// Right of the window's name and left of the search button, at any width the window takes.
constexpr int kFreeTitleX = 300;
constexpr int kTitleY = 14;

// Whether the window manager keeps the window maximized both ways.
bool maximized(Display* display, Window window) {
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  const Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, state, 0, 32, False, XA_ATOM, &type, &format, &count, &after,
                         &data) != Success)
    return false;
  bool up = false, across = false;
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < count; ++i) {
    up = up || atoms[i] == vertical;
    across = across || atoms[i] == horizontal;
  }
  if (data != nullptr) XFree(data);
  return up && across;
}

// The pointer to a point of the screen, without any focus change: the window manager keeps that.
void pointer_to(Journey& journey, int x, int y) {
  XTestFakeMotionEvent(journey.display(), DefaultScreen(journey.display()), x, y, 0);
  XSync(journey.display(), False);
}

// The free part of the title bar, on the screen.
std::optional<std::pair<int, int>> title_point(Journey& journey) {
  const std::optional<Rect> place = journey.geometry();
  if (!place) return std::nullopt;
  return std::pair{place->x + kFreeTitleX, place->y + kTitleY};
}

TEST(TitleBarJourney, UnderAWindowManagerADoubleClickMaximizesAndRestoresAndAPressThenAMoveMoves) {
  ASSERT_TRUE(std::filesystem::exists(kWindowManagerProgram))
      << "the journeys need openbox (scripts/install-deps)";
  Journey journey(JourneyOptions{.window_manager = velbrin::journeys::window_manager_command()});
  ASSERT_TRUE(journey.shown());
  Display* display = journey.display();
  const std::optional<Rect> first = journey.geometry();
  ASSERT_TRUE(first);

  // Twice over, so that a second click the window manager took would not go unseen by luck.
  for (int round = 1; round <= 2; ++round) {
    for (const bool wanted : {true, false}) {
      const std::optional<std::pair<int, int>> at = title_point(journey);
      ASSERT_TRUE(at);
      pointer_to(journey, at->first, at->second);
      ASSERT_TRUE(journey.idle());
      for (int click = 0; click < 2; ++click) {
        journey.button(1, true);
        journey.button(1, false);
        std::this_thread::sleep_for(40ms);
      }
      EXPECT_TRUE(eventually([&] { return maximized(display, *journey.window()) == wanted; }, kHangDeadline))
          << "round " << round << (wanted ? ": not maximized" : ": not restored") << "\n"
          << journey.log();
      ASSERT_TRUE(journey.idle());
    }
  }
  std::optional<Rect> restored;
  ASSERT_TRUE(eventually(
      [&] {
        restored = journey.geometry();
        return restored && restored->width == first->width && restored->height == first->height;
      },
      kHangDeadline))
      << "the restored window is back at its size";

  // A press, then the pointer moves with the button held: the window follows it.
  const std::pair<int, int> from = *title_point(journey);
  pointer_to(journey, from.first, from.second);
  ASSERT_TRUE(journey.idle());
  journey.button(1, true);
  for (int step = 1; step <= 10; ++step) {
    pointer_to(journey, from.first + 15 * step, from.second + 10 * step);
    journey.idle(10s);
  }
  journey.button(1, false);
  std::optional<Rect> moved;
  EXPECT_TRUE(eventually(
      [&] {
        moved = journey.geometry();
        return moved && moved->x >= restored->x + 100 && moved->y >= restored->y + 60;
      },
      kHangDeadline))
      << "from " << *restored << " to " << (moved ? *moved : Rect{}) << "\n"
      << journey.log();
  EXPECT_FALSE(maximized(display, *journey.window()));
}

}  // namespace
