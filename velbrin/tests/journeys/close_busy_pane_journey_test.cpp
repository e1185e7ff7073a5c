// A user closes a tab while an editor runs in it: the window asks first, naming the program;
// Escape keeps the tab and its program, which still gets what the user types, and Enter closes
// it. Tab and Shift+Tab move a ring between the question's buttons and Space presses the one
// that wears it. A tab whose shell waits at its prompt closes at once, with no question. An
// agent's tab asks the same while the agent works, and closes at once once it waits for its user.
// Asked while the find bar's field has the keys, the question takes them, also those typed right
// behind the chord, and gives them back to the field once it is cancelled.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/focus_ring.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::focus_ring_pixels;
using velbrin::journeys::question_buttons;
using velbrin::journeys::QuestionButtons;

bool alive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

// A tab running an editor that notes its process id, then reads two lines as an editor waits for
// its user; `typed` holds the first line it read.
struct BusyEditorTab {
  BusyEditorTab() = default;
  explicit BusyEditorTab(JourneyOptions options) : journey(std::move(options)) {}

  ::testing::AssertionResult start() {
    const std::filesystem::path editor =
        write_program(scratch.path() / "busy-editor", "#!/bin/sh\necho $$ > '" + started.string() +
                                                          "'\nread line\necho \"$line\" > '" +
                                                          typed.string() + "'\nread line\n");
    if (!journey.shown()) return ::testing::AssertionFailure() << "no window";
    if (!journey.open_tab([&] { return journey.children_named("sh") > 0; }))
      return ::testing::AssertionFailure() << "no tab: " << journey.log();
    journey.settled_shot();
    journey.type(editor.string() + "\n");
    if (!eventually([&] { return !file_bytes(started).empty(); }, kHangDeadline))
      return ::testing::AssertionFailure() << "the editor did not start: " << journey.log();
    program = std::stoi(file_bytes(started));
    const std::optional<Rect> window = journey.geometry();
    if (!window) return ::testing::AssertionFailure() << "no window geometry";
    dialog = Rect{window->width / 2 - 320, window->height / 2 - 100, 640, 200};
    return ::testing::AssertionSuccess();
  }

  bool question_shown() { return says(read_text(journey.shot(), dialog), "busy-editor is still running"); }
  // The ring is around `marked` and not around `other`, against `asked`, the question shown ringless.
  bool ringed(const Shot& asked, const Rect& marked, const Rect& other) {
    return eventually(
        [&] {
          const Shot now = journey.shot();
          return focus_ring_pixels(now, marked) > focus_ring_pixels(asked, marked) + 100 &&
                 focus_ring_pixels(now, other) < focus_ring_pixels(asked, other) + 20;
        },
        kHangDeadline);
  }

  TempFolder scratch;
  const std::filesystem::path started = scratch.path() / "started";
  const std::filesystem::path typed = scratch.path() / "typed";
  Journey journey;
  pid_t program = 0;
  Rect dialog{};
};

TEST(CloseBusyPaneJourney, ClosingATabAsksWhileAProgramRunsInItAndNotAtThePrompt) {
  BusyEditorTab tab;
  ASSERT_TRUE(tab.start());
  Journey& journey = tab.journey;
  const pid_t program = tab.program;
  const Rect dialog = tab.dialog;
  const std::filesystem::path& typed = tab.typed;
  const auto question_shown = [&] { return tab.question_shown(); };

  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  ASSERT_TRUE(eventually(question_shown, kHangDeadline))
      << read_text(journey.shot("close-busy-pane"), dialog);
  journey.tap(XK_Escape);
  ASSERT_TRUE(eventually([&] { return !question_shown(); }, kHangDeadline));
  // The tab stayed, and Escape went to the question, not to the program.
  journey.type("kept\n");
  ASSERT_TRUE(eventually([&] { return file_bytes(typed) == "kept\n"; }, kHangDeadline))
      << escaped(file_bytes(typed));
  EXPECT_TRUE(alive(program));

  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  ASSERT_TRUE(eventually(question_shown, kHangDeadline));
  journey.tap(XK_Return);
  EXPECT_TRUE(eventually([&] { return !alive(program); }, kHangDeadline));
  EXPECT_TRUE(eventually([&] { return journey.children_named("sh") == 0; }, kHangDeadline));

  // At its prompt the shell is closed without a word.
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") > 0; })) << journey.log();
  journey.settled_shot();
  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  EXPECT_TRUE(eventually([&] { return journey.children_named("sh") == 0; }, kHangDeadline)) << journey.log();
}

