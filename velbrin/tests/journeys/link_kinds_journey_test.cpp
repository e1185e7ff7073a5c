// A user clicks file names in a pane: a Markdown file goes straight to the desktop's opener, while
// a file without an extension (the desktop judges it by its contents and may run it) and a web
// page (the browser runs its scripts) first ask "Open this file?" and reach the opener only then.
// A name printed relative to the folder the pane's program went into opens the file there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

constexpr unsigned char kMarkRed = 0, kMarkGreen = 200, kMarkBlue = 0;

std::optional<Rect> mark_of(const Shot& shot) {
  return bounding_box(shot.width, shot.height, [&](int x, int y) {
    const unsigned char* pixel = shot.at(x, y);
    return pixel[0] == kMarkRed && pixel[1] == kMarkGreen && pixel[2] == kMarkBlue;
  });
}

TEST(LinkKindsJourney, ExtensionlessFilesAndWebPagesAskBeforeTheyOpen) {
  const struct {
    const char* name;
    bool asks;
    bool relative;  // printed as the name alone
  } cases[] = {{"notes.md", false, false},
               {"build-notes", true, false},
               {"page.html", true, false},
               {"notes.md", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.relative ? ", relative" : ""));
    TempFolder scratch;
    std::filesystem::create_directories(scratch.path() / "bin");
    const auto given = scratch.path() / "given";
    write_program(scratch.path() / "bin" / "xdg-open",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + given.string() + "'\n");
    // The program works in a folder of its own, not the one the pane started it in.
    const auto folder = scratch.path() / "work";
    std::filesystem::create_directories(folder);
    const auto file = folder / c.name;
    std::ofstream(file) << "some notes\n";
    const auto started = scratch.path() / "started";
    const std::string shell =
        write_program(scratch.path() / "path-shell",
                      "#!/bin/sh\ncd '" + folder.string() + "'\nprintf '\\033[48;2;0;200;0m" +
                          (c.relative ? std::string(c.name) : file.string()) + "\\033[0m\\r\\n'\ntouch '" +
                          started.string() + "'\nstty raw -echo\nexec cat > /dev/null\n")
            .string();
    Journey journey(JourneyOptions{
        .shell = shell, .environment = {{"PATH", (scratch.path() / "bin").string() + ":/usr/bin:/bin"}}});
    ASSERT_TRUE(journey.shown());
    ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(started); }));
    std::optional<Rect> mark;
    ASSERT_TRUE(eventually([&] { return (mark = mark_of(journey.shot())).has_value(); }, kHangDeadline))
        << journey.log();
    journey.settled_shot();
    journey.click(mark->x + mark->width / 2, mark->y + mark->height / 2);
    const Shot window = journey.shot();
    const Rect middle{window.width / 4, window.height / 4, window.width / 2, window.height / 2};
    if (!c.asks) {
      EXPECT_TRUE(eventually([&] { return file_bytes(given).find(file.string()) != std::string::npos; },
                             kHangDeadline))
          << "the opener was given " << file_bytes(given) << "\n"
          << journey.log();
      continue;
    }
    EXPECT_TRUE(
        eventually([&] { return says(read_text(journey.shot(), middle), "Open this file?"); }, kHangDeadline))
        << read_text(journey.shot("link-kinds-question"), middle);
    EXPECT_EQ(file_bytes(given), "") << "nothing was handed over before the answer";
  }
}

}  // namespace
