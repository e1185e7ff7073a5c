#pragma once

// A field that a chord gives the keys to, over a pane whose program records what reaches it: the
// window shown with one tab, the chord pressed and the field drawn.

#include <X11/X.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "journey.h"
#include "screen_text.h"
#include "testing/eventually.h"

namespace velbrin::journeys {

// `record` is the file the tab's program writes once it runs; `field` is where the field is drawn.
inline ::testing::AssertionResult open_field(Journey& journey, const std::filesystem::path& record,
                                             const std::vector<KeySym>& opening, const Rect& field,
                                             const char* name) {
  if (!journey.shown() || !journey.open_tab([&] { return std::filesystem::exists(record); }))
    return ::testing::AssertionFailure() << "no tab\n" << journey.log();
  const Shot before = journey.settled_shot();
  journey.chord(opening);
  if (!testing_support::eventually([&] { return count_changed(before, journey.shot(), field) > 100; },
                                   kHangDeadline))
    return ::testing::AssertionFailure() << name << " did not open\n" << journey.log();
  journey.settled_shot();
  return ::testing::AssertionSuccess();
}

}  // namespace velbrin::journeys
