// A user selects text in a pane with the mouse and pastes it: the middle button pastes the primary
// selection, Ctrl+Shift+C and Ctrl+Shift+V (or Shift+Insert) copy and paste through the clipboard,
// and Ctrl+C and Ctrl+V stay the program's keys. In a program that asked for the mouse, a drag is
// the program's and Shift+drag selects.

#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include "support/journey_names.h"

namespace {

// Exactly this background colour marks the words to select.
constexpr unsigned char kMarkRed = 0, kMarkGreen = 200, kMarkBlue = 0;
constexpr std::string_view kWords = "picked words";

// A shell that runs the `lead` lines, shows the marked words and what follows them, sets the modes
// it is given (bracketed paste, mouse reports), and then records every byte it receives raw.
std::string marking_shell(const std::filesystem::path& folder, const std::filesystem::path& record,
                          std::string_view modes, std::string_view words, std::string_view lead,
                          std::string_view after) {
  return painting_shell(folder / "marking-shell",
                        std::string(lead) + "printf '\\033[48;2;0;200;0m" + std::string(words) + "\\033[0m" +
                            std::string(after) + "\\r\\n" + std::string(modes) + "'\n",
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

// Clicks `clicks` times at one place, as a user selects a word (two) or a line (three), and waits
// for the primary selection to be `expected`.
::testing::AssertionResult clicks_select(Journey& journey, int x, int y, int clicks,
                                         const std::string& expected) {
  for (int i = 0; i < clicks; ++i) journey.click(x, y);
  std::optional<std::string> primary;
  if (eventually([&] { return (primary = selection_text(journey.display(), XA_PRIMARY)) == expected; },
                 kHangDeadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the selection is " << escaped(primary.value_or("(nothing)")) << "\n"
         << journey.log();
}

struct Marked {
  velbrin::testing_support::TempFolder scratch;
  std::filesystem::path record = scratch.path() / "received";
  Journey journey;
  Rect mark;

  explicit Marked(bool bracketed, std::string_view words = kWords, std::string_view modes = "",
                  std::string_view lead = "", std::string_view after = "")
      : journey(JourneyOptions{
            .shell = marking_shell(scratch.path(), record,
                                   std::string(bracketed ? "\\033[?2004h" : "") + std::string(modes), words,
                                   lead, after)}) {}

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
  EXPECT_TRUE(
      eventually([&] { return selection_text(pane.journey.display(), XA_PRIMARY) == kWords; }, kHangDeadline))
      << pane.journey.log();
  pane.journey.click(pane.mark.x + pane.mark.width / 2, pane.mark.y + pane.mark.height + 40, 2);
  EXPECT_TRUE(eventually([&] { return pane.received() == kWords; }, kHangDeadline))
      << escaped(pane.received());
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
  EXPECT_TRUE(clicks_select(pane.journey, x, y, 3, line));
}

TEST(ClipboardJourney, ATripleClickCopiesAWideCharacterTheWrapMovedOnWithoutTheBlankItLeft) {
  // Zeros in every column but the last, then two Chinese characters: the first of them does not
  // fit beside the zeros and goes on to the next row, leaving the last column blank.
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  const auto columns_file = scratch.path() / "columns";
  const std::string paint =
      "columns=$(stty size | cut -d' ' -f2)\n"
      "printf '\\033[48;2;0;200;0m%0*d\\344\\270\\255\\346\\226\\207\\033[0m\\r\\n' "
      "$((columns - 1)) 0\n"
      "echo $columns > '" +
      columns_file.string() + "'\n";
  Journey journey(JourneyOptions{.shell = painting_shell(scratch.path() / "wide-shell", paint, record)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  std::optional<Rect> mark;
  ASSERT_TRUE(eventually([&] { return (mark = mark_of(journey.shot())).has_value(); }, kHangDeadline))
      << journey.log();
  const int columns = std::stoi(file_bytes(columns_file));
  ASSERT_GT(columns, 10);

  const std::string line = std::string(static_cast<std::size_t>(columns - 1), '0') + "\u4E2D\u6587";
  EXPECT_TRUE(clicks_select(journey, mark->x + 20, mark->y + 4, 3, line));
  journey.shot("clipboard_wide_wrap");
}

TEST(ClipboardJourney, AChineseLineZoomedInAndOutCopiesAsItWasPrinted) {
  // A line of Chinese characters long enough to wrap: at each width some of them meet a row's end
  // and go on to the next row, leaving a blank behind that is no text of the line.
  std::string line;
  for (int i = 0; i < 40; ++i) line += "a\u4E2D\u6587\u5B57";
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  const std::string paint =
      "printf '\\033[48;2;0;200;0m'\n"
      "for i in $(seq 40); do printf 'a\\344\\270\\255\\346\\226\\207\\345\\255\\227'; done\n"
      "printf '\\033[0m\\r\\n'\n";
  Journey journey(JourneyOptions{.shell = painting_shell(scratch.path() / "chinese-shell", paint, record)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  std::optional<Rect> mark;
  ASSERT_TRUE(eventually([&] { return (mark = mark_of(journey.shot())).has_value(); }, kHangDeadline))
      << journey.log();

  // Each step changes the grid, so the line is wrapped anew at four widths and back at the first.
  for (const KeySym key : {XK_equal, XK_equal, XK_minus, XK_minus}) {
    const Rect before = *mark;
    journey.chord({XK_Control_L, key});
    ASSERT_TRUE(eventually([&] { return (mark = mark_of(journey.shot())).has_value() && *mark != before; },
                           kHangDeadline))
        << "the line did not change after a zoom step\n"
        << journey.log();
  }
  mark = mark_of(journey.settled_shot());
  ASSERT_TRUE(mark);

  EXPECT_TRUE(clicks_select(journey, mark->x + 20, mark->y + 4, 3, line));
  journey.shot("clipboard_zoomed_chinese");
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

TEST(ClipboardJourney, ADoubleClickSelectsAWordTheWrapSplitAcrossRows) {
  // One word longer than any row of the pane: the wrap splits it over several rows.
  std::string word;
  for (int i = 0; i < 40; ++i) word += "wrapped" + std::to_string(i % 10) + "_";
  Marked pane(false, word);
  ASSERT_TRUE(pane.ready());
  ASSERT_GT(pane.mark.height, 30) << "the marked word should wrap";
  // A double click on the word's last row, which starts rows above it.
  const int x = pane.mark.x + 20, y = pane.mark.y + pane.mark.height - 4;
  EXPECT_TRUE(clicks_select(pane.journey, x, y, 2, word));
  pane.journey.shot("clipboard_wrapped_word");
}

TEST(ClipboardJourney, ADoubleClickSelectsAChineseWordWhole) {
  const std::string word = "\u4E2D\u6587\u5B57";
  Marked pane(false, word);
  ASSERT_TRUE(pane.ready());
  // On the middle character, on its right half.
  const int x = pane.mark.x + pane.mark.width / 2 + 2, y = pane.mark.y + pane.mark.height / 2;
  EXPECT_TRUE(clicks_select(pane.journey, x, y, 2, word));
  pane.journey.shot("clipboard_chinese_word");
}

// Outside mode 2027 an emoji sequence's later code points take cells of their own; a double click
// on any of them selects and copies the whole sequence the pane draws as one.
TEST(ClipboardJourney, ADoubleClickCopiesAWholeEmojiSequence) {
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // 6 cells
  const std::string flag = "\U0001F1E9\U0001F1EA";                          // 2
  const std::string toned = "\U0001F44D\U0001F3FD";                         // 4
  Marked pane(false, family + " " + flag + " " + toned);
  ASSERT_TRUE(pane.ready());
  constexpr int kCells = 6 + 1 + 2 + 1 + 4;
  const int cell_width = pane.mark.width / kCells;
  const int y = pane.mark.y + pane.mark.height / 2;
  // Each click's text differs from the one before it, so that the selection is seen to change.
  const std::pair<int, std::string> clicks[] = {{0, family}, {8, flag}, {5, family},
                                                {13, toned}, {7, flag}, {11, toned}};
  for (const auto& [column, text] : clicks) {
    SCOPED_TRACE(testing::Message() << "column " << column);
    EXPECT_TRUE(clicks_select(pane.journey, pane.mark.x + column * cell_width + cell_width / 2, y, 2, text));
  }
  pane.journey.chord({XK_Control_L, XK_Shift_L, XK_c});
  const Atom clipboard = XInternAtom(pane.journey.display(), "CLIPBOARD", False);
  EXPECT_TRUE(
      eventually([&] { return selection_text(pane.journey.display(), clipboard) == toned; }, kHangDeadline))
      << escaped(selection_text(pane.journey.display(), clipboard).value_or("(nothing)"));
}

// A sequence the soft wrap cuts after its first person is still one: a double click on its part
// on either row copies it whole.
TEST(ClipboardJourney, ADoubleClickCopiesAnEmojiSequenceTheWrapCutsWhole) {
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // 2 + 2 + 2 cells
  // Spaces up to the row's last two cells: the first person ends the row, the others go on below.
  Marked pane(false, family, "", "printf \"%$(($(stty size | cut -d' ' -f2) - 2))s\" ''\n", " end");
  ASSERT_TRUE(pane.ready());
  const Rect& mark = pane.mark;
  // Over two rows: from the first row's last cells to the second row's first four.
  const int row_height = mark.height / 2;
  ASSERT_GT(mark.width, 10 * row_height) << "the sequence was not cut by the wrap";
  const Shot shot = pane.journey.settled_shot();
  const std::optional<Rect> below =
      bounding_box(mark.x + mark.width, mark.y + mark.height, [&](int x, int y) {
        const unsigned char* pixel = shot.at(x, y);
        return y > mark.y + row_height && pixel[0] == kMarkRed && pixel[1] == kMarkGreen &&
               pixel[2] == kMarkBlue;
      });
  ASSERT_TRUE(below);
  const int cell_width = below->width / 4;  // the second and third person
  const int first_row = mark.y + row_height / 2, second_row = mark.y + row_height + row_height / 2;
  // Each click's text differs from the one before it, so that the selection is seen to change.
  EXPECT_TRUE(clicks_select(pane.journey, mark.x + mark.width - cell_width / 2, first_row, 2, family))
      << "on the first person, at the first row's end";
  EXPECT_TRUE(clicks_select(pane.journey, mark.x + 6 * cell_width + cell_width / 2, second_row, 2, "end"));
  EXPECT_TRUE(clicks_select(pane.journey, mark.x + 3 * cell_width + cell_width / 2, second_row, 2, family))
      << "on the last person, on the second row";
  pane.journey.shot("clipboard_wrapped_emoji");
}

// Pixels of the shot in exactly the mark's colour.
int marked_pixels(const velbrin::test_support::Shot& shot) {
  return count_near(shot, Rect{0, 0, shot.width, shot.height}, kMarkRed, kMarkGreen, kMarkBlue, 0);
}

TEST(ClipboardJourney, ADragInAProgramThatAskedForTheMouseIsTheProgramsAndShiftDragSelects) {
  // The program asks for button-event tracking in the SGR form, as editors and file managers do.
  Marked pane(false, kWords, "\\033[?1002h\\033[?1006h");
  ASSERT_TRUE(pane.ready());
  const int unselected = marked_pixels(pane.journey.settled_shot());

  // Shift+drag selects as anywhere else, and tells the program nothing.
  pane.journey.key(XK_Shift_L, true);
  drag_across(pane.journey, pane.mark);
  pane.journey.key(XK_Shift_L, false);
  ASSERT_TRUE(
      eventually([&] { return selection_text(pane.journey.display(), XA_PRIMARY) == kWords; }, kHangDeadline))
      << pane.journey.log();
  EXPECT_EQ(pane.received(), "");

  // A plain drag over the first word goes to the program alone: press, motion and release reports.
  const int y = pane.mark.y + pane.mark.height / 2;
  pane.journey.drag_pointer(pane.mark.x + 1, y);
  pane.journey.button(1, true);
  for (int step = 1; step <= 4; ++step)
    pane.journey.drag_pointer(pane.mark.x + 1 + pane.mark.width * step / 8, y);
  pane.journey.button(1, false);
  ASSERT_TRUE(eventually([&] { return pane.received().ends_with("m"); }, kHangDeadline))
      << escaped(pane.received()) << "\n"
      << pane.journey.log();
  const std::string received = pane.received();
  EXPECT_TRUE(received.starts_with("\x1b[<0;")) << escaped(received);
  EXPECT_NE(received.find("\x1b[<32;"), std::string::npos) << "no motion report: " << escaped(received);

  // No selection of the pane's own is painted over the words, and the primary still holds what
  // Shift+drag selected.
  EXPECT_TRUE(eventually([&] { return marked_pixels(pane.journey.shot()) == unselected; }, kHangDeadline))
      << marked_pixels(pane.journey.shot()) << " marked pixels, " << unselected << " before any selection";
  pane.journey.shot("clipboard_program_drag");
  EXPECT_EQ(selection_text(pane.journey.display(), XA_PRIMARY), std::optional<std::string>(kWords));
}

}  // namespace
