// A user changes the terminal font size with the keys and the wheel: every pane's program learns
// its new size at once, each press of a font size key already giving it a new one, and the size it
// learns is the grid the user sees. A new pane's program
// starts with the size its pane is drawn at, so what it prints first stays on screen.

#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/colour_band.h"
#include "support/journey_names.h"

namespace {

using Size = velbrin::journeys::TtySize;
using velbrin::journeys::Band;
using velbrin::journeys::band_of;
using velbrin::journeys::one_solid_row;

// The line-th size the program wrote (from 0).
std::optional<Size> size_in(const std::filesystem::path& file, int line = 0) {
  const std::vector<Size> sizes = velbrin::journeys::tty_sizes_in(file);
  if (line >= static_cast<int>(sizes.size())) return std::nullopt;
  return sizes[line];
}

std::filesystem::path script(const std::filesystem::path& folder, const std::string& name,
                             const std::string& body) {
  return write_program(folder / name, "#!/bin/bash\n" + body);
}

constexpr int kStatusBarHeight = 24;

// Writes `stty size` to the file named by its first argument, then paints the last row of the
// screen from the first to the last column in the colour of its second ("r,g,b") and puts the
// cursor home, so the prompt stays clear of it.
constexpr const char* kMeasure =
    "stty size > \"$1.part\" && mv \"$1.part\" \"$1\"\n"
    "colour=${2//,/;}\n"
    "set -- $(stty size)\n"
    "printf '\\033[2J\\033[%d;1H\\033[48;2;%sm%*s\\033[0m\\033[H' \"$1\" \"$colour\" \"$2\" ''\n";

// Each measurement paints in a colour of its own, so a row painted before is never taken for it.
struct Colour {
  unsigned char r, g, b;
};
constexpr Colour kPaints[] = {{255, 0, 255}, {255, 160, 0}, {0, 200, 255},
                              {120, 255, 0}, {255, 60, 60}, {160, 80, 255}};

// A bash tab whose program measures its terminal on request.
class MeasuredPane {
 public:
  MeasuredPane() : journey_(JourneyOptions{.shell = "/bin/bash"}) {
    measure_ = script(scratch_.path(), "measure", kMeasure);
  }
  Journey& journey() { return journey_; }
  const std::filesystem::path& folder() const { return scratch_.path(); }

  // Runs the measuring script in the focused pane and answers the size it read.
  std::optional<Size> measure(const std::string& name) {
    const std::filesystem::path out = scratch_.path() / name;
    paint_ = kPaints[measured_++ % std::size(kPaints)];
    journey_.type(measure_.string() + " " + out.string() + " " + std::to_string(paint_.r) + "," +
                  std::to_string(paint_.g) + "," + std::to_string(paint_.b) + "\n");
    if (!eventually([&] { return size_in(out).has_value(); }, kHangDeadline)) return std::nullopt;
    return size_in(out);
  }

  // The last row painted by the latest measurement is on screen, one cell tall, and reaches the pane's right
  // and bottom edges to within a cell: the grid the program was told is the grid the user sees.
  ::testing::AssertionResult last_row_fills_the_pane(const Size& size, const std::string& name) {
    const std::optional<Rect> window = journey_.geometry();
    if (!window) return ::testing::AssertionFailure() << "no window";
    Band band;
    const bool drawn = eventually(
        [&] {
          band = band_of(journey_.shot(), paint_.r, paint_.g, paint_.b);
          return one_solid_row(band, size.columns);
        },
        kHangDeadline);
    journey_.shot(name);
    if (!drawn)
      return ::testing::AssertionFailure()
             << "the last row of " << size << " is not drawn as one row of cells (" << band.pixels
             << " pixels in " << band.width() << " × " << band.height() << " at " << band.left << ", "
             << band.top << ")";
    const int cell_width = band.width() / size.columns;
    const int below = window->height - kStatusBarHeight - (band.bottom + 1);
    const int beside = window->width - (band.right + 1);
    if (below < 0 || below > band.height() + 12)
      return ::testing::AssertionFailure() << below << " pixels between the last row and the status bar";
    if (beside < 0 || beside > cell_width + 16)
      return ::testing::AssertionFailure() << beside << " pixels right of the last column";
    return ::testing::AssertionSuccess();
  }

