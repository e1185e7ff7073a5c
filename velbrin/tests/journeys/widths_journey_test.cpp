// A line editor steps back over what it printed by the C library's widths: a shell prints a
// heart with its emoji variation selector (one cell by those widths), a backspace and then "x|".
// The pane shows "x|" from the first column, exactly as the same two characters printed plainly
// on a row below, and selecting and copying the row gives back "x|". With the setting that starts
// terminals in cluster widths the heart takes two cells, and the same shows " x|".

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

// A marker over columns 0-1 of the row above gives the cells' place and size.
const Rgb kMarker{0, 0, 203};
// The program's row, then the two ways it can show, plainly.
const std::string kScreen = "\x1b[48;2;0;0;203m  \x1b[0m\r\n\u2764\uFE0F\bx|\r\nx|\r\n x|\r\n";

struct WidthsCase {
  std::string name;
  std::string config;
  // The plain row the program's row must look as: 2 for "x|", 3 for " x|".
  int shown_as;
  std::string copied;
};

void PrintTo(const WidthsCase& c, std::ostream* os) { *os << c.name; }

class WidthsJourney : public ::testing::TestWithParam<WidthsCase> {};

std::string printing_shell(const std::filesystem::path& folder) {
  std::string script = "#!/bin/sh\nprintf '";
  for (const char c : kScreen) {
    if (c == '\x1b') {
      script += "\\033";
    } else if (c == '\b') {
      script += "\\b";
    } else {
      script += c;
    }
  }
  return write_program(folder / "widths-shell", script + "'\nstty raw -echo\nexec sleep 600\n").string();
}

TEST_P(WidthsJourney, TextAfterABackspaceOverAnEmojiLandsWhereTheProgramCountedIt) {
  const WidthsCase& c = GetParam();
  velbrin::testing_support::TempFolder scratch;
  Journey journey{JourneyOptions{.shell = printing_shell(scratch.path()),
                                 .config_files = {{"config.toml", c.config}},
                                 .environment = {{"LC_ALL", "C.UTF-8"}}}};
  ASSERT_TRUE(journey.shown()) << journey.log();
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sleep") > 0; })) << journey.log();

  Shot shot;
  std::optional<Rect> marker;
  ASSERT_TRUE(eventually(
      [&] {
        shot = journey.shot("widths");
        marker = bounds_of(shot, kMarker);
        return marker && marker->width > 4 && marker->height > 4;
      }, kHangDeadline))
      << journey.log();
  const int cell = marker->width / 2;
  const int row = marker->height;
  // The rows' first four cells, pixel for pixel: a heart left over, or "x|" a column off,
  // differs from the plain row.
  int differing = 0;
  int ink = 0;
  const Rgb background = pixel(shot, marker->x + 3 * cell, marker->y + row / 2);
  for (int y = 0; y < row; ++y) {
    for (int x = 0; x < 4 * cell; ++x) {
      const Rgb written = pixel(shot, marker->x + x, marker->y + row + y);
      differing += written != pixel(shot, marker->x + x, marker->y + c.shown_as * row + y);
      ink += written != background;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(ink, 10) << "the row shows its text";

  const int y = marker->y + row + row / 2;
  journey.drag_pointer(marker->x + 1, y);
  journey.button(1, true);
  journey.drag_pointer(marker->x + 8 * cell, y);
  journey.button(1, false);
  journey.chord({XK_Control_L, XK_Shift_L, XK_c});
  std::optional<std::string> copied;
  EXPECT_TRUE(
      eventually([&] { return (copied = xclip_text(journey.display_name(), "clipboard")) == c.copied; }, kHangDeadline))
      << escaped(copied.value_or("(nothing)")) << "\n"
      << journey.log();
}

INSTANTIATE_TEST_SUITE_P(Widths, WidthsJourney,
                         ::testing::Values(WidthsCase{"c_library_widths", "", 2, "x|"},
                                           WidthsCase{"cluster_widths_setting",
                                                      "[terminal]\ngrapheme_clusters = true\n", 3, " x|"}),
                         [](const ::testing::TestParamInfo<WidthsCase>& info) { return info.param.name; });

}  // namespace
