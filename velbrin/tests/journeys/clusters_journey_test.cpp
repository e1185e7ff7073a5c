// A program prints words whose accents are combining marks and an emoji family joined by
// zero-width joiners: each accent is drawn over its letter exactly where the precomposed letter
// on the row below has it, the family is the colour font's one picture over its first two cells
// and nothing over the other four its people's widths add (drawn in its own colours, not the text
// colour, and not the faces it is made of), and selecting the row
// with the mouse and copying it gives back exactly the bytes printed. A live-share joiner sees the
// same. Marks the terminal font lacks and people the emoji font does not join stay in their own
// cells, on either renderer.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "support/joined_room.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::JoinedRoom;

// Two markers, at columns 0-1 of the row above the text and at columns 20-21 of the row below it,
// give the cells' place and size even where a joiner's pane scales the screen.
const Rgb kFirstMarker{0, 0, 201}, kLastMarker{0, 0, 202};
constexpr int kMarkerColumns = 20, kMarkerRows = 3;
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
// Columns: e with its accent at 0, "Tiếng" at 2-6, "Việt" at 8-11, the family at 13-18 (two
// cells for each of its people) and a lone man at 20-21.
const std::string kWritten = "e\u0301 Tie\u0302\u0301ng Vie\u0323\u0302t " + kFamily + " \U0001F468";
// The same words precomposed, and the family in a green of the text's own.
const std::string kComposed = "\u00e9 Ti\u1ebfng Vi\u1ec7t \x1b[38;2;0;255;0m" + kFamily + "\x1b[0m";
// The markers around a written row and the row to hold it against.
std::string screen_of(const std::string& written, const std::string& against) {
  return "\x1b[48;2;0;0;201m  \x1b[0m\r\n" + written + "\r\n" + against +
         "\r\n\x1b[20C\x1b[48;2;0;0;202m  \x1b[0m\r\n";
}
const std::string kScreen = screen_of(kWritten, kComposed);
constexpr int kLetterColumns[] = {0, 2, 3, 4, 5, 6, 8, 9, 10, 11};
constexpr int kFamilyColumn = 13, kManColumn = 20;

// Grave and other marks below, which the bundled font lacks, on "a" at column 0 and "z" at 4; a man
// and a woman the emoji font has no picture of together at 9-12; the same row without them below.
const std::string kUnjoined = "a\u0316 x z\u0316\u0317\u0318\u0319 ok \U0001F468\u200D\U0001F469 |";
const std::string kUnjoinedScreen = screen_of(kUnjoined, "a x z ok      |");
constexpr int kPeopleColumn = 9;

// A shell that prints the rows and then stays quiet.
std::string printing_shell(const std::filesystem::path& folder, const std::string& screen) {
  std::string script = "#!/bin/sh\nprintf '";
  for (const char c : screen) script += c == '\x1b' ? std::string("\\033") : std::string(1, c);
  return write_program(folder / "cluster-shell", script + "'\nstty raw -echo\nexec sleep 600\n").string();
}

// The printed rows in one shot of the window. A scaled screen (a joiner's) lands its cells between
// pixels: its rows are compared by their ink's boxes, give or take `slack` pixels, not pixel by pixel.
struct PrintedRows {
  Shot shot;
  Rect first;
  Rect last;
  bool scaled = false;

  int slack() const { return scaled ? 3 : 1; }
  double cell_width() const { return static_cast<double>(last.x - first.x) / kMarkerColumns; }
  double row_height() const { return static_cast<double>(last.y - first.y) / kMarkerRows; }
  int column_x(int column) const { return first.x + static_cast<int>(std::lround(column * cell_width())); }
  int row_top(int row) const { return first.y + static_cast<int>(std::lround(row * row_height())); }
  Rgb background() const { return pixel(shot, column_x(1) + slack(), row_top(1) + slack()); }
  // The box of the pixels in columns [first, first + count) of a row that differ from the
  // background, `inset` pixels inside the cells' edges.
  std::optional<Rect> ink_box(int row, int first_column, int count, int inset = 0) const {
    const Rgb blank = background();
    return bounding_box(shot.width, shot.height, [&](int x, int y) {
      return x >= column_x(first_column) + inset && x < column_x(first_column + count) - inset &&
             y >= row_top(row) && y < row_top(row + 1) && pixel(shot, x, y) != blank;
    });
  }
  // Pixels that differ between `count` columns of one row from `column` and of another from `other`.
  int differing(int row, int column, int other_row, int other, int count) const {
    int found = 0;
    for (int y = 0; y < row_top(row + 1) - row_top(row); ++y) {
      for (int x = 0; x < column_x(column + count) - column_x(column); ++x)
        found += pixel(shot, column_x(column) + x, row_top(row) + y) !=
                 pixel(shot, column_x(other) + x, row_top(other_row) + y);
    }
    return found;
  }
  int green_pixels(int row, int column, int count) const {
    int found = 0;
    for (int y = row_top(row); y < row_top(row + 1); ++y) {
      for (int x = column_x(column); x < column_x(column + count); ++x) {
        const Rgb p = pixel(shot, x, y);
        found += p.g > 150 && p.r < 100 && p.b < 100;
      }
    }
    return found;
  }
};

