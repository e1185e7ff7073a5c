#pragma once

// The green program's pane shown through the native surface, for journeys of what happens to it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "green_screen.h"
#include "journey.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace velbrin::journeys {

// The program's pane shown through the native surface, green all over.
struct NativePane {
  testing_support::TempFolder scratch;
  std::filesystem::path record = scratch.path() / "received";
  Journey journey;
  Rect pane;    // the surface's child window
  Shot before;  // the window with the pane on its surface

  explicit NativePane(const std::string& line = "")
      : journey(JourneyOptions{.shell = green_program(scratch.path(), line)}) {}

  ::testing::AssertionResult ready() {
    if (::testing::AssertionResult shown = journey.shown(); !shown) return shown;
    if (!journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "started"); }))
      return ::testing::AssertionFailure() << "no tab\n" << journey.log();
    if (auto native = journey.on_native_surface(); !native) return native;
    pane = journey.mapped_children().front();
    if (!testing_support::eventually([&] { return green(journey.shot()); }, kHangDeadline))
      return ::testing::AssertionFailure() << "the pane is not green";
    before = journey.settled_shot([&](const Shot&) { return pane; });
    return ::testing::AssertionSuccess();
  }
  bool green(const Shot& shot) const { return green_pixels(shot, pane) > pane.width * pane.height / 2; }
  // The pane's menu, opened down and right of its top left corner, over the pane the surface
  // gave back to the window.
  ::testing::AssertionResult menu_opened() {
    journey.click(pane.x + 20, pane.y + 20, 3);
    const Rect under_menu{pane.x + 24, pane.y + 24, 100, 60};
    if (!testing_support::eventually(
            [&] {
              return journey.mapped_children().empty() &&
                     count_changed(before, journey.shot(), under_menu) > 3000;
            },
            kHangDeadline))
      return ::testing::AssertionFailure() << "the menu did not open over the pane\n" << journey.log();
    return ::testing::AssertionSuccess();
  }
  // Closed, the overlay gives the pane back to its surface, which shows it again.
  ::testing::AssertionResult back_on_surface() {
    if (!testing_support::eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
      return ::testing::AssertionFailure() << "the surface stays hidden\n" << journey.log();
    if (!testing_support::eventually([&] { return green(journey.shot()); }, kHangDeadline))
      return ::testing::AssertionFailure() << "the pane does not show again";
    return ::testing::AssertionSuccess();
  }
  // A key typed now reaches the program, and nothing did before it.
  ::testing::AssertionResult keys_reach_the_program() {
    journey.type("k");
    if (!testing_support::eventually([&] { return file_bytes(record) == "k"; }, kHangDeadline))
      return ::testing::AssertionFailure()
             << "the program received \"" << escaped(file_bytes(record)) << "\"";
    return ::testing::AssertionSuccess();
  }
};

}  // namespace velbrin::journeys