TEST(CloseBusyPaneJourney, TabMovesARingBetweenTheQuestionsButtonsAndSpacePressesTheMarkedOne) {
  BusyEditorTab tab;
  ASSERT_TRUE(tab.start());
  Journey& journey = tab.journey;
  const pid_t program = tab.program;
  const Rect dialog = tab.dialog;
  const std::filesystem::path& typed = tab.typed;
  const auto question_shown = [&] { return tab.question_shown(); };
  // Asks, and finds the buttons before either wears a ring.
  Shot asked;
  QuestionButtons buttons;
  const auto ask = [&]() -> ::testing::AssertionResult {
    journey.chord({XK_Control_L, XK_Shift_L, XK_w});
    if (!eventually(question_shown, kHangDeadline))
      return ::testing::AssertionFailure() << "no question: " << read_text(journey.shot(), dialog);
    asked = journey.settled_shot();
    const std::optional<QuestionButtons> found = question_buttons(asked, dialog);
    if (!found) return ::testing::AssertionFailure() << "no filled button in the question";
    buttons = *found;
    return ::testing::AssertionSuccess();
  };
  const auto ringed = [&](const Rect& marked, const Rect& other) { return tab.ringed(asked, marked, other); };

  ASSERT_TRUE(ask());
  journey.tap(XK_Tab);
  EXPECT_TRUE(ringed(buttons.cancel, buttons.confirm)) << "Tab put no ring around \"Cancel\"";
  journey.shot("close-busy-pane-cancel-ringed");
  journey.tap(XK_Tab);
  EXPECT_TRUE(ringed(buttons.confirm, buttons.cancel)) << "the ring did not move on to \"Close pane\"";
  journey.chord({XK_Shift_L, XK_Tab});
  EXPECT_TRUE(ringed(buttons.cancel, buttons.confirm)) << "Shift+Tab did not bring the ring back";
  journey.tap(XK_space);
  ASSERT_TRUE(eventually([&] { return !question_shown(); }, kHangDeadline))
      << "Space on Cancel kept the question";
  // The tab stayed with its program, and neither Tab nor Space reached it.
  journey.type("kept\n");
  ASSERT_TRUE(eventually([&] { return file_bytes(typed) == "kept\n"; }, kHangDeadline))
      << escaped(file_bytes(typed));
  EXPECT_TRUE(alive(program));

  ASSERT_TRUE(ask());
  journey.tap(XK_Tab);
  journey.tap(XK_Tab);
  EXPECT_TRUE(ringed(buttons.confirm, buttons.cancel)) << "two Tabs did not reach \"Close pane\"";
  journey.shot("close-busy-pane-close-ringed");
  journey.tap(XK_space);
  EXPECT_TRUE(eventually([&] { return !alive(program); }, kHangDeadline))
      << "Space on \"Close pane\" kept it";
  EXPECT_TRUE(eventually([&] { return journey.children_named("sh") == 0; }, kHangDeadline));
}

// Under a window manager the window is active, and the toolkit hands the focus of a field it hides
// on to the next control: the question must have taken the keys before.
class QuestionFromTheFindField : public ::testing::TestWithParam<bool> {};

TEST_P(QuestionFromTheFindField, TakesTheKeysAtOnceAndGivesThemBackAfter) {
  JourneyOptions options;
  if (GetParam()) options.window_manager = velbrin::journeys::window_manager_command();
  BusyEditorTab tab(std::move(options));
  ASSERT_TRUE(tab.start());
  Journey& journey = tab.journey;
  const auto question_shown = [&] { return tab.question_shown(); };
  const Shot before = journey.settled_shot();
  journey.chord({XK_Control_L, XK_f});
  ASSERT_TRUE(
      eventually([&] { return count_changed(before, journey.shot(), kFindField) > 100; }, kHangDeadline))
      << "the find bar did not open\n"
      << journey.log();
  journey.type("foo");
  journey.settled_shot();

  // Asked once as the keys come one by one, to find its buttons before either wears a ring.
  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  ASSERT_TRUE(eventually(question_shown, kHangDeadline)) << read_text(journey.shot(), tab.dialog);
  const Shot asked = journey.settled_shot();
  const std::optional<QuestionButtons> buttons = question_buttons(asked, tab.dialog);
  ASSERT_TRUE(buttons) << "no filled button in the question";
  journey.tap(XK_Escape);
  ASSERT_TRUE(eventually([&] { return !question_shown(); }, kHangDeadline))
      << "Escape did not cancel the question";

  // The chord and the keys right behind it come in one read, as a fast typist's or a tool's: those
  // keys are the question's too, though it is not drawn yet when they are read. Its Tab shows.
  ASSERT_TRUE(journey.at_once([&] {
    journey.chord({XK_Control_L, XK_Shift_L, XK_w});
    journey.type("y ");
    journey.tap(XK_Tab);
  }));
  ASSERT_TRUE(eventually(question_shown, kHangDeadline)) << read_text(journey.shot(), tab.dialog);
  EXPECT_TRUE(tab.ringed(asked, buttons->cancel, buttons->confirm))
      << "the Tab typed right behind the chord put no ring around \"Cancel\"";
  // Letters wait while the question is open, as they do when it is asked from the pane.
  journey.type("zz");
  journey.tap(XK_Escape);
  ASSERT_TRUE(eventually([&] { return !question_shown(); }, kHangDeadline))
      << "Escape did not cancel the question";
  journey.type("bar");
  std::string field;
  EXPECT_TRUE(eventually([&] { return says(field = read_text(journey.shot(), kFindField), "foobar"); },
                         kHangDeadline))
      << "the find field reads \"" << field << "\"";
  journey.shot("close-question-from-find-field");
  EXPECT_EQ(file_bytes(tab.typed), "") << "a key reached the program";

  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  ASSERT_TRUE(eventually(question_shown, kHangDeadline));
  journey.tap(XK_Return);
  EXPECT_TRUE(eventually([&] { return !alive(tab.program); }, kHangDeadline)) << "Enter kept the pane";
}