// The rows once the last marker is drawn; none when they never are.
std::optional<PrintedRows> printed_rows(Journey& journey, std::string_view name, bool scaled) {
  PrintedRows rows{.scaled = scaled};
  const bool drawn = eventually(
      [&] {
        rows.shot = journey.shot(name);
        const auto first = bounds_of(rows.shot, kFirstMarker);
        const auto last = bounds_of(rows.shot, kLastMarker);
        if (!first || !last) return false;
        rows.first = *first;
        rows.last = *last;
        return rows.cell_width() > 2 && rows.row_height() > 4;
      },
      kHangDeadline);
  if (!drawn) return std::nullopt;
  return rows;
}

void expect_drawn_as_written(const PrintedRows& rows) {
  // Each accented letter has the precomposed letter's ink: an accent left out, put after its
  // letter or drawn beside it would move an edge of the box.
  for (const int column : kLetterColumns) {
    const auto written = rows.ink_box(1, column, 1);
    const auto composed = rows.ink_box(2, column, 1);
    ASSERT_TRUE(written && composed) << "column " << column;
    EXPECT_NEAR(written->x, composed->x, rows.slack()) << "column " << column;
    EXPECT_NEAR(written->width, composed->width, rows.slack()) << "column " << column;
    EXPECT_NEAR(written->y - rows.row_top(1), composed->y - rows.row_top(2), rows.slack())
        << "column " << column;
    EXPECT_NEAR(written->height, composed->height, rows.slack()) << "column " << column;
  }
  if (!rows.scaled) {
    const int area = rows.column_x(12) - rows.column_x(0);
    EXPECT_LT(rows.differing(1, 0, 2, 0, 12), area * (rows.row_top(2) - rows.row_top(1)) / 20)
        << "the words look as the precomposed ones";
  }

  // The family: one picture over its first two cells and nothing in the four after them.
  const auto family = rows.ink_box(1, kFamilyColumn, 2);
  ASSERT_TRUE(family);
  EXPECT_GT(family->width, rows.cell_width() * 4 / 3);
  EXPECT_FALSE(rows.ink_box(1, kFamilyColumn + 2, 4, rows.slack())) << "not three faces in a row";
  EXPECT_GT(rows.differing(1, kFamilyColumn, 1, kManColumn, 2), 40) << "its own picture, not the man's";
  // Drawn in its own colours: in a green text colour it is the same picture, with no green in it.
  EXPECT_EQ(rows.green_pixels(2, kFamilyColumn, 2), 0);
  if (!rows.scaled) {
    EXPECT_EQ(rows.differing(1, kFamilyColumn, 2, kFamilyColumn, 2), 0);
  }
}

// Drags over the written row from its first cell to past its last and copies with the program's
// chord: both selections hold the bytes printed.
void expect_copied_as_written(Journey& journey, const PrintedRows& rows) {
  const int y = (rows.row_top(1) + rows.row_top(2)) / 2;
  journey.drag_pointer(rows.column_x(0) + 1, y);
  journey.button(1, true);
  for (int column = 4; column <= 24; column += 4) journey.drag_pointer(rows.column_x(column), y);
  journey.button(1, false);
  std::optional<std::string> primary;
  EXPECT_TRUE(eventually(
      [&] { return (primary = xclip_text(journey.display_name(), "primary")) == kWritten; }, kHangDeadline))
      << escaped(primary.value_or("(nothing)")) << "\n"
      << journey.log();
  journey.chord({XK_Control_L, XK_Shift_L, XK_c});
  std::optional<std::string> copied;
  EXPECT_TRUE(eventually(
      [&] { return (copied = xclip_text(journey.display_name(), "clipboard")) == kWritten; }, kHangDeadline))
      << escaped(copied.value_or("(nothing)")) << "\n"
      << journey.log();
}

