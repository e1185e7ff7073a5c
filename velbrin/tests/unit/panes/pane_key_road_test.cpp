// Keys that reach a pane's session through the update function: a real shell on a
// pseudo-terminal hands what it reads to `cat`, which keeps it in a file.

#include <gtest/gtest.h>

#include <mutex>

#include "../../support/recording_pane.h"

namespace velbrin {
namespace {

using pane_table::SessionKind;
using test_support::ctrl_letter;
using test_support::HistoryPane;
using test_support::named_key;
using test_support::RecordingPane;

// A Codex prompt: the marker "› " (printf's octal escapes), then its input.
const std::string kPrompt = "\\342\\200\\272 abc def";

TEST(PaneKeyRoad, KeysOverACodexPromptSelectionEraseItWithKeyStrokes) {
  // "› " is the prompt marker; "abc" at columns 2 to 4, the cursor 4 characters after it.
  RecordingPane pane(SessionKind::Codex, kPrompt, "abc def");
  pane.select_on_cursor_line(2, 5);
  pane.press(ctrl_letter('x'));
  EXPECT_EQ(pane.clipboard.copied, "abc");
  const std::string erased = "\x1b[D\x1b[D\x1b[D\x1b[D\x7f\x7f\x7f";
  EXPECT_EQ(pane.received(erased), erased);
  EXPECT_FALSE(pane.has_selection());

  // Without a selection the key is the terminal's again.
  pane.press(named_key(runtime::NamedKey::Backspace));
  EXPECT_EQ(pane.received(erased + "\x7f"), erased + "\x7f");

  // Delete over a selection erases without touching the clipboard.
  pane.clipboard.copied = "kept";
  pane.select_on_cursor_line(6, 9);
  pane.press(named_key(runtime::NamedKey::Delete));
  EXPECT_EQ(pane.received(erased + "\x7f\x7f\x7f\x7f"), erased + "\x7f\x7f\x7f\x7f");
  EXPECT_EQ(pane.clipboard.copied, "kept");
}

TEST(PaneKeyRoad, OtherPanesAndOtherSelectionsLeaveTheKeysToTheTerminal) {
  RecordingPane shell(SessionKind::Shell, kPrompt, "abc def");
  shell.select_on_cursor_line(2, 5);
  shell.press(named_key(runtime::NamedKey::Backspace));
  EXPECT_EQ(shell.received("\x7f"), "\x7f");

  // A selection before the prompt's input is not the prompt's.
  RecordingPane codex(SessionKind::Codex, kPrompt, "abc def");
  codex.select_on_cursor_line(0, 3);
  codex.press(ctrl_letter('x'));
  EXPECT_EQ(codex.received("\x18"), "\x18");
  EXPECT_EQ(codex.clipboard.copied, "");
}

TEST(PaneKeyRoad, CtrlZIsTheUnitSeparatorOnlyForClaudeCode) {
  for (const auto& [kind, expected] :
       {std::pair{SessionKind::ClaudeCode, "\x1f"}, std::pair{SessionKind::Codex, "\x1a"},
        std::pair{SessionKind::Shell, "\x1a"}}) {
    RecordingPane pane(kind);
    pane.press(ctrl_letter('z'));
    EXPECT_EQ(pane.received(expected), expected) << static_cast<int>(kind);
  }
}

TEST(PaneKeyRoad, PastedTabsBecomeFourSpacesForAgentsOnly) {
  for (const auto& [kind, expected] :
       {std::pair{SessionKind::ClaudeCode, "a    b\nc"}, std::pair{SessionKind::Codex, "a    b\nc"},
        std::pair{SessionKind::OpenCode, "a    b\nc"}, std::pair{SessionKind::Shell, "a\tb\nc"}}) {
    RecordingPane pane(kind);
    pane.desk.send(panes::PaneTerminalEvent{runtime::terminal_event::Text{"a\tb\r\nc"}, pane.desk.pane});
    EXPECT_EQ(pane.received(expected), expected) << static_cast<int>(kind);
  }
}

TEST(PaneKeyRoad, TypingBringsTheViewToTheLiveScreenAndEndsTheSelection) {
  RecordingPane pane(SessionKind::Shell);
  pane.select_on_cursor_line(0, 1);
  {
    std::lock_guard lock(pane.view().lock);
    pane.view().scroll_offset = 7;
  }
  pane.press({.key = std::string("q"), .text = "q"});
  EXPECT_EQ(pane.received("q"), "q");
  std::lock_guard lock(pane.view().lock);
  EXPECT_EQ(pane.view().scroll_offset, 0u);
  EXPECT_FALSE(pane.view().selection);
}

// A live composition owns the keys, Enter and Escape too; one kept on screen after the input
// method emptied it does not, nor does a pane without one.
TEST(PaneKeyRoad, KeysDuringALiveCompositionNeverReachTheProgram) {
  RecordingPane pane(SessionKind::Shell);
  const auto compose = [&](std::optional<std::uint8_t> retained) {
    std::lock_guard lock(pane.view().lock);
    pane.view().preedit.reset();
    if (retained) pane.view().preedit = pane_state::ImePreedit{"ka", 2, 0, 0, *retained};
  };
  compose(0);
  pane.press({.key = std::string("x"), .text = "x"});
  pane.press(named_key(runtime::NamedKey::Enter));
  pane.press(named_key(runtime::NamedKey::Escape));
  pane.press(ctrl_letter('c'));
  compose(1);
  pane.press({.key = std::string("r"), .text = "r"});
  compose(std::nullopt);
  pane.press({.key = std::string("q"), .text = "q"});
  EXPECT_EQ(pane.received("rq"), "rq");
}

TEST(PaneKeyRoad, ABoundChordOrASelectAllNeverReachesTheProgram) {
  RecordingPane pane(SessionKind::Shell);
  // The echoed command line must be on the screen before the whole text is selected.
  EXPECT_TRUE(testing_support::eventually([&] {
    auto screen = pane.desk.session().terminal->screen();
    std::lock_guard lock(screen->mutex);
    for (std::uint16_t row = 0; row < screen->screen.rows; ++row)
      if (vt::screen_row_text(screen->screen, row).find("stty raw") != std::string::npos) return true;
    return false;
  }));
  // Ctrl+Shift+B shows the side panel's Projects view; Ctrl+Shift+A selects the whole text.
  pane.press(ctrl_letter('B', runtime::kShift));
  pane.press(ctrl_letter('A', runtime::kShift));
  {
    std::lock_guard lock(pane.view().lock);
    EXPECT_TRUE(pane.view().selection);
    EXPECT_NE(pane.view().selection_text_cache.value_or("").find("stty raw"), std::string::npos);
  }
  pane.press({.key = std::string("."), .text = "."});
  EXPECT_EQ(pane.received("."), ".") << "only the unbound key arrives";
}

TEST(PaneKeyRoad, EveryDefaultChordOfTheDockAndTheWindowIsTakenBeforeTheProgram) {
  const struct {
    const char* name;
    runtime::KeyPressed key;
  } chords[] = {
      {"split right", {.key = std::string("\\"), .modifiers = runtime::kCtrl, .text = "\x1c"}},
      {"split below",
       {.key = std::string("|"), .modifiers = runtime::kCtrl | runtime::kShift, .text = "\x1c"}},
      {"focus left", named_key(runtime::NamedKey::ArrowLeft, runtime::kAlt)},
      {"focus right", named_key(runtime::NamedKey::ArrowRight, runtime::kAlt)},
      {"focus up", named_key(runtime::NamedKey::ArrowUp, runtime::kAlt)},
      {"focus down", named_key(runtime::NamedKey::ArrowDown, runtime::kAlt)},
      {"side panel", ctrl_letter('B', runtime::kShift)},
      {"new tab", ctrl_letter('T', runtime::kShift)},
      {"command palette", ctrl_letter('P', runtime::kShift)},
      {"settings", {.key = std::string(","), .modifiers = runtime::kCtrl, .text = ","}},
  };
  for (const auto& chord : chords) {
    RecordingPane pane(SessionKind::Shell);
    pane.press(chord.key);
    // Written after the chord on the same terminal: alone in the record when the chord sent nothing.
    pane.desk.session().writer->write(".");
    EXPECT_EQ(pane.received("."), ".") << chord.name;
  }
}

TEST(PaneKeyRoad, KeysAFocusedFieldLetPassNeverReachTheProgram) {
  RecordingPane pane(SessionKind::Shell);
  for (runtime::KeyPressed passed :
       {runtime::KeyPressed{.key = runtime::NamedKey::Enter, .text = "\r"},
        runtime::KeyPressed{.key = runtime::NamedKey::Enter, .modifiers = runtime::kShift},
        runtime::KeyPressed{.key = runtime::NamedKey::Tab, .text = "\t"},
        runtime::KeyPressed{.key = runtime::NamedKey::F5}, ctrl_letter('v')}) {
    passed.from_field = true;
    pane.press(passed);
  }
  pane.press({.key = std::string("k"), .text = "k"});
  EXPECT_EQ(pane.received("k"), "k") << "only the key typed at the pane arrives";
}

TEST(PaneKeyRoad, ShiftWithThePageKeysScrollsTheNormalScreensHistoryAndPageUpAloneIsTheProgramsKey) {
  HistoryPane pane;
  const std::uint64_t history = pane.history();
  const std::uint16_t rows = pane.rows();
  ASSERT_GT(history, 2u * rows);
  pane.press(named_key(runtime::NamedKey::PageUp, runtime::kShift));
  EXPECT_EQ(pane.scroll_offset(), rows);
  pane.press(named_key(runtime::NamedKey::PageUp, runtime::kShift));
  EXPECT_EQ(pane.scroll_offset(), 2u * rows);
  pane.press(named_key(runtime::NamedKey::PageDown, runtime::kShift));
  EXPECT_EQ(pane.scroll_offset(), rows);
  pane.press(named_key(runtime::NamedKey::Home, runtime::kShift));
  EXPECT_EQ(pane.scroll_offset(), history);
  pane.press(named_key(runtime::NamedKey::End, runtime::kShift));
  EXPECT_EQ(pane.scroll_offset(), 0u);

  // Without Shift the key is the program's, and typing brings the view back to the live screen.
  pane.press(named_key(runtime::NamedKey::Home, runtime::kShift));
  pane.press(named_key(runtime::NamedKey::PageUp));
  EXPECT_EQ(pane.received("\x1b[5~"), "\x1b[5~") << "only the unmodified PageUp arrives";
  EXPECT_EQ(pane.scroll_offset(), 0u);
}

TEST(PaneKeyRoad, OnTheAlternateScreenShiftWithThePageKeysIsTheProgramsKey) {
  HistoryPane pane("printf '\\033[?1049h'; ");
  pane.press(named_key(runtime::NamedKey::PageUp, runtime::kShift));
  pane.press(named_key(runtime::NamedKey::End, runtime::kShift));
  EXPECT_EQ(pane.received("\x1b[5;2~\x1b[1;2F"), "\x1b[5;2~\x1b[1;2F");
  EXPECT_EQ(pane.scroll_offset(), 0u);
}

}  // namespace
}  // namespace velbrin
