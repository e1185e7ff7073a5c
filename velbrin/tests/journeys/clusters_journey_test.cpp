// A program prints a word with a combining accent and an emoji family: the accent is drawn over its
// letter as the precomposed letter is, the family is one emoji over two cells (not three faces),
// and copying gives back exactly the text the program printed.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <algorithm>
#include <optional>
#include <string>

#include "support/journey.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using velbrin::journeys::bounding_box;
using velbrin::journeys::escaped;
using velbrin::journeys::Journey;
using velbrin::journeys::JourneyOptions;
using velbrin::journeys::pixel;
using velbrin::journeys::Rect;
using velbrin::journeys::Rgb;
using velbrin::journeys::selection_text;
using velbrin::journeys::Shot;
using velbrin::journeys::write_program;
using velbrin::testing_support::eventually;

const Rgb kMarker{0, 0, 201};
// Columns: the accented e at 0, the precomposed one at 2, the family at 4-5, a lone man at 7-8,
// a plain e at 10.
const std::string kLine = "e\u0301 \u00e9 \U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F468 e";

// A shell that prints a two-cell marker, then the line, and then stays quiet.
std::string printing_shell(const std::filesystem::path& folder) {
  return write_program(folder / "cluster-shell", "#!/bin/sh\nprintf '\\033[48;2;0;0;201m  \\033[0m\\r\\n" +
                                                     kLine + "\\r\\n'\nstty raw -echo\nexec sleep 600\n")
      .string();
}

int saturation(const Rgb& p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); }

struct ClusterPane {
  velbrin::testing_support::TempFolder scratch;
  Journey journey{
      JourneyOptions{.shell = printing_shell(scratch.path()), .environment = {{"LC_ALL", "C.UTF-8"}}}};
  Rect marker;
  Shot shot;

  ::testing::AssertionResult ready() {
    if (auto shown = journey.shown(); !shown) return shown;
    if (auto opened = journey.open_tab([&] { return journey.children_named("sleep") > 0; }); !opened)
      return opened;
    std::optional<Rect> found;
    const bool drawn = eventually(
        [&] {
          shot = journey.shot("clusters");
          found = velbrin::journeys::bounds_of(shot, kMarker);
          if (!found) return false;
          marker = *found;
          return ink_box(4, 2).has_value();
        },
        20s);
    if (!drawn) return ::testing::AssertionFailure() << "the line never showed:\n" << journey.log();
    return ::testing::AssertionSuccess();
  }
  int cell_width() const { return marker.width / 2; }
  int row_top() const { return marker.y + marker.height; }
  Rgb background() const { return pixel(shot, marker.x + cell_width() * 3 + 1, row_top() + 1); }
  // The box of the text row's pixels that differ from the background in columns [first, first + count).
  std::optional<Rect> ink_box(int first, int count) const {
    if (marker.width == 0) return std::nullopt;
    const Rgb blank = background();
    return bounding_box(shot.width, shot.height, [&](int x, int y) {
      return x >= marker.x + first * cell_width() && x < marker.x + (first + count) * cell_width() &&
             y >= row_top() && y < row_top() + marker.height && pixel(shot, x, y) != blank;
    });
  }
  int saturated(int first, int count) const {
    int found = 0;
    for (int y = row_top(); y < row_top() + marker.height; ++y) {
      for (int x = marker.x + first * cell_width(); x < marker.x + (first + count) * cell_width(); ++x)
        found += saturation(pixel(shot, x, y)) >= 100;
    }
    return found;
  }
};

TEST(ClustersJourney, AnAccentAndAnEmojiFamilyAreDrawnAsOne) {
  ClusterPane pane;
  ASSERT_TRUE(pane.ready());
  // The accent sits over its letter where the precomposed letter has it: the same ink box, give
  // or take two pixels (the font may place the mark rather than compose), and clearly taller
  // than a plain e would be.
  const auto accented = pane.ink_box(0, 1);
  const auto precomposed = pane.ink_box(2, 1);
  ASSERT_TRUE(accented && precomposed) << pane.journey.log();
  EXPECT_NEAR(accented->y, precomposed->y, 2);
  EXPECT_NEAR(accented->y + accented->height, precomposed->y + precomposed->height, 2);
  EXPECT_NEAR(accented->x - pane.marker.x, precomposed->x - pane.marker.x - 2 * pane.cell_width(), 2);
  const auto plain = pane.ink_box(10, 1);
  ASSERT_TRUE(plain);
  EXPECT_GT(accented->height, plain->height + 2) << "an e with its accent";
  EXPECT_NEAR(accented->y + accented->height, plain->y + plain->height, 1) << "on the letter's baseline";
  // One family emoji in colour over its two cells, then a blank cell: not three faces in a row.
  EXPECT_GE(pane.saturated(4, 2), 40);
  EXPECT_EQ(pane.saturated(6, 1), 0);
  const auto family = pane.ink_box(4, 2);
  const auto man = pane.ink_box(7, 2);
  ASSERT_TRUE(family && man);
  EXPECT_GT(family->width, pane.cell_width() + pane.cell_width() / 3);
  // The family is its own glyph, not the man it starts with.
  int differing = 0;
  for (int y = 0; y < pane.marker.height; ++y) {
    for (int x = 0; x < 2 * pane.cell_width(); ++x) {
      const int top = pane.row_top() + y;
      differing += pixel(pane.shot, pane.marker.x + 4 * pane.cell_width() + x, top) !=
                   pixel(pane.shot, pane.marker.x + 7 * pane.cell_width() + x, top);
    }
  }
  EXPECT_GT(differing, 40);
}

TEST(ClustersJourney, CopyingGivesBackTheTextAsPrinted) {
  ClusterPane pane;
  ASSERT_TRUE(pane.ready());
  pane.journey.chord({XK_Control_L, XK_Shift_L, XK_a});
  pane.journey.chord({XK_Control_L, XK_Shift_L, XK_c});
  const Atom clipboard = XInternAtom(pane.journey.display(), "CLIPBOARD", False);
  std::optional<std::string> copied;
  EXPECT_TRUE(eventually(
      [&] {
        copied = selection_text(pane.journey.display(), clipboard);
        return copied && copied->size() >= kLine.size() &&
               copied->substr(copied->size() - kLine.size()) == kLine;
      },
      20s))
      << escaped(copied.value_or("(nothing)")) << "\n"
      << pane.journey.log();
  EXPECT_EQ(selection_text(pane.journey.display(), XA_PRIMARY), copied) << "the primary selection too";
}

}  // namespace
