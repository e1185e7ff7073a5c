// A user runs three Claude Code sessions in one project from the Agent Dock: one at work, one
// waiting at its prompt, one that fails and stops. The status bar counts them by what their
// status says, each card names what its session is about, the stopped session's running time
// stands still, and the session actions menu closes on Escape and on a click beside it, while
// Ctrl+W still closes the focused tab.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/agent_project.h"
#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

// A stand-in for the agent. Each start takes the next number and writes what the status
// readers look for: its live session record (status and name) and a transcript whose prompt
// says what it works on. Then, by its number: 1 works ("esc to interrupt" on its screen),
// 2 waits at its prompt, 3 fails after a moment with exit code 3.
std::string stand_in_agent(const std::filesystem::path& counter) {
  return "#!/bin/sh\n"
         "n=$(($(cat '" +
         counter.string() +
         "' 2>/dev/null || echo 0) + 1))\n"
         "echo $n > '" +
         counter.string() +
         "'\n"
         "id=0198a000-0000-7000-8000-00000000000$n\n"
         "case $n in 1) status=busy task='fix the parser';; 2) status=idle task='write the docs';;"
         " *) status=busy task='run the flaky suite';; esac\n" +
         velbrin::journeys::claude_session_files_script() +
         "case $n in\n"
         "  1) printf 'Working on it (esc to interrupt)\\n'; exec cat ;;\n"
         "  2) printf '> \\n'; exec cat ;;\n"
         "  *) printf 'Something broke\\n'; sleep 2; exit 3 ;;\n"
         "esac\n";
}

bool inked(const Shot& shot, int x, int y, const unsigned char* background) {
  const unsigned char* p = shot.at(x, y);
  int most = 0;
  for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(p[c]) - int(background[c])));
  return most > 60;
}

// Where the status bar's four numbers ("n tabs · n running · n idle · n error") are drawn: its
// words are runs of inked columns less than 4 pixels apart, and the numbers are the first,
// third, fifth and seventh word once the separator dots are left out.
std::vector<Rect> status_number_boxes(const Shot& shot, const Rect& strip) {
  const unsigned char* background = shot.at(strip.x, strip.y);
  std::vector<Rect> words;
  int last_inked = -100;
  for (int x = strip.x; x < strip.x + strip.width; ++x) {
    int top = -1, bottom = -1;
    for (int y = strip.y; y < strip.y + strip.height; ++y) {
      if (!inked(shot, x, y, background)) continue;
      if (top < 0) top = y;
      bottom = y;
    }
    if (top < 0) continue;
    if (x - last_inked >= 4) words.push_back(Rect{x, top, 0, 0});
    Rect& word = words.back();
    const int word_bottom = std::max(word.y + word.height, bottom + 1);
    word.y = std::min(word.y, top);
    word.height = word_bottom - word.y;
    word.width = x + 1 - word.x;
    last_inked = x;
  }
  std::erase_if(words, [](const Rect& word) { return word.width <= 3 && word.height <= 3; });
  std::vector<Rect> numbers;
  for (std::size_t i = 0; i < words.size() && numbers.size() < 4; i += 2) numbers.push_back(words[i]);
  return numbers;
}

}  // namespace

namespace {

// The main window's status bar, where its counts start.
constexpr Rect kStatusCounts{4, 578, 260, 14};
// The side panel lies right of the view strip.
constexpr int kStrip = velbrin::journeys::kViewStripWidth;
constexpr int kAgentDockTabX = velbrin::journeys::kViewButtonX,
              kAgentDockTabY = velbrin::journeys::kAgentDockButtonY;
// The Agent Dock's cards: the middle of each card's header line, its running time, the line
// under it, the corner button and where the card's tips and the actions menu show.
constexpr int kFirstCardY = 153, kCardPitch = 67;
int card_y(int card) { return kFirstCardY + card * kCardPitch; }
Rect timer(int card) { return Rect{kStrip + 192, card_y(card) - 8, 50, 16}; }
Rect subline(int card) { return Rect{kStrip + 4, card_y(card) + 14, 140, 16}; }
Rect location_tip(int card) { return Rect{kStrip + 10, card_y(card) - 34, 180, 20}; }
constexpr int kChevronX = kStrip + 257, kCardBodyX = kStrip + 60;
constexpr Rect kChevronTip{kStrip + 205, kFirstCardY - 34, 50, 20};
// The actions menu opens at the pointer, here the last card's corner button.
constexpr Rect kMenu{kStrip + 300, kFirstCardY + 2 * kCardPitch + 5, 200, 45};
constexpr int kPaneX = 800, kPaneY = 450;
constexpr int kRestX = kStrip + 120, kRestY = 480;

}  // namespace

