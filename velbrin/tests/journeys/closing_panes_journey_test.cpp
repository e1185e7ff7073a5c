// A user closes panes of a split with Ctrl+Shift+W: the focus goes to the pane that takes the
// closed one's space, so the next Ctrl+Shift+W closes that neighbour and not the first pane; and
// splitting and closing again and again leaves the pane beside the split as wide as before.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "support/journey_names.h"

namespace {

bool alive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

// Types into the focused pane's shell a line that writes its process id to `file`; returns it.
pid_t shell_pid(Journey& journey, const std::filesystem::path& file) {
  journey.settled_shot();
  journey.type("echo $$ > '" + file.string() + "'\n");
  if (!eventually([&] { return file_bytes(file).ends_with("\n"); }, kHangDeadline)) return 0;
  return std::stoi(file_bytes(file));
}

const std::vector<KeySym> kSplitRight{XK_Control_L, XK_backslash};
const std::vector<KeySym> kSplitDown{XK_Control_L, XK_Shift_L, XK_backslash};
const std::vector<KeySym> kClose{XK_Control_L, XK_Shift_L, XK_w};

TEST(ClosingPanesJourney, AfterClosingAPaneTheNextCloseEndsItsNeighbourNotTheFirstPane) {
  TempFolder scratch;
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 1; })) << journey.log();
  const pid_t first = shell_pid(journey, scratch.path() / "first");
  ASSERT_TRUE(alive(first)) << journey.log();

  journey.chord(kSplitRight);
  ASSERT_TRUE(eventually([&] { return journey.children_named("sh") == 2; }, kHangDeadline)) << journey.log();
  const pid_t right = shell_pid(journey, scratch.path() / "right");
  ASSERT_TRUE(alive(right) && right != first);

  journey.chord(kSplitDown);
  ASSERT_TRUE(eventually([&] { return journey.children_named("sh") == 3; }, kHangDeadline)) << journey.log();
  const pid_t below = shell_pid(journey, scratch.path() / "below");
  ASSERT_TRUE(alive(below) && below != right && below != first);

  journey.chord(kClose);
  ASSERT_TRUE(eventually([&] { return !alive(below); }, kHangDeadline)) << journey.log();
  EXPECT_TRUE(alive(first));
  EXPECT_TRUE(alive(right));
  journey.settled_shot();
  journey.shot("closing-panes-after-first-close");

  // The pane above the closed one took its space and the focus: it is the one closed now.
  journey.chord(kClose);
  EXPECT_TRUE(eventually([&] { return !alive(right); }, kHangDeadline)) << journey.log();
  EXPECT_TRUE(alive(first)) << "the second close ended the first pane instead of the neighbour";
  journey.settled_shot();
  journey.shot("closing-panes-after-second-close");
}

TEST(ClosingPanesJourney, SplittingAndClosingAgainAndAgainLeavesTheSplitAsWide) {
  TempFolder scratch;
  const std::filesystem::path sizes = scratch.path() / "sizes";
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 1; })) << journey.log();
  journey.chord(kSplitRight);
  ASSERT_TRUE(eventually([&] { return journey.children_named("sh") == 2; }, kHangDeadline)) << journey.log();
  const auto record_size = [&](std::size_t count) {
    journey.settled_shot();
    journey.type("stty size >> '" + sizes.string() + "'\n");
    return eventually([&] { return tty_sizes_in(sizes).size() == count; }, kHangDeadline);
  };
  ASSERT_TRUE(record_size(1)) << journey.log();

  for (int round = 0; round < 4; ++round) {
    journey.chord(kSplitRight);
    ASSERT_TRUE(eventually([&] { return journey.children_named("sh") == 3; }, kHangDeadline)) << round;
    journey.settled_shot();
    journey.chord(kClose);
    ASSERT_TRUE(eventually([&] { return journey.children_named("sh") == 2; }, kHangDeadline)) << round;
  }
  ASSERT_TRUE(record_size(2)) << journey.log();
  journey.shot("closing-panes-after-four-rounds");
  const std::vector<TtySize> seen = tty_sizes_in(sizes);
  EXPECT_EQ(seen.at(1), seen.at(0)) << "the pane that stayed shrank";
}

// Splitting the focused pane again and again halves it each time; it keeps a usable width all
// the same, and so does the pane that stays when the splits close, and the layout the program
// saves as it ends gives no pane a share of nothing.
TEST(ClosingPanesJourney, SplittingAgainAndAgainLeavesTheFocusedPaneUsableAndSavesNoEmptyShare) {
  TempFolder scratch;
  const std::filesystem::path sizes = scratch.path() / "sizes";
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 1; })) << journey.log();
  const auto record_size = [&](std::size_t count) {
    journey.settled_shot();
    journey.type("stty size >> '" + sizes.string() + "'\n");
    return eventually([&] { return tty_sizes_in(sizes).size() == count; }, kHangDeadline);
  };

  constexpr int kSplits = 8;  // the eighth half of the dock is a few pixels wide
  for (int split = 1; split <= kSplits; ++split) {
    journey.chord(kSplitRight);
    ASSERT_TRUE(eventually([&] { return journey.children_named("sh") == split + 1; }, kHangDeadline))
        << split << journey.log();
    journey.settled_shot();
  }
  ASSERT_TRUE(record_size(1)) << journey.log();
  journey.shot("closing-panes-after-eight-splits");
  for (int close = 1; close <= 3; ++close) {
    journey.chord(kClose);
    ASSERT_TRUE(
        eventually([&] { return journey.children_named("sh") == kSplits + 1 - close; }, kHangDeadline))
        << close << journey.log();
    journey.settled_shot();
  }
  ASSERT_TRUE(record_size(2)) << journey.log();
  journey.shot("closing-panes-after-three-closes");
  for (const TtySize& seen : tty_sizes_in(sizes))
    EXPECT_GE(seen.columns, 5) << "the focused pane is unusable";

  ::kill(journey.program().pid(), SIGTERM);
  ASSERT_TRUE(journey.program().wait(kHangDeadline)) << journey.log();
  const std::string saved = file_bytes(journey.config_folder() / "workbench.sexpr");
  EXPECT_NE(saved.find("(split row"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("0.0000"), std::string::npos) << saved;
}

}  // namespace
