// Output that arrives while a modal dialog covers the pane is on screen once the dialog closes,
// with nothing more from the program: the pane shows its current screen, on the native surface
// and on the portable renderer alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/journey_names.h"

namespace {

// The groups of neighbouring pixel rows of `area` holding some pixel unlike `background`: one per
// line of text shown there.
int text_lines_in(const Shot& shot, const Rect& area, const Rgb& background) {
  int lines = 0;
  bool in_line = false;
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, shot.height); ++y) {
    bool inked = false;
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, shot.width) && !inked; ++x)
      inked = pixel(shot, x, y) != background;
    if (inked && !in_line) ++lines;
    in_line = inked;
  }
  return lines;
}

// What the pane shows after `clear; sleep 3; seq 1 5`: the prompt's mark on one row, and the
// five numbers on the five rows above it.
struct Seen {
  std::optional<Rect> prompt;
  int lines_above = 0;
};

Seen seen_in(const Shot& shot) {
  Seen seen;
  seen.prompt = bounds_of(shot, kPromptMark);
  if (!seen.prompt) return seen;
  const Rect& mark = *seen.prompt;
  // Right of the mark lies the blank rest of the prompt's row.
  const Rgb background = pixel(shot, mark.x + mark.width * 3, mark.y + mark.height / 2);
  const Rect above{mark.x, mark.y - mark.height * 5, mark.width * 2, mark.height * 5};
  seen.lines_above = text_lines_in(shot, above, background);
  return seen;
}

struct Dialog {
  const char* name;
  std::vector<KeySym> chord;
};

// Types `command` (which ends by printing the five numbers), opens `dialog` at once, closes it once
// the command is done: the pane then shows the numbers and the prompt after them. The picture is
// kept as "modal-`what`-...".
void shows_output_once_the_dialog_closes(const RenderPath& path, const Dialog& dialog,
                                         const std::string& command, const std::string& what) {
  Journey journey(marked_prompt_options(path));
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(open_marked_tab(journey));

  // The first dialog this program opens, at once after the command starts.
  const std::filesystem::path printed = journey.home() / "printed";
  journey.type(command + "; : > " + printed.string() + "\n");
  journey.chord(dialog.chord);
  // Escape once the numbers are out and the program has taken them in behind the dialog.
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(printed); }, kHangDeadline)) << journey.log();
  ASSERT_TRUE(journey.idle()) << journey.log();
  journey.tap(XK_Escape);

  Seen seen;
  const bool shown = eventually(
      [&] {
        seen = seen_in(journey.shot());
        return seen.prompt && seen.lines_above == 5;
      },
      kHangDeadline);
  journey.shot("modal-" + what + "-" + path.name + "-" + dialog.name);
  EXPECT_TRUE(shown) << (seen.prompt ? "the prompt shows with " + std::to_string(seen.lines_above) +
                                           " lines of text above it, not the five numbers"
                                     : std::string("no prompt shows after the numbers"))
                     << "\n"
                     << journey.log();
}

const Dialog kSettings{"settings", {XK_Control_L, XK_comma}};

TEST(ModalOutputJourney, OutputThatArrivedWhileADialogWasOpenShowsOnceItCloses) {
  const std::vector<Dialog> dialogs = {kSettings, {"command palette", {XK_Control_L, XK_Shift_L, XK_p}}};
  for (const RenderPath& path : kRenderPaths) {
    for (const Dialog& dialog : dialogs) {
      SCOPED_TRACE(std::string(path.name) + ", " + dialog.name);
      shows_output_once_the_dialog_closes(path, dialog, "clear; sleep 3; seq 1 5", "output");
    }
  }
}

// A flood behind the dialog asks the dimmed pane for a redraw again and again; the screen it ends
// with is what shows once the dialog closes.
TEST(ModalOutputJourney, AFloodThatEndedWhileADialogWasOpenShowsItsEndOnceItCloses) {
  for (const RenderPath& path : kRenderPaths) {
    SCOPED_TRACE(path.name);
    shows_output_once_the_dialog_closes(path, kSettings, "clear; sleep 3; seq 1 200000; clear; seq 1 5",
                                        "flood");
  }
}

}  // namespace