namespace {

Rgb theme_colour(ThemeSlot slot) {
  return velbrin::journeys::rgb_of(velbrin::theme::default_theme_colors().color(slot));
}
const Rgb kError = theme_colour(ThemeSlot::error);
const Rgb kMuted = theme_colour(ThemeSlot::text_muted);

// Pixels that differ between two equal-sized areas of one shot.
int differing_pixels(const Shot& shot, const Rect& a, const Rect& b) {
  int differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (!std::equal(shot.at(a.x + x, a.y + y), shot.at(a.x + x, a.y + y) + 3, shot.at(b.x + x, b.y + y)))
        ++differ;
  return differ;
}

// The pixels of the status bar's numbers differ from those of the first shot, where all four
// were 0; `changed` says which of them must differ.
bool numbers_differ(const Shot& start, const Shot& now, const std::vector<Rect>& boxes,
                    const std::vector<bool>& changed) {
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if ((count_changed(start, now, boxes[i]) > 0) != changed[i]) return false;
  return true;
}

TEST(AgentDockJourney, CountsCardsTimersAndTheActionsMenuOfThreeSessionsInOneProject) {
  velbrin::journeys::AgentProject dock("Proj", "proj", stand_in_agent,
                                       {{"config.toml", "[ui]\nkeep_agent_pane_on_exit = true\n"}});
  Journey& journey = dock.journey();
  ASSERT_TRUE(journey.shown());
  // "0 tabs · 0 running · 0 idle · 0 error"; the digits are as wide as each other, so a number
  // stays where its 0 was while "tabs" keeps its plural.
  const Shot start = journey.settled_shot();
  const std::vector<Rect> numbers = status_number_boxes(start, kStatusCounts);
  ASSERT_EQ(numbers.size(), 4u) << "the status bar's counts are not where they were looked for";

  ASSERT_TRUE(dock.launch_claude());
  ASSERT_TRUE(dock.launch_claude());
  ASSERT_TRUE(dock.launch_claude());

  // Three agent sessions, none of the three counts 0: one at work, one waiting, one failed, the
  // failure in the error colour.
  const auto counted = [&] {
    const Shot shot = journey.shot();
    return numbers_differ(start, shot, numbers, {true, true, true, true}) &&
           velbrin::journeys::count_near(shot, numbers[3], kError.r, kError.g, kError.b, 40) > 3;
  };
  const bool counts_shown = eventually(counted, kHangDeadline);
  journey.shot("agent-dock-counts");
  ASSERT_TRUE(counts_shown) << "the status bar does not read 1 running · 1 idle · 1 error\n" << journey.log();

  journey.click(kAgentDockTabX, kAgentDockTabY);
  journey.move_pointer(kRestX, kRestY);

  // Each card says what its session works on: three different lines under three equal titles.
  const auto told_apart = [&] {
    const Shot shot = journey.shot();
    for (int card = 0; card < 3; ++card)
      if (velbrin::journeys::count_near(shot, subline(card), kMuted.r, kMuted.g, kMuted.b, 30) < 20)
        return false;
    return differing_pixels(shot, subline(0), subline(1)) > 30 &&
           differing_pixels(shot, subline(1), subline(2)) > 30 &&
           differing_pixels(shot, subline(0), subline(2)) > 30;
  };
  const bool apart = eventually(told_apart, kHangDeadline);
  journey.shot("agent-dock-cards");
  ASSERT_TRUE(apart) << "the cards do not each say what their session works on";

  // The failed session's running time stands still while the working one's goes on: it moves
  // twice, a second apart at least, and the failed one's not once.
  const Shot stopped = journey.shot();
  Shot moved = stopped;
  for (int tick = 0; tick < 2; ++tick) {
    const Shot before = moved;
    ASSERT_TRUE(eventually(
        [&] {
          moved = journey.shot();
          return count_changed(before, moved, timer(0)) > 0;
        },
        kHangDeadline))
        << "the working session's running time does not move";
  }
  EXPECT_EQ(count_changed(stopped, moved, timer(2)), 0) << "the failed session's running time goes on";

  // One tooltip at a time: over the corner button only its own tip shows, not the card's.
  const Shot resting = journey.settled_shot();
  journey.move_pointer(kChevronX, card_y(0));
  ASSERT_TRUE(
      eventually([&] { return count_changed(resting, journey.shot(), kChevronTip) > 30; }, kHangDeadline))
      << "the corner button shows no tip";
  journey.shot("agent-dock-one-tip");
  EXPECT_EQ(count_changed(resting, journey.shot(), location_tip(0)), 0)
      << "the card's location tip shows too";

  // The failed session's actions menu: Escape closes it, so does a press into a pane, and
  // Ctrl+W still closes the failed session's tab while the menu is open.
  journey.click(kCardBodyX, card_y(2));  // its pane comes to the front
  journey.move_pointer(kRestX, kRestY);
  const Shot closed = journey.settled_shot();
  const auto menu_open = [&] { return count_changed(closed, journey.shot(), kMenu) > 300; };
  const auto menu_gone = [&] { return count_changed(closed, journey.shot(), kMenu) < 20; };
  journey.click(kChevronX, card_y(2));
  ASSERT_TRUE(eventually(menu_open, kHangDeadline)) << "the actions menu did not open";
  journey.shot("agent-dock-menu");
  journey.tap(XK_Escape);
  EXPECT_TRUE(eventually(menu_gone, kHangDeadline)) << "Escape left the menu open";

  // Pressed a little aside: a second press at the same spot so soon would be a double click.
  journey.click(kChevronX + 8, card_y(2));
  ASSERT_TRUE(eventually(menu_open, kHangDeadline)) << "the actions menu did not open again";
  journey.click(kPaneX, kPaneY);
  EXPECT_TRUE(eventually(menu_gone, kHangDeadline)) << "a press into the pane left the menu open";

  journey.click(kChevronX, card_y(2));
  const bool reopened = eventually(menu_open, kHangDeadline);
  journey.shot("agent-dock-menu-after-pane");
  ASSERT_TRUE(reopened) << "the actions menu did not open after a press into the pane\n" << journey.log();
  journey.chord({XK_Control_L, XK_w});
  // "2 tabs · 1 running · 1 idle · 0 error": the error count is drawn as it was at the start.
  const bool tab_closed = eventually(
      [&] {
        const Shot shot = journey.shot();
        return count_changed(start, shot, numbers[3]) == 0 && count_changed(start, shot, numbers[1]) > 0;
      },
      kHangDeadline);
  journey.shot("agent-dock-ctrl-w");
  EXPECT_TRUE(tab_closed) << "Ctrl+W did not close the failed session's tab";
  EXPECT_TRUE(eventually(menu_gone, kHangDeadline)) << "the closed session's menu stays open";
}

}  // namespace
