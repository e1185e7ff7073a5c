// The main window as the README shows it: an agent session's card in the Agent Dock, its pane
// beside a split whose shell prints colours and Chinese text. The journey checks what a user sees
// there, and with VELBRIN_WRITE_README_PICTURE set it also writes the window's picture to
// docs/velbrin-window.png, so the README's picture is made again whenever the look changes.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "clipboard/paste_image.h"
#include "support/agent_project.h"
#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

// A stand-in Claude Code: its live session record and a transcript saying what it works on, then
// it works ("esc to interrupt" on its screen) and reads its input.
std::string working_agent(const std::filesystem::path& counter) {
  return "#!/bin/sh\n"
         "echo 1 > '" +
         counter.string() +
         "'\n"
         "id=0198a000-0000-7000-8000-000000000001 status=busy task='tidy the README'\n" +
         velbrin::journeys::claude_session_files_script() +
         "printf '> tidy the README\\n\\nReading README.md\\nWorking on it (esc to interrupt)\\n'\n"
         "exec cat\n";
}

// The shell clears its screen, then prints three words in red, green and blue and two in Chinese
// ("你好 汉字", as octal escapes: the keyboard types ASCII only).
constexpr std::string_view kColourLine =
    "printf '\\033[H\\033[2J\\033[31mred \\033[32mgreen \\033[34mblue\\033[0m "
    "\\344\\275\\240\\345\\245\\275 \\346\\261\\211\\345\\255\\227\\n'\n";

// Pixels of `area` in a colour where one channel stands well above the other two.
int count_dominant(const Shot& shot, const Rect& area, int channel) {
  int count = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      const unsigned char* p = shot.at(x, y);
      const int own = p[channel], a = p[(channel + 1) % 3], b = p[(channel + 2) % 3];
      if (own > 120 && own > a + 60 && own > b + 60) ++count;
    }
  return count;
}

// Pixels of `area` drawn brighter than the terminal's dark background: text.
int count_inked(const Shot& shot, const Rect& area) {
  int count = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      const unsigned char* p = shot.at(x, y);
      if (p[0] > 140 && p[1] > 140 && p[2] > 140) ++count;
    }
  return count;
}

void write_picture(const Shot& shot, const std::filesystem::path& file) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(shot.rgb.size() / 3 * 4);
  for (std::size_t at = 0; at < shot.rgb.size(); at += 3) {
    rgba.insert(rgba.end(), shot.rgb.begin() + at, shot.rgb.begin() + at + 3);
    rgba.push_back(0xFF);
  }
  const auto png = velbrin::clipboard::encode_clipboard_image_png(shot.width, shot.height, rgba);
  ASSERT_TRUE(png.has_value()) << png.error();
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  ASSERT_TRUE(out.good()) << "could not write " << file;
}

constexpr int kStrip = velbrin::journeys::kViewStripWidth;
// The first card's line under its title, where it says what the session works on.
constexpr Rect kFirstCardSubline{kStrip + 4, 167, 140, 16};
// Where the dock's two panes show their text, right of the Agent Dock: the agent's pane, then
// the split's shell.
constexpr Rect kAgentPane{360, 70, 380, 200};
constexpr Rect kShellPane{790, 70, 380, 200};
constexpr int kRestX = kStrip + 120, kRestY = 480;

TEST(ReadmeWindowJourney, AnAgentCardBesideASplitWhoseShellPrintsColoursAndChinese) {
  // The project's folder is the home folder too, where new shells start: the tabs and the title
  // bar name a folder a reader takes for a real one, not a random temporary name.
  velbrin::testing_support::TempFolder place;
  const std::filesystem::path webapp = place.path() / "webapp";
  velbrin::journeys::AgentProject project("webapp", webapp.string(), working_agent, {},
                                          {{"HOME", webapp.string()}});
  Journey& journey = project.journey();
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(project.launch_claude());

  // A split beside the agent's pane runs a shell, which prints the colour line.
  const int shells = journey.children_named("sh");
  journey.chord({XK_Control_L, XK_backslash});
  ASSERT_TRUE(eventually([&] { return journey.children_named("sh") > shells; }, kHangDeadline))
      << "the split started no shell\n"
      << journey.log();
  journey.type(kColourLine);

  journey.click(velbrin::journeys::kViewButtonX, velbrin::journeys::kAgentDockButtonY);
  journey.move_pointer(kRestX, kRestY);

  const velbrin::journeys::Rgb muted = velbrin::journeys::rgb_of(
      velbrin::theme::default_theme_colors().color(velbrin::theme::ThemeSlot::text_muted));
  const auto all_there = [&](const Shot& shot) {
    return velbrin::journeys::count_near(shot, kFirstCardSubline, muted.r, muted.g, muted.b, 30) >= 20 &&
           count_inked(shot, kAgentPane) > 200 && count_dominant(shot, kShellPane, 0) > 20 &&
           count_dominant(shot, kShellPane, 1) > 20 && count_dominant(shot, kShellPane, 2) > 20;
  };
  const bool shown = eventually([&] { return all_there(journey.shot()); }, kHangDeadline);
  const Shot window = journey.settled_shot();
  journey.shot("readme-window");
  ASSERT_TRUE(shown)
      << "the card, the agent's pane or the shell's colours are not where the README shows them\n"
      << journey.log();
  EXPECT_TRUE(all_there(window));

  if (std::getenv("VELBRIN_WRITE_README_PICTURE")) write_picture(window, VELBRIN_README_PICTURE);
}

}  // namespace
