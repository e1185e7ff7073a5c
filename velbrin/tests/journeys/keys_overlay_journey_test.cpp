// A user opens the keyboard shortcuts card from the status bar: it lists every chord the window
// answers to, the command palette's and the settings' as well as the pane's own (copy, paste,
// find, the history keys), grouped, not just the few main ones.

#include <gtest/gtest.h>

#include <string>

#include "support/journey_names.h"

namespace {

// The status bar's keyboard shortcuts button in the first window at its default size.
constexpr int kShortcutsButtonX = 1208, kShortcutsButtonY = 585;

TEST(KeysOverlayJourney, TheShortcutsCardListsEveryChord) {
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") > 0; })) << journey.log();
  journey.settled_shot();
  journey.click(kShortcutsButtonX, kShortcutsButtonY);
  std::string text;
  const auto lists = [&](const char* words) { return says(text, words); };
  EXPECT_TRUE(eventually(
      [&] {
        const Shot shot = journey.settled_shot();
        text = read_text(shot, Rect{0, 0, shot.width, shot.height});
        return lists("Keyboard shortcuts") && lists("Window") && lists("Terminal");
      }, kHangDeadline))
      << text;
  journey.shot("keys-overlay");
  // The key texts are small for the text reader: the rows are told by their actions, with a few
  // chords it reads well.
  for (const char* words : {"Command palette", "Open settings", "Focus pane left", "Reset terminal font size",
                            "Copy", "Paste", "Find", "Scroll back a page", "Shift+PageUp", "Alt+Right"})
    EXPECT_TRUE(lists(words)) << words << " is missing from:\n" << text;
}

}  // namespace