struct ClusterPane {
  explicit ClusterPane(const std::string& screen = kScreen, const char* native_switch = "")
      : journey(JourneyOptions{
            .shell = printing_shell(scratch.path(), screen),
            .environment = {{"LC_ALL", "C.UTF-8"}, {"VELBRIN_NATIVE_TERMINAL", native_switch}}}) {}

  velbrin::testing_support::TempFolder scratch;
  // A UTF-8 locale, as a user's shell has.
  Journey journey;

  std::optional<PrintedRows> ready() {
    if (!journey.shown()) return std::nullopt;
    if (!journey.open_tab([&] { return journey.children_named("sleep") > 0; })) return std::nullopt;
    return printed_rows(journey, "clusters", false);
  }
};

TEST(ClustersJourney, AccentsAndAnEmojiFamilyAreDrawnAsWritten) {
  ClusterPane pane;
  const auto rows = pane.ready();
  ASSERT_TRUE(rows) << pane.journey.log();
  expect_drawn_as_written(*rows);
}

TEST(ClustersJourney, SelectingAndCopyingGivesBackTheBytesPrinted) {
  ClusterPane pane;
  const auto rows = pane.ready();
  ASSERT_TRUE(rows) << pane.journey.log();
  expect_copied_as_written(pane.journey, *rows);
}

TEST(ClustersJourney, ALiveShareJoinerSeesAndCopiesTheSameText) {
  JoinedRoom room(40, 8);
  ASSERT_TRUE(room.join());
  room.host_output(kScreen);
  // The joiner's pane grows the host's small screen to fill it.
  const auto rows = printed_rows(room.journey(), "clusters_joined", true);
  ASSERT_TRUE(rows) << room.journey().log();
  expect_drawn_as_written(*rows);
  expect_copied_as_written(room.journey(), *rows);
}

struct Renderer {
  const char* name;
  const char* native_switch;  // VELBRIN_NATIVE_TERMINAL; empty: the default, the native surface
};

std::ostream& operator<<(std::ostream& out, const Renderer& renderer) { return out << renderer.name; }

class UnjoinedClusters : public ::testing::TestWithParam<Renderer> {};

TEST_P(UnjoinedClusters, StayInTheirOwnCells) {
  ClusterPane pane(kUnjoinedScreen, GetParam().native_switch);
  const auto rows = pane.ready();
  ASSERT_TRUE(rows) << pane.journey.log();
  // The marks hang below their letters and draw nothing, not their letters again, in the cells after.
  const auto marked = rows->ink_box(1, 0, 1);
  const auto plain = rows->ink_box(2, 0, 1);
  ASSERT_TRUE(marked && plain);
  EXPECT_GT(marked->y + marked->height - rows->row_top(1), plain->y + plain->height - rows->row_top(2))
      << "the grave below is drawn";
  EXPECT_EQ(rows->differing(1, 1, 2, 1, 3), 0) << "\" x \" as without the mark";
  EXPECT_EQ(rows->differing(1, 5, 2, 5, 4), 0) << "\" ok \" as without the marks";
  EXPECT_EQ(rows->differing(1, kPeopleColumn + 4, 2, kPeopleColumn + 4, 2), 0) << "\" |\" after the people";
  // The man and the woman side by side, a pair of cells each.
  EXPECT_TRUE(rows->ink_box(1, kPeopleColumn, 2));
  EXPECT_TRUE(rows->ink_box(1, kPeopleColumn + 2, 2)) << "the woman is drawn";
  EXPECT_GT(rows->differing(1, kPeopleColumn, 1, kPeopleColumn + 2, 2), 40) << "two people, not one twice";
}

INSTANTIATE_TEST_SUITE_P(Renderers, UnjoinedClusters,
                         ::testing::Values(Renderer{"Portable", "0"}, Renderer{"Native", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
