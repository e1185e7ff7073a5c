// A user prints lines as wide as their terminal: the last column is drawn whole, left of the
// pane's scroll bar, whether the native surface or the portable renderer shows the pane, at either
// scale, alone in its window and in both halves of a split; and a coloured line leaves nothing at
// the pane's right edge once the screen is cleared.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/journey_names.h"

namespace {

struct Colour {
  unsigned char r, g, b;
};

// A ruler: every column in the rule's colour but the last, which is the marker's.
struct Ruler {
  Colour rule;
  Colour marker;
};

// Records `stty size` in the file named by its first argument, clears the screen and prints one
// row as wide as the terminal: every column in the colour of its second argument ("r;g;b") but the
// last, which is in the colour of its third.
constexpr const char* kRuler =
    "#!/bin/bash\n"
    "stty size > \"$1.part\" && mv \"$1.part\" \"$1\"\n"
    "set -- \"$2\" \"$3\" $(stty size)\n"
    "printf '\\033[2J\\033[3;1H\\033[48;2;%sm%*s\\033[48;2;%sm \\033[0m\\n' \"$1\" $(($4 - 1)) '' \"$2\"\n";

// Prints as many full-width rows in the given colour ("r;g;b") as its second argument says.
constexpr const char* kBlock =
    "#!/bin/bash\n"
    "set -- \"$1\" \"$2\" $(stty size)\n"
    "for ((row = 0; row < $2; row++)); do printf '\\033[48;2;%sm%*s\\033[0m\\n' \"$1\" $4 ''; done\n";

std::string rgb_argument(const Colour& colour) {
  return std::to_string(colour.r) + ";" + std::to_string(colour.g) + ";" + std::to_string(colour.b);
}

std::optional<Rect> box_of(const Shot& shot, const Colour& colour) {
  return bounding_box(shot.width, shot.height, [&](int x, int y) {
    const unsigned char* at = shot.at(x, y);
    return std::abs(at[0] - colour.r) <= 6 && std::abs(at[1] - colour.g) <= 6 &&
           std::abs(at[2] - colour.b) <= 6;
  });
}

struct Scale {
  const char* name;
  std::string screen;
  std::map<std::string, std::string> environment;
};

const Scale kScales[] = {
    {"at scale one", "1600x1000x24", {}},
    {"at scale two", "2400x1400x24", {{"QT_SCALE_FACTOR", "2"}}},
};

// One bash window, shown through the native surface or only by the portable renderer.
class RulerDesk {
 public:
  RulerDesk(const Scale& scale, bool native)
      : native_(native), journey_([&] {
          JourneyOptions options{
              .screen = scale.screen, .shell = "/bin/bash", .environment = scale.environment};
          options.environment["VELBRIN_NATIVE_TERMINAL"] = native ? "" : "0";
          return options;
        }()) {
    ruler_ = write_program(scratch_.path() / "ruler", kRuler).string();
    block_ = write_program(scratch_.path() / "block", kBlock).string();
  }
  Journey& journey() { return journey_; }

  ::testing::AssertionResult ready() {
    if (auto shown = journey_.shown(); !shown) return shown;
    return journey_.open_tab([&] { return journey_.children_named("bash") > 0; });
  }

  // The native surface shows the focused pane (only when it is on).
  ::testing::AssertionResult surface_shown() {
    if (!native_) return ::testing::AssertionSuccess();
    if (eventually([&] { return journey_.mapped_children().size() == 1; }, kHangDeadline))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no native surface over the pane\n" << journey_.log();
  }

  // Prints the ruler in the focused pane; its last cell is drawn whole, as wide and as tall as the
  // cells before it, inside the native surface when one shows the pane.
  ::testing::AssertionResult last_column_whole(const Ruler& ruler, const std::string& name) {
    const Colour& marker = ruler.marker;
    const std::filesystem::path size_file = scratch_.path() / name;
    journey_.type(ruler_ + " " + size_file.string() + " '" + rgb_argument(ruler.rule) + "' '" +
                  rgb_argument(marker) + "'\n");
    if (!eventually([&] { return !tty_sizes_in(size_file).empty(); }, kHangDeadline))
      return ::testing::AssertionFailure() << "the ruler never ran\n" << journey_.log();
    const TtySize size = tty_sizes_in(size_file).front();
    if (auto shown = surface_shown(); !shown) return shown;
    std::optional<Rect> rule, mark;
    int cell = 0;
    const auto drawn = [&] {
      const Shot shot = journey_.shot();
      mark = box_of(shot, marker);
      rule = box_of(shot, ruler.rule);
      if (!rule || !mark || rule->width % (size.columns - 1) != 0) return false;
      cell = rule->width / (size.columns - 1);
      return mark->x == rule->x + rule->width && mark->width == cell && mark->height == rule->height &&
             count_near(shot, *mark, marker.r, marker.g, marker.b, 6) == mark->width * mark->height;
    };
    const bool whole = eventually(drawn, kHangDeadline);
    journey_.shot(name);
    if (!whole) {
      auto failure = ::testing::AssertionFailure()
                     << "the last of " << size.columns << " columns is not drawn whole";
      if (rule && mark)
        failure << ": rule " << rule->width << " px from x " << rule->x << " (cells of " << cell
                << "), marker " << mark->width << " x " << mark->height << " at x " << mark->x;
      return failure;
    }
    if (native_) {
      const std::vector<Rect> surfaces = journey_.mapped_children();
      if (surfaces.size() != 1) return ::testing::AssertionFailure() << "the surface went away";
      const Rect& surface = surfaces.front();
      if (mark->x < surface.x || mark->x + mark->width > surface.x + surface.width)
        return ::testing::AssertionFailure()
               << "the marker at x " << mark->x << " lies outside the surface from " << surface.x << " to "
               << surface.x + surface.width;
      // The grid takes the surface's room: less than a cell of it is left right of the marker.
      const int left_over = surface.x + surface.width - (mark->x + mark->width);
      if (left_over >= cell)
        return ::testing::AssertionFailure() << left_over << " px of the surface right of the last column";
    }
    return ::testing::AssertionSuccess();
  }

