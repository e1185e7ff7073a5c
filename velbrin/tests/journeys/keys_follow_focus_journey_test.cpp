// The keys go where the window shows they go. The Projects search field takes them as soon as its
// button opens it, and the pane has them again once the button hides it. A focus move between
// panes with Alt and an arrow takes them out of a text field to the pane that now wears the focus.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/journey_names.h"

namespace {

// Places in the first window at the default size: the Projects panel's search button and the
// field it opens.
constexpr int kSearchButtonX = 260, kSearchButtonY = 110;
constexpr Rect kSearchField{kViewStripWidth + 10, 124, 210, 26};

// Presses the search button of the open Projects panel and waits until the field is drawn.
::testing::AssertionResult open_search_field(Journey& journey) {
  const Shot closed = journey.settled_shot();
  journey.click(kSearchButtonX, kSearchButtonY);
  if (!eventually([&] { return count_changed(closed, journey.shot(), kSearchField) > 100; }, kHangDeadline))
    return ::testing::AssertionFailure() << "the search field did not open\n" << journey.log();
  return ::testing::AssertionSuccess();
}

TEST(KeysFollowFocusJourney, TheProjectsSearchTakesTheKeysWhenItOpensAndGivesThemBackWhenItGoes) {
  TempFolder scratch;
  const std::filesystem::path record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = recording_shell(scratch.path(), record)});
  ASSERT_TRUE(journey.shown() && journey.open_tab([&] { return std::filesystem::exists(record); }))
      << journey.log();
  ASSERT_TRUE(open_projects_panel(journey)) << "the Projects panel did not open\n" << journey.log();

  ASSERT_TRUE(open_search_field(journey));
  const Shot empty = journey.settled_shot();
  journey.shot("projects-search-open");
  // Ctrl+C in the field is the field's copy, never the program's interrupt.
  journey.type("ab");
  journey.chord({XK_Control_L, XK_c});
  EXPECT_GT(count_changed(empty, journey.settled_shot(), kSearchField), 20)
      << "the field shows nothing typed";
  journey.shot("projects-search-typed");

  journey.click(kSearchButtonX, kSearchButtonY);
  journey.settled_shot();
  journey.type("k");
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "k"; }, kHangDeadline))
      << "the program received \"" << escaped(file_bytes(record)) << "\"\n"
      << journey.log();
}

// A shell that records what it reads, raw and without echo, in a file of its own named after its
// process id.
std::string per_pane_recorder(const std::filesystem::path& folder) {
  return velbrin::journeys::write_program(
             folder / "pane-recorder",
             "#!/bin/sh\nstty raw -echo\nexec cat >> '" + (folder / "received-").string() + "'$$\n")
      .string();
}

std::vector<std::filesystem::path> records_in(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> records;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("received-")) records.push_back(entry.path());
  return records;
}

// Two panes side by side, the right one focused, each recording what its program reads.
class KeysFollowFocusInTwoPanesJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(journey.shown() && journey.open_tab([&] { return records_in(folder).size() == 1; }))
        << journey.log();
    left = records_in(folder).front();
    journey.settled_shot();
    journey.chord({XK_Control_L, XK_backslash});
    ASSERT_TRUE(eventually([&] { return records_in(folder).size() == 2; }, kHangDeadline)) << journey.log();
    const std::vector<std::filesystem::path> both = records_in(folder);
    right = both[0] == left ? both[1] : both[0];
    journey.settled_shot();
  }

  TempFolder scratch;
  const std::filesystem::path folder = scratch.path();
  Journey journey{JourneyOptions{.shell = per_pane_recorder(folder)}};
  std::filesystem::path left;
  std::filesystem::path right;
};

TEST_F(KeysFollowFocusInTwoPanesJourney, AltLeftFromTheFindFieldTakesTheKeysToTheLeftPane) {
  journey.chord({XK_Control_L, XK_f});
  journey.settled_shot();
  journey.type("root");
  journey.settled_shot();
  journey.shot("find-in-right-pane");
  journey.chord({XK_Alt_L, XK_Left});
  journey.settled_shot();
  journey.type("QQ");
  EXPECT_TRUE(eventually([&] { return file_bytes(left) == "QQ"; }, kHangDeadline))
      << "the left pane's program received \"" << escaped(file_bytes(left)) << "\"\n"
      << journey.log();
  journey.shot("keys-after-alt-left");
  EXPECT_EQ(file_bytes(right), "") << "the right pane's program received what the find field had";
}

TEST_F(KeysFollowFocusInTwoPanesJourney, AltRightFromTheProjectsSearchTakesTheKeysToTheRightPane) {
  journey.chord({XK_Alt_L, XK_Left});
  ASSERT_TRUE(open_projects_panel(journey)) << "the Projects panel did not open\n" << journey.log();
  ASSERT_TRUE(open_search_field(journey));
  journey.settled_shot();
  journey.type("pq");
  journey.settled_shot();
  journey.chord({XK_Alt_L, XK_Right});
  journey.settled_shot();
  journey.type("RR");
  EXPECT_TRUE(eventually([&] { return file_bytes(right) == "RR"; }, kHangDeadline))
      << "the right pane's program received \"" << escaped(file_bytes(right)) << "\"\n"
      << journey.log();
  journey.shot("keys-after-alt-right");
  EXPECT_EQ(file_bytes(left), "") << "the left pane's program received what the search field had";
}

}  // namespace
