/*
 * Runs location_picker_can_start over a table of inputs, comparing each answer with the expected
 * one and printing the path on a mismatch.
 */
#include "project_view/location_picker.h"

#include <gtest/gtest.h>

namespace velbrin::project_view {
namespace {

TEST(LocationPickerCanStart, AllFiveChecks) {
  struct Case {
    bool browsing;
    bool idle;
    const char* path;
    std::optional<std::string> listed;
    bool can_start;
  };
  // Each later row spoils the accepted first one; three spaces fail even though the listed path
  // equals them.
  const Case cases[] = {
      {true, true, "/work", "/work", true},       {true, false, "/work", "/work", false},
      {false, true, "/work", "/work", false},     {true, true, "   ", "   ", false},
      {true, true, " /work", "/work", false},     {true, true, "/Work", "/work", false},
      {true, true, "/work", std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(location_picker_can_start(c.browsing, c.idle, c.path, c.listed), c.can_start) << c.path;
  }
}

}  // namespace
}  // namespace velbrin::project_view
