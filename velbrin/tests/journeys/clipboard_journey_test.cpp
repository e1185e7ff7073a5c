// A user selects text in a pane with the mouse and pastes it: the middle button pastes the primary
// selection, Ctrl+Shift+C and Ctrl+Shift+V (or Shift+Insert) copy and paste through the clipboard,
// and Ctrl+C and Ctrl+V stay the program's keys.

#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include "support/journey_names.h"

namespace {

// Exactly this background colour marks the words to select.
constexpr unsigned char kMarkRed = 0, kMarkGreen = 200, kMarkBlue = 0;
constexpr std::string_view kWords = "picked words";

// A shell that shows the marked words, optionally asks for bracketed paste, and then records
// every byte it receives raw.
std::string marking_shell(const std::filesystem::path& folder, const std::filesystem::path& record,
                          bool bracketed, std::string_view words) {
  return painting_shell(folder / "marking-shell",
                        "printf '\\033[48;2;0;200;0m" + std::string(words) + "\\033[0m\\r\\n" +
                            (bracketed ? "\\033[?2004h" : "") + "'\n",
                        record);
}

// The smallest rectangle holding every pixel of the mark's colour; none when there is none.
std::optional<Rect> mark_of(const velbrin::test_support::Shot& shot) {
  return bounding_box(shot.width, shot.height, [&](int x, int y) {
    const unsigned char* pixel = shot.at(x, y);
    return pixel[0] == kMarkRed && pixel[1] == kMarkGreen && pixel[2] == kMarkBlue;
  });
}

// Presses on the mark's first cell and releases just past its last one: the whole mark selected.
void drag_across(Journey& journey, const Rect& mark) {
  const int y = mark.y + mark.height / 2;
  journey.drag_pointer(mark.x + 1, y);
  journey.button(1, true);
  for (int step = 1; step <= 4; ++step) journey.drag_pointer(mark.x + 1 + (mark.width + 2) * step / 4, y);
  journey.button(1, false);
}

struct Marked {
  velbrin::testing_support::TempFolder scratch;
  std::filesystem::path record = scratch.path() / "received";
  Journey journey;
  Rect mark;

  explicit Marked(bool bracketed, std::string_view words = kWords)
      : journey(JourneyOptions{.shell = marking_shell(scratch.path(), record, bracketed, words)}) {}