 private:
  TempFolder scratch_;
  Journey journey_;
  std::filesystem::path measure_;
  std::size_t measured_ = 0;
  Colour paint_{};
};

TEST(PaneSizeJourney, FontSizeKeysAndTheWheelResizeThePtyAtOnceToTheVisibleGrid) {
  MeasuredPane pane;
  Journey& journey = pane.journey();
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("bash") > 0; }));

  const std::optional<Size> start = pane.measure("start");
  ASSERT_TRUE(start) << journey.log();
  EXPECT_TRUE(pane.last_row_fills_the_pane(*start, "pane-size-start"));

  for (int step = 0; step < 4; ++step) journey.chord({XK_Control_L, XK_equal});
  const std::optional<Size> larger = pane.measure("larger");
  ASSERT_TRUE(larger);
  EXPECT_LT(larger->columns, start->columns) << *larger << " after four steps up, from " << *start;
  EXPECT_LE(larger->rows, start->rows);
  EXPECT_TRUE(pane.last_row_fills_the_pane(*larger, "pane-size-larger"));

  for (int step = 0; step < 8; ++step) journey.chord({XK_Control_L, XK_minus});
  const std::optional<Size> smaller = pane.measure("smaller");
  ASSERT_TRUE(smaller);
  EXPECT_GT(smaller->columns, start->columns) << *smaller << " after eight steps down, from " << *start;
  EXPECT_GT(smaller->rows, start->rows);
  EXPECT_TRUE(pane.last_row_fills_the_pane(*smaller, "pane-size-smaller"));

  journey.chord({XK_Control_L, XK_0});
  EXPECT_EQ(pane.measure("reset"), start);

  // Ctrl with the wheel over the pane: up grows the font, down shrinks it.
  const std::optional<Rect> window = journey.geometry();
  ASSERT_TRUE(window);
  journey.move_pointer(window->width * 3 / 4, window->height / 2);
  const auto wheel = [&](unsigned button, int clicks) {
    XTestFakeKeyEvent(journey.display(), XKeysymToKeycode(journey.display(), XK_Control_L), True,
                      CurrentTime);
    for (int i = 0; i < clicks; ++i) {
      journey.button(button, true);
      journey.button(button, false);
    }
    XTestFakeKeyEvent(journey.display(), XKeysymToKeycode(journey.display(), XK_Control_L), False,
                      CurrentTime);
    XSync(journey.display(), False);
  };
  wheel(4, 4);
  const std::optional<Size> wheeled_up = pane.measure("wheeled-up");
  ASSERT_TRUE(wheeled_up);
  EXPECT_LT(wheeled_up->columns, start->columns) << *wheeled_up;
  EXPECT_TRUE(pane.last_row_fills_the_pane(*wheeled_up, "pane-size-wheeled-up"));
  wheel(5, 4);
  EXPECT_EQ(pane.measure("wheeled-down"), start);
}

TEST(PaneSizeJourney, OnePressOfAFontSizeKeyGivesTheProgramANewGrid) {
  MeasuredPane pane;
  Journey& journey = pane.journey();
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("bash") > 0; }));
  const std::optional<Size> start = pane.measure("start");
  ASSERT_TRUE(start) << journey.log();

  journey.chord({XK_Control_L, XK_equal});
  const std::optional<Size> larger = pane.measure("one-larger");
  ASSERT_TRUE(larger);
  EXPECT_LT(larger->columns, start->columns) << *larger << " after one press, from " << *start;
  EXPECT_TRUE(pane.last_row_fills_the_pane(*larger, "pane-size-one-larger"));

  // Back to the cell width it started at (the line height may differ at that size).
  journey.chord({XK_Control_L, XK_minus});
  const std::optional<Size> back = pane.measure("one-back");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->columns, start->columns) << *back << " from " << *start;
  journey.chord({XK_Control_L, XK_minus});
  const std::optional<Size> smaller = pane.measure("one-smaller");
  ASSERT_TRUE(smaller);
  EXPECT_GT(smaller->columns, start->columns) << *smaller << " after one press down, from " << *start;
}