INSTANTIATE_TEST_SUITE_P(CloseBusyPaneJourney, QuestionFromTheFindField, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnderAWindowManager" : "WithoutAWindowManager";
                         });

// A stand-in for Codex that notes its process id, works (a spinner in its title, as Codex shows)
// until it reads a line, then waits for its user with a plain title.
std::string working_codex(const std::filesystem::path& started) {
  return "#!/bin/sh\necho $$ > '" + started.string() +
         "'\nprintf '\\033]0;\342\240\213 Working\\007'\nread line\n"
         "printf '\\033]0;codex\\007\\342\\200\\272 '\nwhile read line; do :; done\n";
}

// The main window's title as the window system has it: it begins with the focused agent's state.
std::string window_title(Journey& journey) {
  const std::optional<Window> window = journey.window();
  if (!window) return {};
  return velbrin::test_support::utf8_property(journey.display(), *window, "_NET_WM_NAME").value_or("");
}

TEST(CloseBusyPaneJourney, ClosingAnAgentsTabAsksWhileTheAgentWorksAndNotOnceItWaits) {
  TempFolder scratch;
  const auto bin = scratch.path() / "bin";
  std::filesystem::create_directories(bin);
  const std::filesystem::path started = scratch.path() / "started";
  write_program(bin / "codex", working_codex(started));
  Journey journey(JourneyOptions{.config_files = notes_last_started_with("codex"),
                                 .environment = {{"PATH", search_path_with(bin)}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 1; })) << journey.log();
  journey.click(velbrin::journeys::kViewStripWidth + 90, 196);  // the project's row in the Projects view
  ASSERT_TRUE(eventually([&] { return file_bytes(started).ends_with("\n"); }, kHangDeadline))
      << journey.log();
  const pid_t agent = std::stoi(file_bytes(started));
  journey.click(700, 400);  // keys go to the agent's pane
  std::string title;
  ASSERT_TRUE(eventually([&] { return (title = window_title(journey)).starts_with("\u25CF Running"); },
                         kHangDeadline))
      << "the window is titled \"" << title << "\"";

  const std::optional<Rect> window = journey.geometry();
  ASSERT_TRUE(window);
  const Rect dialog{window->width / 2 - 320, window->height / 2 - 100, 640, 200};
  const auto question_shown = [&] {
    return says(read_text(journey.shot(), dialog), "Codex is still running");
  };
  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  ASSERT_TRUE(eventually(question_shown, kHangDeadline))
      << read_text(journey.shot(), dialog) << journey.log();
  journey.shot("close-busy-agent");
  journey.tap(XK_Escape);
  ASSERT_TRUE(eventually([&] { return !question_shown(); }, kHangDeadline));
  EXPECT_TRUE(alive(agent));

  // The agent finishes and waits for its user: Ctrl+Shift+W ends it without a question.
  journey.type("done\n");
  ASSERT_TRUE(
      eventually([&] { return (title = window_title(journey)).starts_with("\u25CB Idle"); }, kHangDeadline))
      << "the window is titled \"" << title << "\"";
  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  EXPECT_TRUE(eventually([&] { return !alive(agent); }, kHangDeadline)) << journey.log();
  EXPECT_FALSE(question_shown());
}

}  // namespace