  ::testing::AssertionResult ready() {
    if (auto shown = journey.shown(); !shown) return shown;
    if (auto opened = journey.open_tab([&] { return std::filesystem::exists(record); }); !opened)
      return opened;
    std::optional<Rect> found;
    if (!eventually([&] { return (found = mark_of(journey.shot())).has_value(); }, kHangDeadline))
      return ::testing::AssertionFailure() << "the marked words never showed:\n" << journey.log();
    mark = *found;
    return ::testing::AssertionSuccess();
  }
  std::string received() const { return file_bytes(record); }
};

TEST(ClipboardJourney, ADraggedSelectionIsThePrimaryAndTheMiddleButtonPastesIt) {
  const struct {
    bool bracketed;
    std::string pasted;
  } cases[] = {
      {false, std::string(kWords)},
      {true, "\x1b[200~" + std::string(kWords) + "\x1b[201~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bracketed ? "bracketed paste on" : "bracketed paste off");
    Marked pane(c.bracketed);
    ASSERT_TRUE(pane.ready());
    drag_across(pane.journey, pane.mark);
    EXPECT_TRUE(eventually([&] { return selection_text(pane.journey.display(), XA_PRIMARY) == kWords; },
                           kHangDeadline))
        << pane.journey.log();
    pane.journey.shot("clipboard_selected");

    pane.journey.click(pane.mark.x + pane.mark.width / 2, pane.mark.y + pane.mark.height + 40, 2);
    EXPECT_TRUE(eventually([&] { return pane.received() == c.pasted; }, kHangDeadline))
        << escaped(pane.received()) << "\n"
        << pane.journey.log();
  }
}

TEST(ClipboardJourney, CtrlShiftCAndVCopyAndPasteWhileCtrlCAndVReachTheProgram) {
  Marked pane(true);
  ASSERT_TRUE(pane.ready());
  drag_across(pane.journey, pane.mark);
  ASSERT_TRUE(
      eventually([&] { return selection_text(pane.journey.display(), XA_PRIMARY) == kWords; }, kHangDeadline))
      << pane.journey.log();

  // Selecting did not fill the clipboard: this paste has nothing to give.
  pane.journey.chord({XK_Control_L, XK_Shift_L, XK_v});
  pane.journey.chord({XK_Control_L, XK_Shift_L, XK_c});
  pane.journey.chord({XK_Control_L, XK_Shift_L, XK_v});
  const std::string pasted = "\x1b[200~" + std::string(kWords) + "\x1b[201~";
  EXPECT_TRUE(eventually([&] { return pane.received() == pasted; }, kHangDeadline))
      << escaped(pane.received()) << "\n"
      << pane.journey.log();

  pane.journey.chord({XK_Control_L, XK_c});
  pane.journey.chord({XK_Control_L, XK_v});
  EXPECT_TRUE(eventually([&] { return pane.received() == pasted + "\x03\x16"; }, kHangDeadline))
      << escaped(pane.received()) << "\n"
      << pane.journey.log();
}

TEST(ClipboardJourney, SelectAllCopiesTheTextWithoutTheBlankRowsBelowIt) {
  Marked pane(false);
  ASSERT_TRUE(pane.ready());
  // The screen below the marked words is empty: a select-all spans it, the copy does not.
  pane.journey.chord({XK_Control_L, XK_Shift_L, XK_a});
  pane.journey.chord({XK_Control_L, XK_Shift_L, XK_c});
  const Atom clipboard = XInternAtom(pane.journey.display(), "CLIPBOARD", False);
  std::optional<std::string> copied;
  EXPECT_TRUE(eventually(
      [&] { return (copied = selection_text(pane.journey.display(), clipboard)) == std::string(kWords); },
      kHangDeadline))
      << escaped(copied.value_or("(nothing)")) << "\n"
      << pane.journey.log();
}

TEST(ClipboardJourney, SelectAllIsAlsoThePrimaryThatTheMiddleButtonPastes) {
  Marked pane(false);
  ASSERT_TRUE(pane.ready());
  pane.journey.chord({XK_Control_L, XK_Shift_L, XK_a});
  EXPECT_TRUE(eventually([&] { return selection_text(pane.journey.display(), XA_PRIMARY) == kWords; }, kHangDeadline))
      << pane.journey.log();
  pane.journey.click(pane.mark.x + pane.mark.width / 2, pane.mark.y + pane.mark.height + 40, 2);
  EXPECT_TRUE(eventually([&] { return pane.received() == kWords; }, kHangDeadline)) << escaped(pane.received());
}

TEST(ClipboardJourney, ATripleClickCopiesTheWholeWrappedLineWithoutItsWrapPoints) {
  // Longer than any row of the pane: the shell's line wraps over several rows.
  std::string line;
  for (int i = 0; i < 40; ++i) line += "wrapped" + std::to_string(i % 10) + "-";
  Marked pane(false, line);
  ASSERT_TRUE(pane.ready());
  ASSERT_GT(pane.mark.height, 30) << "the marked line should wrap";
  // Three clicks on the last row of the line, which starts rows above it.
  const int x = pane.mark.x + 20, y = pane.mark.y + pane.mark.height - 4;
  for (int i = 0; i < 3; ++i) pane.journey.click(x, y);
  std::optional<std::string> primary;
  EXPECT_TRUE(
      eventually([&] { return (primary = selection_text(pane.journey.display(), XA_PRIMARY)) == line; }, kHangDeadline))
      << escaped(primary.value_or("(nothing)")) << "\n"
      << pane.journey.log();
}

TEST(ClipboardJourney, ShiftInsertPastesTheClipboard) {
  Marked pane(true);
  ASSERT_TRUE(pane.ready());
  pane.journey.chord({XK_Control_L, XK_Shift_L, XK_a});
  pane.journey.chord({XK_Control_L, XK_Shift_L, XK_c});
  const Atom clipboard = XInternAtom(pane.journey.display(), "CLIPBOARD", False);
  ASSERT_TRUE(
      eventually([&] { return selection_text(pane.journey.display(), clipboard) == kWords; }, kHangDeadline))
      << pane.journey.log();

  pane.journey.chord({XK_Shift_L, XK_Insert});
  const std::string pasted = "\x1b[200~" + std::string(kWords) + "\x1b[201~";
  EXPECT_TRUE(eventually([&] { return pane.received() == pasted; }, kHangDeadline))
      << escaped(pane.received()) << "\n"
      << pane.journey.log();
}

}  // namespace
