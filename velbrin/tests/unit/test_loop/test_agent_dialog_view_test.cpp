/*
 * Draws the test-agent dialog from hand-made application state and probes the resulting element
 * tree. Controls are found by id or text, operated, and the messages they return are compared;
 * nothing is sent on to the application, so the state changes only where a test changes it. The
 * remaining tests check when the dialog is listed as an open layer and how the status bar counts
 * pending runs.
 */
#include "test_loop/test_agent_dialog_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "../../support/button_messages.h"
#include "../../support/drawn_look.h"
#include "app/dialog_layers.h"
#include "app/message_families.h"
#include "app/window_view.h"
#include "element/probe.h"
#include "widget_style/button_styles.h"

namespace velbrin::test_loop {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;

// Holds the state together with the elements drawn from it. Dialog and editor are both filled,
// because the view draws nothing when the editor is missing.
struct DialogViews {
  app::App app;
  // A deque keeps its elements in place when another is pushed, so a root handed to an earlier
  // probe is not moved by a later call.
  std::deque<runtime::AppElement> roots;
  DialogViews(std::string requirement, std::vector<TestAgentChoice> targets) {
    app.theme = theme::default_theme_colors();
    std::optional<TestAgentChoice> selected;
    // The choice has to be copied before the list is moved into the dialog below.
    if (!targets.empty()) selected = targets.front();
    app.test_agent_dialog = TestAgentDialog{requirement, "npm start", std::move(targets), selected, 0};
    app.test_request_editor = runtime::EditorContent{requirement, 0, 0};
  }
  Probe<runtime::AppMessage> probe() {
    std::optional<runtime::AppElement> root = test_agent_dialog_view(app, app, app);
    EXPECT_TRUE(root.has_value());
    // If the view is missing, the expectation above records the failure and an empty space stands
    // in, so the test goes on without reading an empty optional.
    roots.push_back(root ? std::move(*root) : runtime::ui::space());
    return Probe<runtime::AppMessage>(roots.back(), {1200, 800});
  }
  element::Color color(theme::ThemeSlot slot) const { return app.theme.color(slot); }
};

// The session indices 1 and 3 differ from the list positions 0 and 1, so a mix-up of the two would
// show.
const std::vector<TestAgentChoice> kTargets{{"Shell · agent", 1}, {"Codex · web", 3}};

TEST(TestAgentDialogView, ItsControlsSendTheDialogsMessages) {
  DialogViews v("check the cart", kTargets);
  Probe<runtime::AppMessage> probe = v.probe();
  EXPECT_EQ(probe.find_text("Send to test agent").size(), 1u);
  EXPECT_EQ(probe.find_text("App under test (launch / URL):").size(), 1u);
  EXPECT_EQ(probe.find_text("Test requirement:").size(), 1u);
  EXPECT_EQ(probe.find_text("Target test agent:").size(), 1u);
  EXPECT_FLOAT_EQ(probe.rect(probe.find_id("test-agent-dialog").value()).width, 560);
  EXPECT_FLOAT_EQ(probe.rect(probe.find_id("test-agent-requirement").value()).height, 120);

  EXPECT_EQ(probe.input(probe.find_id("test-agent-app").value(), "make run"),
            Messages{TestAgentInstructionsChanged{"make run"}});
  const element::EditorAction typed{.text = "x", .cursor = 1, .anchor = 1};
  EXPECT_EQ(probe.edit(probe.find_id("test-agent-requirement").value(), typed),
            (Messages{TestRequestEdited{runtime::editor_action::Edit{"x", 1, 1}}}));
  const std::uint32_t target = probe.find_id("test-agent-target").value();
  // Comparing with the single id shows both that the closed picker displays the chosen label and
  // that the label appears nowhere else.
  EXPECT_EQ(probe.find_text("Shell · agent"), std::vector<std::uint32_t>{target})
      << "the chosen one is shown";
  // Position 1 in the list must come back as session index 3.
  EXPECT_EQ(probe.select(target, 1), (Messages{TestAgentChosen{"Codex · web", 3}}));

  EXPECT_EQ(probe.press(probe.find_id("test-agent-send").value()), Messages{TestRequestSent{}});
  EXPECT_EQ(probe.press(probe.find_id("test-agent-cancel").value()), Messages{TestAgentDialogClosed{}});
  EXPECT_EQ(probe.press_at({5, 5}), Messages{TestAgentDialogClosed{}}) << "a press outside cancels";
  // A press on a plain label gives no message, so presses inside the card do not reach the area
  // behind it that cancels.
  EXPECT_EQ(probe.press(probe.find_text("Target test agent:").front()), Messages{}) << "inside the card";

  const element::ButtonStyle send = probe.button_style(probe.find_id("test-agent-send").value());
  EXPECT_EQ(send.background, v.color(theme::ThemeSlot::accent));
  EXPECT_EQ(send.text_color, v.color(theme::ThemeSlot::text_primary));
  EXPECT_EQ(send.border.radius, element::Radius::all(4));
}

// The button's look and its label's colour are read separately, because the label carries a colour
// of its own that has to follow the enabled, hovered and disabled states.
TEST(TestAgentDialogView, SendTakesThePrimaryThreeStateLookAndItsLabelItsOwnColour) {
  DialogViews v("check the cart", kTargets);
  Probe<runtime::AppMessage> probe = v.probe();
  const std::uint32_t send = probe.find_id("test-agent-send").value();
  EXPECT_TRUE(test_support::drawn_as(
      probe, send,
      widget_style::three_state_button_style(
          v.color(theme::ThemeSlot::bg_elevated), v.color(theme::ThemeSlot::text_disabled),
          v.color(theme::ThemeSlot::hover), v.color(theme::ThemeSlot::text_primary),
          v.color(theme::ThemeSlot::accent), v.color(theme::ThemeSlot::border), 4)));
  probe.hover(send);
  EXPECT_EQ(probe.button_style(send).background, v.color(theme::ThemeSlot::hover));
  EXPECT_EQ(test_support::button_label_colour(probe, "Send"), v.color(theme::ThemeSlot::text_primary))
      << "hovered, the label keeps the primary text colour";
  // The expected colour comes from the first view's theme, which works because both views are
  // built with the default theme.
  DialogViews blank(" ", kTargets);
  EXPECT_EQ(test_support::button_label_colour(blank.probe(), "Send"),
            v.color(theme::ThemeSlot::text_disabled));
}

// Either condition alone disables the button, so each case breaks just one of them. A requirement
// made of spaces, tabs and line ends counts as blank.
TEST(TestAgentDialogView, SendStaysDisabledWithoutATargetOrARequirement) {
  const struct {
    const char* name;
    std::string requirement;
    std::vector<TestAgentChoice> targets;
  } cases[] = {
      {"blank requirement", " \n\t\n", kTargets},
      {"no session to test", "check the cart", {}},
  };
  for (const auto& c : cases) {
    DialogViews v(c.requirement, c.targets);
    Probe<runtime::AppMessage> probe = v.probe();
    const std::uint32_t send = probe.find_id("test-agent-send").value();
    // A disabled button must give no message at all, not merely look disabled.
    EXPECT_EQ(probe.press(send), Messages{}) << c.name;
    const element::ButtonStyle look = probe.button_style(send);
    EXPECT_EQ(look.background, v.color(theme::ThemeSlot::bg_elevated)) << c.name;
    EXPECT_EQ(look.text_color, v.color(theme::ThemeSlot::text_disabled)) << c.name;
    // Without targets the picker is not drawn, and a sentence saying that no session is available
    // takes its place.
    EXPECT_EQ(probe.find_id("test-agent-target").has_value(), !c.targets.empty()) << c.name;
    EXPECT_EQ(probe.find_text("No local session available to act as a test agent.").size(),
              c.targets.empty() ? 1u : 0u)
        << c.name;
  }
}

// The layer list and the view have to agree on when the dialog shows, so both are asked after each
// change. The dialog is not tied to one window: ids 1 and 8 both get it.
TEST(TestAgentDialogView, IsDrawnInEveryWindowUnlessSessionsAreClosing) {
  DialogViews v("check", kTargets);
  const auto shows = [&](runtime::WindowId window) {
    const std::vector<app::DialogLayer> layers = app::open_dialog_layers(v.app, window);
    // Comparing with exactly one also catches a layer that is listed twice.
    return std::ranges::count(layers, app::DialogLayer::TestAgent) == 1;
  };
  EXPECT_TRUE(shows(runtime::WindowId{1}));
  EXPECT_TRUE(shows(runtime::WindowId{8}));
  v.app.test_request_editor.reset();
  EXPECT_FALSE(shows(runtime::WindowId{1})) << "the dialog needs its editor";
  EXPECT_FALSE(test_agent_dialog_view(v.app, v.app, v.app));
  // The editor is put back first, so that the pending shutdown is the only thing left that can
  // hide the dialog.
  v.app.test_request_editor = runtime::EditorContent{};
  v.app.pending_shutdown = runtime::PendingShutdown{};
  EXPECT_FALSE(shows(runtime::WindowId{1}));
  EXPECT_FALSE(test_agent_dialog_view(v.app, v.app, v.app));
  EXPECT_TRUE(v.app.test_agent_dialog) << "the state stays";
}

// The testing segment is there only while runs are pending; with none it is left out and not shown
// as zero.
TEST(TestAgentDialogView, TheStatusBarCountsTheRequestsWaitingForAReport) {
  app::App app;
  const runtime::WindowState window;
  const auto texts = [&] {
    std::vector<std::string> shown;
    for (const ui_text::StatusSegment& segment :
         ui_text::status_bar_segments(app::window_status_counts(app, app, app, app, window)))
      shown.push_back(segment.text);
    return shown;
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"0 tabs", "0 running", "0 idle", "0 error"}));
  // Two default-made runs are enough, as the text depends on their number and not on their
  // contents.
  app.pending_test_agents.resize(2);
  EXPECT_EQ(texts(), (std::vector<std::string>{"0 tabs", "0 running", "0 idle", "0 error", "● testing 2"}));
}

}  // namespace
}  // namespace velbrin::test_loop