TEST(PaneSizeJourney, APaneInABackgroundTabOfAnotherGroupLearnsTheNewSizeWithoutBeingShown) {
  MeasuredPane pane;
  Journey& journey = pane.journey();
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("bash") > 0; }));
  // The first tab's program writes its size each time it is told the size changed. The trap only
  // notes the signal: one that arrives while a longer trap runs is not delivered again.
  const std::filesystem::path told = pane.folder() / "told";
  const std::filesystem::path watch = script(pane.folder(), "watch-size",
                                             "told=\ntrap 'told=1' WINCH\ntouch \"$1.ready\"\n"
                                             "while :; do sleep 0.05; if [ -n \"$told\" ]; then told=; "
                                             "stty size > \"$1.part\"; mv \"$1.part\" \"$1\"; fi; done\n");
  journey.type(watch.string() + " " + told.string() + "\n");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(told.string() + ".ready"); }, kHangDeadline));
  // A second tab hides it, and a split beside takes the focus.
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("bash") > 1; }));
  journey.chord({XK_Control_L, XK_backslash});
  ASSERT_TRUE(eventually([&] { return journey.children_named("bash") > 2; }, kHangDeadline));
  const std::optional<Size> beside = pane.measure("beside");
  ASSERT_TRUE(beside);

  for (int step = 0; step < 4; ++step) journey.chord({XK_Control_L, XK_minus});
  const std::optional<Size> after = pane.measure("after");
  ASSERT_TRUE(after);
  ASSERT_GT(after->columns, beside->columns);
  // The shown tab of the first group, measured after a click on it, has the size the hidden
  // one was told.
  const std::optional<Rect> window = journey.geometry();
  ASSERT_TRUE(window);
  // The side panel takes the left quarter: the first group's middle lies left of the window's.
  journey.click(window->width * 45 / 100, window->height / 2);
  const std::optional<Size> shown = pane.measure("shown");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(eventually([&] { return size_in(told) == shown; }, kHangDeadline))
      << "the hidden tab's program was told " << (size_in(told) ? *size_in(told) : Size{})
      << ", the tab shown in its group has " << *shown;
}

// The login shell of every new pane: records the size its pty started with (one line per pane),
// prints a banner that fills the screen but two rows, each line one column short of the width
// (the first a bar in a colour of its own, the others numbers), and then runs bash.
constexpr const char* kBannerShell =
    "stty size >> \"$FIRSTS\"\n"
    "pane=$(wc -l < \"$FIRSTS\")\n"
    "case $pane in 1) colour='255;0;255';; 2) colour='255;160;0';; *) colour='0;200;255';; esac\n"
    "set -- $(stty size)\n"
    "printf '\\033[48;2;%sm%*s\\033[0m\\n' \"$colour\" $(($2 - 1)) ''\n"
    "for ((line = 2; line <= $1 - 2; line++)); do printf '%0*d\\n' $(($2 - 1)) $line; done\n"
    "exec /bin/bash\n";

TEST(PaneSizeJourney, ANewPanesProgramStartsAtTheSizeItsPaneIsDrawnAt) {
  TempFolder scratch;
  const std::filesystem::path firsts = scratch.path() / "firsts";
  Journey journey(JourneyOptions{.shell = script(scratch.path(), "banner-shell", kBannerShell).string(),
                                 .environment = {{"FIRSTS", firsts.string()}}});
  ASSERT_TRUE(journey.shown());

  struct Case {
    const char* name;
    std::initializer_list<KeySym> chord;
    unsigned char colour[3];
  };
  const Case cases[] = {
      {"a new tab", {XK_Control_L, XK_Shift_L, XK_t}, {255, 0, 255}},
      {"a split beside", {XK_Control_L, XK_backslash}, {255, 160, 0}},
      {"a split below", {XK_Control_L, XK_Shift_L, XK_backslash}, {0, 200, 255}},
  };
  int pane = 0;
  for (const Case& c : cases) {
    journey.chord(c.chord);
    ASSERT_TRUE(eventually([&] { return size_in(firsts, pane).has_value(); }, kHangDeadline))
        << c.name << "\n"
        << journey.log();
    const Size first = *size_in(firsts, pane);
    // The banner's first line is still on screen and whole: no later size moved it out of view
    // or wrapped it.
    Band band;
    const bool shown = eventually(
        [&] {
          band = band_of(journey.shot(), c.colour[0], c.colour[1], c.colour[2]);
          return one_solid_row(band, first.columns - 1);
        },
        kHangDeadline);
    journey.shot(std::string("pane-start-") + std::to_string(pane));
    EXPECT_TRUE(shown) << c.name << ": the banner's first line is not on screen as one row";
    const std::filesystem::path settled = scratch.path() / ("settled-" + std::to_string(pane));
    journey.type("stty size > " + settled.string() + "\n");
    ASSERT_TRUE(eventually([&] { return size_in(settled).has_value(); }, kHangDeadline)) << c.name;
    EXPECT_EQ(size_in(settled), first) << c.name << ": the pty started at " << first;
    ++pane;
  }
}

}  // namespace
