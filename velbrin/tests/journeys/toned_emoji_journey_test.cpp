// A user at a bash prompt holding a thumbs-up with a skin tone presses BackSpace: readline deletes
// the tone, a character of its own, and erases the two cells it took. The pane then shows the
// plain thumb, drawn exactly as the same line printed afresh below it, and selecting the prompt's
// row with the mouse and copying it gives what readline holds.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

// Columns 0-1 of the row above the prompt: they give the cells' place and size.
const Rgb kMarker{0, 0, 201};
constexpr char kTonedThumb[] = "\\360\\237\\221\\215\\360\\237\\217\\275";

// Bash asking for a line in readline with the toned thumb already typed, and then printing the
// prompt and the line it read on the row below. What it read goes to `held`.
std::string prompting_shell(const std::filesystem::path& folder, const std::filesystem::path& held) {
  const std::string part = held.string() + ".part";
  return write_program(folder / "prompting-shell",
                       "#!/bin/bash\n"
                       "printf '\\033[48;2;0;0;201m  \\033[0m\\r\\n'\n"
                       "toned=$(printf '" +
                           std::string(kTonedThumb) +
                           "')\n"
                           "IFS= read -r -e -p '> ' -i \"$toned\" line\n"
                           "printf '> %s\\r\\n' \"$line\"\n"
                           "printf '%s' \"$line\" > '" +
                           part + "' && mv '" + part + "' '" + held.string() +
                           "'\n"
                           "stty raw -echo\n"
                           "exec sleep 600\n")
      .string();
}

struct PromptRows {
  Shot shot;
  Rect marker;

  double cell_width() const { return marker.width / 2.0; }
  int column_x(int column) const { return marker.x + static_cast<int>(column * cell_width()); }
  int row_top(int row) const { return marker.y + row * marker.height; }
  Rgb background() const { return pixel(shot, column_x(8) + 1, row_top(1) + 1); }
  bool inked(int row, int first_column, int count) const {
    const Rgb blank = background();
    return bounding_box(shot.width, shot.height,
                        [&](int x, int y) {
                          return x >= column_x(first_column) && x < column_x(first_column + count) &&
                                 y >= row_top(row) && y < row_top(row + 1) && pixel(shot, x, y) != blank;
                        })
        .has_value();
  }
  // Pixels that differ between the first `count` columns of two rows.
  int differing(int row, int other_row, int count) const {
    int found = 0;
    for (int y = 0; y < marker.height; ++y) {
      for (int x = 0; x < column_x(count) - column_x(0); ++x)
        found += pixel(shot, column_x(0) + x, row_top(row) + y) !=
                 pixel(shot, column_x(0) + x, row_top(other_row) + y);
    }
    return found;
  }
};

// The rows once `drawn` holds of them; none when it never does.
template <class Drawn>
std::optional<PromptRows> prompt_rows(Journey& journey, std::string_view name, Drawn&& drawn) {
  PromptRows rows;
  const bool shown = eventually(
      [&] {
        rows.shot = journey.shot(name);
        const auto marker = bounds_of(rows.shot, kMarker);
        if (!marker || marker->width < 4 || marker->height < 4) return false;
        rows.marker = *marker;
        return drawn(rows);
      },
      kHangDeadline);
  if (!shown) return std::nullopt;
  return rows;
}

TEST(TonedEmojiJourney, BackspaceOverASkinToneLeavesTheThumbDrawnAndCopiedAsReadlineHoldsIt) {
  velbrin::testing_support::TempFolder scratch;
  const std::filesystem::path held = scratch.path() / "held";
  Journey journey(JourneyOptions{.shell = prompting_shell(scratch.path(), held),
                                 .environment = {{"LC_ALL", "C.UTF-8"}, {"INPUTRC", "/dev/null"}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("prompting-shell") > 0; }))
      << journey.log();
  // Readline draws its line once it reads keys itself: the thumb shows on the prompt's row.
  ASSERT_TRUE(prompt_rows(journey, "toned_prompt", [](const PromptRows& rows) {
    return rows.inked(1, 2, 2);
  })) << journey.log();

  journey.tap(XK_BackSpace);
  journey.tap(XK_Return);
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(held); }, kHangDeadline)) << journey.log();
  const std::string line = file_bytes(held);
  ASSERT_EQ(line, "\U0001F44D") << escaped(line);

  // The line printed afresh below the prompt's row: both rows hold the same cells.
  // Drawn in the order printed: once the fresh line shows, so does the erase above it.
  const auto rows = prompt_rows(journey, "toned_prompt_after_backspace",
                                [](const PromptRows& shown) { return shown.inked(2, 2, 2); });
  ASSERT_TRUE(rows) << journey.log();
  EXPECT_FALSE(rows->inked(1, 4, 4)) << "the tone's cells are erased";
  EXPECT_EQ(rows->differing(1, 2, 6), 0) << "the thumb on the prompt's row is the plain one";

  const int y = (rows->row_top(1) + rows->row_top(2)) / 2;
  journey.drag_pointer(rows->column_x(0) + 1, y);
  journey.button(1, true);
  for (int column = 3; column <= 12; column += 3) journey.drag_pointer(rows->column_x(column), y);
  journey.button(1, false);
  journey.chord({XK_Control_L, XK_Shift_L, XK_c});
  std::optional<std::string> copied;
  EXPECT_TRUE(
      eventually([&] { return (copied = xclip_text(journey.display_name(), "clipboard")) == "> " + line; },
                 kHangDeadline))
      << escaped(copied.value_or("(nothing)")) << "\n"
      << journey.log();
}

}  // namespace