  // Prints `rows` full-width rows in `colour`.
  void print_block(const Colour& colour, int rows) {
    journey_.type(block_ + " '" + rgb_argument(colour) + "' " + std::to_string(rows) + "\n");
  }

 private:
  bool native_;
  TempFolder scratch_;
  Journey journey_;
  std::string ruler_;
  std::string block_;
};

void last_column_in_single_and_split_panes(bool native) {
  for (const Scale& scale : kScales) {
    SCOPED_TRACE(scale.name);
    RulerDesk desk(scale, native);
    Journey& journey = desk.journey();
    ASSERT_TRUE(desk.ready()) << journey.log();
    EXPECT_TRUE(desk.last_column_whole({{200, 200, 0}, {255, 0, 255}}, "last-column-single"));

    // A split beside takes the focus: its own ruler, then the first pane's once it is clicked.
    journey.chord({XK_Control_L, XK_backslash});
    ASSERT_TRUE(eventually([&] { return journey.children_named("bash") > 1; }, kHangDeadline))
        << journey.log();
    EXPECT_TRUE(desk.last_column_whole({{0, 160, 80}, {0, 200, 255}}, "last-column-split-right"));
    const std::optional<Rect> window = journey.geometry();
    ASSERT_TRUE(window);
    // The side panel takes the window's left quarter: the first pane's middle lies left of the middle.
    journey.click(window->width * 45 / 100, window->height / 2);
    EXPECT_TRUE(desk.last_column_whole({{160, 80, 255}, {255, 120, 0}}, "last-column-split-left"));
  }
}

TEST(LastColumnJourney, TheLastColumnIsDrawnWholeOnTheNativeSurface) {
  last_column_in_single_and_split_panes(true);
}

TEST(LastColumnJourney, TheLastColumnIsDrawnWholeByThePortableRenderer) {
  last_column_in_single_and_split_panes(false);
}

TEST(LastColumnJourney, ClearLeavesNothingOfAFullWidthBlockAtThePanesRightEdge) {
  const Colour block{230, 40, 90};
  for (const bool native : {true, false}) {
    SCOPED_TRACE(native ? "native surface" : "portable renderer");
    RulerDesk desk(kScales[0], native);
    Journey& journey = desk.journey();
    ASSERT_TRUE(desk.ready()) << journey.log();
    ASSERT_TRUE(desk.surface_shown());
    desk.print_block(block, 6);
    std::optional<Rect> drawn;
    ASSERT_TRUE(eventually(
        [&] {
          drawn = box_of(journey.shot(), block);
          return drawn && drawn->height > 40;
        },
        kHangDeadline))
        << journey.log();
    journey.shot("clear-block");
    // The pane's menu sends the pane to the portable renderer, and back once it closes.
    const int x = drawn->x + drawn->width / 2, y = drawn->y + drawn->height + 100;
    const Shot before_menu = journey.shot();
    journey.click(x, y, 3);
    ASSERT_TRUE(eventually(
        [&] {
          return (!native || journey.mapped_children().empty()) &&
                 velbrin::journeys::count_changed(before_menu, journey.shot(), {x, y, 150, 100}) > 500;
        },
        kHangDeadline))
        << "the pane's menu did not open\n"
        << journey.log();
    journey.shot("clear-menu");
    journey.tap(XK_Escape);
    ASSERT_TRUE(desk.surface_shown());
    journey.type("clear\n");
    int left = -1;
    EXPECT_TRUE(eventually(
        [&] {
          const Shot shot = journey.shot();
          left = count_near(shot, {0, 0, shot.width, shot.height}, block.r, block.g, block.b, 6);
          return left == 0;
        },
        kHangDeadline))
        << left << " pixels of the block stay after clear";
    journey.shot("clear-cleared");
  }
}

}  // namespace
