// A user clicks an HTML page's path in a pane: the "Open this file?" question takes the keyboard.
// Letters, Tab and Escape typed while it waits never reach the program behind it, Escape closes
// it, Enter opens the page, and the key typed after it is the program's first.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

// Exactly this background colour marks the path to click.
constexpr unsigned char kMarkRed = 0, kMarkGreen = 200, kMarkBlue = 0;
// Where the question's card shows in the first window, above the pane.
constexpr Rect kCard{420, 230, 390, 140};

std::optional<Rect> mark_of(const Shot& shot) {
  return bounding_box(shot.width, shot.height, [&](int x, int y) {
    const unsigned char* pixel = shot.at(x, y);
    return pixel[0] == kMarkRed && pixel[1] == kMarkGreen && pixel[2] == kMarkBlue;
  });
}

class PageDesk {
 public:
  PageDesk()
      : page_(scratch_.path() / "page.html"),
        record_(scratch_.path() / "received"),
        given_(scratch_.path() / "given"),
        journey_(options()) {}

  ::testing::AssertionResult ready() {
    if (auto shown = journey_.shown(); !shown) return shown;
    if (auto tab = journey_.open_tab([&] { return std::filesystem::exists(record_); }); !tab) return tab;
    if (!eventually([&] { return (mark_ = mark_of(journey_.shot())).has_value(); }, kHangDeadline))
      return ::testing::AssertionFailure() << "the page's path is not shown\n" << journey_.log();
    return ::testing::AssertionSuccess();
  }

  // Clicks the page's path and waits for the question.
  ::testing::AssertionResult ask() {
    const Shot before = journey_.settled_shot();
    journey_.click(mark_->x + mark_->width / 2, mark_->y + mark_->height / 2);
    if (!eventually([&] { return count_changed(before, journey_.shot(), kCard) > 1000; }, kHangDeadline))
      return ::testing::AssertionFailure() << "the question did not show\n" << journey_.log();
    journey_.settled_shot();
    return ::testing::AssertionSuccess();
  }

  std::string received() const { return file_bytes(record_); }
  std::string given() const { return file_bytes(given_); }
  std::string page_url() const { return "file://" + page_.string() + "\n"; }
  Journey& journey() { return journey_; }

 private:
  JourneyOptions options() {
    std::ofstream(page_) << "<p>hello</p>\n";
    std::filesystem::create_directories(scratch_.path() / "bin");
    write_program(scratch_.path() / "bin" / "xdg-open",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + given_.string() + "'\n");
    // Paints the page's path, then records every byte it reads, raw and without echo.
    const std::string shell =
        painting_shell(scratch_.path() / "page-shell",
                       "printf '\\033[48;2;0;200;0m" + page_.string() + "\\033[0m\\r\\n'\n", record_);
    return JourneyOptions{.shell = shell,
                          .environment = {{"PATH", search_path_with(scratch_.path() / "bin")}}};
  }

  TempFolder scratch_;
  std::filesystem::path page_, record_, given_;
  Journey journey_;
  std::optional<Rect> mark_;
};

TEST(OpenQuestionJourney, TheQuestionHoldsTheKeysAndEscapeClosesIt) {
  PageDesk desk;
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey();
  const Shot before = journey.settled_shot();
  ASSERT_TRUE(desk.ask());
  journey.shot("open-question");

  journey.type("zq");
  journey.tap(XK_Tab);
  journey.tap(XK_Tab);
  journey.settled_shot();
  journey.shot("open-question-tabbed");
  EXPECT_GT(count_changed(before, journey.shot(), kCard), 1000) << "Tab closed the question";
  journey.tap(XK_Escape);
  EXPECT_TRUE(eventually([&] { return count_changed(before, journey.shot(), kCard) < 20; }, kHangDeadline))
      << "Escape did not close the question";
  EXPECT_EQ(desk.given(), "") << "Escape opened the file";
  EXPECT_EQ(desk.received(), "") << "keys typed under the question reached the program";
  journey.type("k");
  EXPECT_TRUE(eventually([&] { return desk.received() == "k"; }, kHangDeadline))
      << "the program received \"" << escaped(desk.received()) << "\"";
}

TEST(OpenQuestionJourney, EnterOpensTheFileAndNeverReachesTheProgram) {
  PageDesk desk;
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey();
  const Shot before = journey.settled_shot();
  ASSERT_TRUE(desk.ask());
  journey.type("zq");
  journey.tap(XK_Return);
  EXPECT_TRUE(eventually([&] { return desk.given() == desk.page_url(); }, kHangDeadline))
      << "the opener was given \"" << escaped(desk.given()) << "\"\n"
      << journey.log();
  EXPECT_TRUE(eventually([&] { return count_changed(before, journey.shot(), kCard) < 20; }, kHangDeadline))
      << "the question stayed";
  journey.type("k");
  EXPECT_TRUE(eventually([&] { return desk.received() == "k"; }, kHangDeadline))
      << "the program received \"" << escaped(desk.received()) << "\"";
}

// Tab from the pane goes to the question's first button, "Cancel", and on to "Open anyway"; Enter
// presses the button Tab reached.
TEST(OpenQuestionJourney, TabMovesBetweenTheButtonsAndEnterPressesTheOneItReached) {
  PageDesk desk;
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey();
  const Shot before = journey.settled_shot();
  ASSERT_TRUE(desk.ask());
  journey.tap(XK_Tab);
  journey.settled_shot();
  journey.shot("open-question-cancel-focused");
  journey.tap(XK_Return);
  EXPECT_TRUE(eventually([&] { return count_changed(before, journey.shot(), kCard) < 20; }, kHangDeadline))
      << "Enter on Cancel did not close the question";
  EXPECT_EQ(desk.given(), "") << "Enter on Cancel opened the file";

  ASSERT_TRUE(desk.ask());
  journey.tap(XK_Tab);
  journey.tap(XK_Tab);
  journey.settled_shot();
  journey.shot("open-question-open-focused");
  journey.tap(XK_Return);
  EXPECT_TRUE(eventually([&] { return desk.given() == desk.page_url(); }, kHangDeadline))
      << "the opener was given \"" << escaped(desk.given()) << "\"";
  EXPECT_EQ(desk.received(), "") << "keys typed under the question reached the program";
}

}  // namespace
