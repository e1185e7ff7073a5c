// A user of a Codex pane drags over part of the text in its prompt and presses Backspace: the
// agent receives the key strokes that erase that stretch in its own line editor, not a lone DEL.

#include <optional>

#include <gtest/gtest.h>

#include "support/journey_names.h"

namespace {

constexpr int kRulerColumns = 10;

// One local project whose last launch was with Codex, so clicking its row starts Codex again.
const std::map<std::string, std::string> kCodexProject = notes_last_started_with("codex");

// A stand-in for the agent: a red ruler of ten cells, then its prompt "› abc def" with the cursor
// after it; from then on it keeps every byte it reads, raw and without echo.
void write_codex_stand_in(const std::filesystem::path& program, const std::filesystem::path& record) {
  painting_shell(program,
                 "printf '\\033[41m%" + std::to_string(kRulerColumns) +
                     "s\\033[0m\\r\\n' ''\nprintf '\\342\\200\\272 abc def'\n",
                 record);
}

// The red ruler's place in the window.
std::optional<Rect> ruler(Journey& journey) {
  const auto shot = journey.shot();
  return bounding_box(shot.width, shot.height, [&](int x, int y) {
    const unsigned char* p = shot.at(x, y);
    return std::abs(p[0] - 205) < 14 && std::abs(p[1] - 49) < 14 && std::abs(p[2] - 49) < 14;
  });
}

TEST(CodexPromptJourney, BackspaceOverADraggedStretchOfThePromptErasesItWithKeyStrokes) {
  TempFolder scratch;
  const auto bin = scratch.path() / "bin";
  std::filesystem::create_directories(bin);
  const auto record = scratch.path() / "received";
  write_codex_stand_in(bin / "codex", record);
  Journey journey(
      JourneyOptions{.config_files = kCodexProject, .environment = {{"PATH", search_path_with(bin)}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 1; }));

  journey.click(90, 196);  // the project's row in the Projects view
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(record); }, kHangDeadline))
      << "no Codex pane started\n"
      << journey.log();
  std::optional<Rect> red;
  journey.shot("codex-started");
  ASSERT_TRUE(eventually(
      [&] {
        red = ruler(journey);
        return red && red->width > 40;
      },
      kHangDeadline))
      << "the agent's ruler is not shown";
  const int cell = red->width / kRulerColumns;
  const int row_middle = red->y + red->height + red->height / 2;
  const auto column_x = [&](double column) { return red->x + static_cast<int>(column * cell); };
  const std::string before = file_bytes(record);

  // "abc" is at columns 2 to 4; the cursor is four cells right of it. The drag ends just past the
  // "c", on the boundary between it and the space.
  journey.drag_pointer(column_x(2.2), row_middle);
  journey.button(1, true);
  journey.drag_pointer(column_x(3.5), row_middle);
  journey.drag_pointer(column_x(5.2), row_middle);
  journey.button(1, false);
  journey.settled_shot();
  journey.shot("codex-selected");

  journey.tap(XK_BackSpace);
  const std::string erased = "\x1b[D\x1b[D\x1b[D\x1b[D\x7f\x7f\x7f";
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == before + erased; }, kHangDeadline))
      << "the agent received \"" << escaped(file_bytes(record).substr(before.size())) << "\"";
}

}  // namespace
