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

namespace velbrin::view {
namespace {

using element::Probe;
using Messages = std::vector<app::AppMessage>;

struct DialogViews {
  app::App app;
  std::deque<AppElement> roots;
  DialogViews(std::string requirement, std::vector<app::TestAgentChoice> targets) {
    app.theme = theme::default_theme_colors();
    std::optional<app::TestAgentChoice> selected;
    if (!targets.empty()) selected = targets.front();
    app.test_agent_dialog = app::TestAgentDialog{requirement, "npm start", std::move(targets), selected, 0};
    app.test_request_editor = app::EditorContent{requirement, 0, 0};
  }
  Probe<app::AppMessage> probe() {
    std::optional<AppElement> root = test_agent_dialog_view(app, app, app);
    EXPECT_TRUE(root.has_value());
    roots.push_back(root ? std::move(*root) : ui::space());
    return Probe<app::AppMessage>(roots.back(), {1200, 800});
  }
  Color color(ThemeSlot slot) const { return app.theme.color(slot); }
};

const std::vector<app::TestAgentChoice> kTargets{{"Shell · agent", 1}, {"Codex · web", 3}};

TEST(TestAgentDialogView, ItsControlsSendTheDialogsMessages) {
  DialogViews v("check the cart", kTargets);
  Probe<app::AppMessage> probe = v.probe();
  EXPECT_EQ(probe.find_text("Send to test agent").size(), 1u);
  EXPECT_EQ(probe.find_text("App under test (launch / URL):").size(), 1u);
  EXPECT_EQ(probe.find_text("Test requirement:").size(), 1u);
  EXPECT_EQ(probe.find_text("Target test agent:").size(), 1u);
  EXPECT_FLOAT_EQ(probe.rect(probe.find_id("test-agent-dialog").value()).width, 560);
  EXPECT_FLOAT_EQ(probe.rect(probe.find_id("test-agent-requirement").value()).height, 120);

  EXPECT_EQ(probe.input(probe.find_id("test-agent-app").value(), "make run"),
            Messages{app::TestAgentInstructionsChanged{"make run"}});
  const element::EditorAction typed{.text = "x", .cursor = 1, .anchor = 1};
  EXPECT_EQ(probe.edit(probe.find_id("test-agent-requirement").value(), typed),
            (Messages{app::TestRequestEdited{app::editor_action::Edit{"x", 1, 1}}}));
  const std::uint32_t target = probe.find_id("test-agent-target").value();
  EXPECT_EQ(probe.find_text("Shell · agent"), std::vector<std::uint32_t>{target})
      << "the chosen one is shown";
  EXPECT_EQ(probe.select(target, 1), (Messages{app::TestAgentChosen{"Codex · web", 3}}));

  EXPECT_EQ(probe.press(probe.find_id("test-agent-send").value()), Messages{app::TestRequestSent{}});
  EXPECT_EQ(probe.press(probe.find_id("test-agent-cancel").value()), Messages{app::TestAgentDialogClosed{}});
  EXPECT_EQ(probe.press_at({5, 5}), Messages{app::TestAgentDialogClosed{}}) << "a press outside cancels";
  EXPECT_EQ(probe.press(probe.find_text("Target test agent:").front()), Messages{}) << "inside the card";

  const element::ButtonStyle send = probe.button_style(probe.find_id("test-agent-send").value());
  EXPECT_EQ(send.background, v.color(ThemeSlot::accent));
  EXPECT_EQ(send.text_color, v.color(ThemeSlot::text_primary));
  EXPECT_EQ(send.border.radius, element::Radius::all(4));
}

TEST(TestAgentDialogView, SendTakesThePrimaryThreeStateLookAndItsLabelItsOwnColour) {
  DialogViews v("check the cart", kTargets);
  Probe<app::AppMessage> probe = v.probe();
  const std::uint32_t send = probe.find_id("test-agent-send").value();
  EXPECT_TRUE(test_support::drawn_as(
      probe, send,
      widget_style::three_state_button_style(
          v.color(ThemeSlot::bg_elevated), v.color(ThemeSlot::text_disabled), v.color(ThemeSlot::hover),
          v.color(ThemeSlot::text_primary), v.color(ThemeSlot::accent), v.color(ThemeSlot::border), 4)));
  probe.hover(send);
  EXPECT_EQ(probe.button_style(send).background, v.color(ThemeSlot::hover));
  EXPECT_EQ(test_support::button_label_colour(probe, "Send"), v.color(ThemeSlot::text_primary))
      << "hovered, the label keeps the primary text colour";
  DialogViews blank(" ", kTargets);
  EXPECT_EQ(test_support::button_label_colour(blank.probe(), "Send"), v.color(ThemeSlot::text_disabled));
}

TEST(TestAgentDialogView, SendStaysDisabledWithoutATargetOrARequirement) {
  const struct {
    const char* name;
    std::string requirement;
    std::vector<app::TestAgentChoice> targets;
  } cases[] = {
      {"blank requirement", " \n\t\n", kTargets},
      {"no session to test", "check the cart", {}},
  };
  for (const auto& c : cases) {
    DialogViews v(c.requirement, c.targets);
    Probe<app::AppMessage> probe = v.probe();
    const std::uint32_t send = probe.find_id("test-agent-send").value();
    EXPECT_EQ(probe.press(send), Messages{}) << c.name;
    const element::ButtonStyle look = probe.button_style(send);
    EXPECT_EQ(look.background, v.color(ThemeSlot::bg_elevated)) << c.name;
    EXPECT_EQ(look.text_color, v.color(ThemeSlot::text_disabled)) << c.name;
    EXPECT_EQ(probe.find_id("test-agent-target").has_value(), !c.targets.empty()) << c.name;
    EXPECT_EQ(probe.find_text("No local session available to act as a test agent.").size(),
              c.targets.empty() ? 1u : 0u)
        << c.name;
  }
}

TEST(TestAgentDialogView, IsDrawnInEveryWindowUnlessSessionsAreClosing) {
  DialogViews v("check", kTargets);
  const auto shows = [&](app::WindowId window) {
    const std::vector<DialogLayer> layers = open_dialog_layers(v.app, window);
    return std::ranges::count(layers, DialogLayer::TestAgent) == 1;
  };
  EXPECT_TRUE(shows(app::WindowId{1}));
  EXPECT_TRUE(shows(app::WindowId{8}));
  v.app.test_request_editor.reset();
  EXPECT_FALSE(shows(app::WindowId{1})) << "the dialog needs its editor";
  EXPECT_FALSE(test_agent_dialog_view(v.app, v.app, v.app));
  v.app.test_request_editor = app::EditorContent{};
  v.app.pending_shutdown = app::PendingShutdown{};
  EXPECT_FALSE(shows(app::WindowId{1}));
  EXPECT_FALSE(test_agent_dialog_view(v.app, v.app, v.app));
  EXPECT_TRUE(v.app.test_agent_dialog) << "the state stays";
}

TEST(TestAgentDialogView, TheStatusBarCountsTheRequestsWaitingForAReport) {
  app::App app;
  const app::WindowState window;
  const auto texts = [&] {
    std::vector<std::string> shown;
    for (const ui_text::StatusSegment& segment :
         ui_text::status_bar_segments(window_status_counts(app, app, app, app, window)))
      shown.push_back(segment.text);
    return shown;
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"0 tabs", "0 running", "0 idle", "0 error"}));
  app.pending_test_agents.resize(2);
  EXPECT_EQ(texts(), (std::vector<std::string>{"0 tabs", "0 running", "0 idle", "0 error", "● testing 2"}));
}

}  // namespace
}  // namespace velbrin::view
