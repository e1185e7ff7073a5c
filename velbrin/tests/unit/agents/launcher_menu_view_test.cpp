// The launcher menu as an element tree.

#include <gtest/gtest.h>

#include <deque>

#include "../../support/button_messages.h"
#include "../../support/message_printer.h"
#include "agents/dock_header.h"
#include "agents/launcher/menu_view.h"
#include "app/dialog_layers.h"
#include "app/message_families.h"
#include "element/probe.h"
#include "theme/builtin_themes.h"

namespace velbrin::agents {
namespace {

using element::Probe;
using session::AgentKind;
using Messages = std::vector<runtime::AppMessage>;

// Every menu in these tests gets these same five messages. Their order is also the order in which
// the New menu's buttons are expected, and the two location pickers carry different numbers, 1 and
// 2, so a swapped pair would show in the comparison.
const LauncherEntries kEntries{project_catalog::OpenLocalLocationPicker{},
                               project_catalog::OpenLocationPicker{1}, project_catalog::OpenLocationPicker{2},
                               live_share::OpenJoinDialog{}, bridge::OpenAgentBridgeDialog{}};

struct Menu {
  // Appending to a deque leaves references to its earlier elements valid. A second show()
  // therefore does not move the tree behind a probe that the first call returned.
  std::deque<runtime::AppElement> roots;
  // The overlay must name a kind, because launcher.visible is dereferenced here without a check.
  // The default anchor of 286 is what the placement test below expects for the Projects view.
  Probe<runtime::AppMessage> show(const agent_state::LauncherOverlay& launcher, float anchor_x = 286,
                                  element::Size window = {1000, 800}) {
    roots.push_back(launcher_menu_view(launcher, *launcher.visible, anchor_x, CloseLauncherOverlay{},
                                       kEntries, theme::default_theme_colors()));
    return Probe<runtime::AppMessage>(roots.back(), window);
  }
};

using test_support::button_messages;

// Sets rows and kind together and leaves both expanded keys empty, so every row starts folded
// unless the test sets a key afterwards.
agent_state::LauncherOverlay shown(agent_state::LauncherKind kind, agent_state::LauncherPanel rows) {
  return {.rows = std::move(rows), .visible = kind};
}

TEST(LauncherMenuView, AnEmptyRecentListSaysSoAndTheBackdropCloses) {
  Menu menu;
  Probe<runtime::AppMessage> probe = menu.show(shown(agent_state::LauncherKind::Recent, {}));
  EXPECT_FALSE(probe.find_text("No recent sessions").empty());
  // The backdrop answers a press but does not count as a button, and the entries passed in do not
  // appear as buttons in the Recent menu. An empty Recent menu therefore lists no button messages.
  EXPECT_EQ(button_messages(probe), Messages{});
  // The point lies to the right of the panel, which spans x 26 to 286, so the press lands on the
  // backdrop.
  EXPECT_EQ(probe.press_at({900, 500}), Messages{CloseLauncherOverlay{}});
  const element::Rect panel = probe.rect(probe.find_id("launcher-menu").value());
  // The panel's right edge sits on the anchor: 286 - 260 = 26.
  EXPECT_FLOAT_EQ(panel.x, 26);
  EXPECT_FLOAT_EQ(panel.y, 72);
  EXPECT_FLOAT_EQ(panel.width, 260);
  EXPECT_LE(panel.height, 560);
}

// The panel ends at its last row rather than at the window's bottom, and in a window too low for
// its rows it scrolls above the status bar (24 high at the window's bottom) instead of covering it.
TEST(LauncherMenuView, ThePanelEndsAtItsLastRowAndAboveTheStatusBar) {
  // The two kinds end in different rows: with no rows given, Recent ends in its empty-list text
  // and New in the Agent Bridge entry.
  for (const agent_state::LauncherKind kind :
       {agent_state::LauncherKind::Recent, agent_state::LauncherKind::New}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Menu menu;
    Probe<runtime::AppMessage> tall = menu.show(shown(kind, {}), 286, {1000, 800});
    const element::Rect panel = tall.rect(tall.find_id("launcher-menu").value());
    // at(0) throws when the text is not drawn, so the test fails instead of measuring some other
    // node.
    const std::uint32_t last = kind == agent_state::LauncherKind::Recent
                                   ? tall.find_text("No recent sessions").at(0)
                                   : tall.find_text("Agent Bridge\u2026").at(0);
    const element::Rect row = tall.rect(last);
    // Up to 24 of padding may follow the last row. The row's own bottom edge is the reference, so
    // the check holds whatever heights the rows above it have.
    EXPECT_LT(panel.y + panel.height, row.y + row.height + 24) << "the panel runs on past its last row";

    Probe<runtime::AppMessage> low = menu.show(shown(kind, {}), 286, {1000, 200});
    const element::Rect squeezed = low.rect(low.find_id("launcher-menu").value());
    // In a window 200 high the status bar starts at 200 - 24 = 176, and the panel's bottom edge
    // may not pass that line.
    EXPECT_LE(squeezed.y + squeezed.height, 200 - 24);
  }
}

// Aligning the right edge with the anchor would put the left edge at 120 - 260 = -140, outside the
// window. The position is held at 0 instead.
TEST(LauncherMenuView, AnAnchorLeftOfThePanelWidthKeepsThePanelAtTheEdge) {
  Menu menu;
  Probe<runtime::AppMessage> probe = menu.show(shown(agent_state::LauncherKind::Recent, {}), 120);
  EXPECT_FLOAT_EQ(probe.rect(probe.find_id("launcher-menu").value()).x, 0);
}

TEST(LauncherMenuView, RecentRowsShowWhatTheyHaveResumeTheirSessionAndForgetIt) {
  agent_state::LauncherPanel rows;
  // Leaves project id, agent and context at their defaults. The forget message expected below
  // shows what they become: no project id, and Claude Code as the agent.
  rows.sessions.push_back({.project_name = "bare", .session_id = "s-bare", .age = "now"});
  // Fills the optional parts of a row. The context pair 12'000 and 200'000 is expected as the
  // single text "12k/200k".
  rows.sessions.push_back({.context_known = true,
                           .context_used = 12'000,
                           .context_limit = 200'000,
                           .project_name = "full",
                           .session_id = "s-full",
                           .age = "3h",
                           .project_id = "p-full",
                           .task = "fix the build",
                           .name = "nightly",
                           .ai_title = "Build repair",
                           .target_label = "ssh \u00b7 box",
                           .agent = AgentKind::Codex});
  Menu menu;
  Probe<runtime::AppMessage> probe = menu.show(shown(agent_state::LauncherKind::Recent, rows));
  // One hit for each text means that a value is drawn in its own row only, and that the bare row
  // adds no second copy.
  for (const char* text : {"bare", "now", "full", "3h", "fix the build", "nightly", "Build repair",
                           "ssh \u00b7 box", "12k/200k"})
    EXPECT_EQ(probe.find_text(text).size(), 1u) << text;
  // Each row's cross names the launches the row stands for.
  EXPECT_EQ(button_messages(probe),
            (Messages{ResumeRecentLaunch{"s-bare"},
                      ForgetRecentSession{std::nullopt, "bare", AgentKind::ClaudeCode, "s-bare"},
                      ResumeRecentLaunch{"s-full"},
                      ForgetRecentSession{"p-full", "full", AgentKind::Codex, "s-full"}}));
  // The title is not a button of its own: a press on it reaches the row around it and resumes that
  // row's session.
  EXPECT_EQ(probe.press(probe.find_text("Build repair").front()), Messages{ResumeRecentLaunch{"s-full"}});
}

TEST(LauncherMenuView, WithoutRowsTheNewMenuHoldsOnlyItsFiveEntries) {
  Menu menu;
  Probe<runtime::AppMessage> probe = menu.show(shown(agent_state::LauncherKind::New, {}));
  EXPECT_TRUE(probe.find_text("Recent locations").empty());
  EXPECT_TRUE(probe.find_text("Projects").empty());
  EXPECT_TRUE(probe.find_role(element::Role::rule).empty());
  // The whole list is compared, so an extra button would fail here as surely as a lost or
  // reordered one.
  EXPECT_EQ(button_messages(probe),
            (Messages{project_catalog::OpenLocalLocationPicker{}, project_catalog::OpenLocationPicker{1},
                      project_catalog::OpenLocationPicker{2}, live_share::OpenJoinDialog{},
                      bridge::OpenAgentBridgeDialog{}}));
  EXPECT_EQ(probe.press(probe.find_text("Agent Bridge\u2026").front()),
            Messages{bridge::OpenAgentBridgeDialog{}});
  EXPECT_EQ(probe.press(probe.find_text("\U0001F4C1  Local folder\u2026").front()),
            Messages{project_catalog::OpenLocalLocationPicker{}});
  // The entries read in the accent colour.
  const theme::ThemeTokens palette = theme::default_theme_colors();
  for (const char* entry : {"\U0001F4C1  Local folder\u2026", "SSH host\u2026", "Agent Bridge\u2026"}) {
    // props holds one of several kinds of properties, and std::get throws if the node found is not
    // a text node.
    const auto& text = std::get<element::TextProps>(probe.tree().node(probe.find_text(entry).front()).props);
    EXPECT_EQ(text.color, std::optional(palette.color(theme::ThemeSlot::accent))) << entry;
  }
}

// Builds a local row whose label is the path without its first character, so "/src" is shown as
// "src". The path may not be empty, since substr(1) would throw.
agent_state::RecentLocationRow location(std::string path, bool missing,
                                        AgentKind agent = AgentKind::ClaudeCode) {
  return {.label = path.substr(1),
          .path = path,
          .agent_choices = agent_state::kLauncherAgentChoices,
          .target = projects::target::Local{},
          .missing = missing,
          .agent = agent};
}

TEST(LauncherMenuView, LocationRowsLaunchUnfoldAndForget) {
  agent_state::LauncherPanel rows;
  rows.locations = {location("/src", false, AgentKind::Codex), location("/gone", true)};
  agent_state::LauncherOverlay launcher = shown(agent_state::LauncherKind::New, rows);
  launcher.expanded_location = "/gone";  // a missing row never unfolds
  Menu menu;
  Probe<runtime::AppMessage> probe = menu.show(launcher);
  const agent_state::AgentLocation local = projects::target::Local{};
  // A folder that exists offers four buttons in this order: launch with the remembered agent,
  // launch options, unfold, forget. The missing folder adds only its forget button, which makes
  // five in all.
  const Messages expected_rows{
      LaunchAgentInFolder{"/src", local, AgentKind::Codex},
      OpenLaunchOptions{agent_state::launch_subject::Folder{"/src", local}, AgentKind::Codex},
      ToggleLauncherLocationRow{"/src"},
      ForgetRecentLocation{"/src", local},
      ForgetRecentLocation{"/gone", local},
  };
  Messages messages = button_messages(probe);
  // Buttons that come after the two rows are cut off here, so only the five belonging to the rows
  // are compared.
  messages.resize(expected_rows.size());
  EXPECT_EQ(messages, expected_rows) << "the missing row offers only its cross";
  EXPECT_FALSE(probe.find_text("missing").empty());
  EXPECT_EQ(probe.press(probe.find_text("gone").front()), Messages{})
      << "a missing folder cannot be launched";
  // Neither row is unfolded: "/src" was not asked to, and "/gone" is missing. So no agent choice
  // is drawn.
  EXPECT_TRUE(probe.find_text("OpenCode").empty());

  // The overlay is changed and shown again, because a probe looks at the tree it was made from and
  // does not follow later changes.
  launcher.expanded_location = "/src";
  probe = menu.show(launcher);
  // A choice in the unfolded row launches the agent it names, not the remembered one, which is
  // Codex for this folder.
  EXPECT_EQ(probe.press(probe.find_text("OpenCode").front()),
            (Messages{LaunchAgentInFolder{"/src", local, AgentKind::OpenCode}}));
  EXPECT_EQ(probe.find_text("Claude Code").size(), 1u);
  EXPECT_EQ(probe.find_text("Recent locations").size(), 1u);
  EXPECT_EQ(probe.find_role(element::Role::rule).size(), 1u) << "one separator after the locations";
}

// Project rows follow the same pattern as location rows, but their messages carry the project's id
// instead of a path and target.
TEST(LauncherMenuView, ProjectRowsStartTheirRememberedAgentAndUnfoldAllThree) {
  agent_state::LauncherPanel rows;
  rows.projects = {{.id = "p1",
                    .name = "Alpha",
                    .agent_choices = agent_state::kLauncherAgentChoices,
                    .target_label = "wsl \u00b7 Debian",
                    .default_agent = AgentKind::OpenCode}};
  agent_state::LauncherOverlay launcher = shown(agent_state::LauncherKind::New, rows);
  Menu menu;
  Probe<runtime::AppMessage> probe = menu.show(launcher);
  // A press on the name takes default_agent, so OpenCode starts without unfolding the row.
  EXPECT_EQ(probe.press(probe.find_text("Alpha").front()),
            (Messages{LaunchAgentInProject{"p1", AgentKind::OpenCode}}));
  const Messages messages = button_messages(probe);
  // Guards the two indexed reads that follow. The launch itself was checked by the press above, so
  // only the options button and the unfold button are left to compare.
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[1], runtime::AppMessage(OpenLaunchOptions{
                             agent_state::launch_subject::Project{"p1", "Alpha"}, AgentKind::OpenCode}));
  EXPECT_EQ(messages[2], runtime::AppMessage(ToggleLauncherProjectRow{"p1"}));
  // While the row is folded, its agent choices exist in the data but are not drawn.
  EXPECT_TRUE(probe.find_text("Codex").empty());

  launcher.expanded_project = "p1";
  probe = menu.show(launcher);
  EXPECT_EQ(probe.press(probe.find_text("Codex").front()),
            (Messages{LaunchAgentInProject{"p1", AgentKind::Codex}}));
  EXPECT_EQ(probe.find_text("Claude Code").size(), 1u);
  // OpenCode is both the remembered agent and one of the choices, yet it is drawn once: the row
  // does not repeat its default agent by name.
  EXPECT_EQ(probe.find_text("OpenCode").size(), 1u);
}

// Changes one field at a time, so each expectation shows what that field does. Only an open side
// panel showing the agent dock moves the anchor; every other state tried here gives 286.
TEST(LauncherMenuPlacement, TheAnchorFollowsAnAgentDockSidePanel) {
  app::App app;
  runtime::WindowState& window = app.window_states[{1}];
  window.window_size = {1200, 800};
  window.side_panel_mode = runtime::SidePanelMode::Custom;
  window.side_panel_px = 280;
  EXPECT_FLOAT_EQ(launcher_menu_anchor_x(app, {1}), 286) << "the Projects view";
  window.side_panel_view = runtime::SidePanelView::AgentDock;
  // The anchor now depends on the panel's width: 280 + 36 = 316.
  EXPECT_FLOAT_EQ(launcher_menu_anchor_x(app, {1}), 316);
  window.side_panel_collapsed = true;
  EXPECT_FLOAT_EQ(launcher_menu_anchor_x(app, {1}), 286);
  EXPECT_FLOAT_EQ(launcher_menu_anchor_x(app, {2}), 286) << "an unknown window";
}

TEST(LauncherMenuPlacement, EveryWindowDrawsTheShownLauncherUnlessSessionsClose) {
  app::App app;
  app.window_states[{1}] = runtime::WindowState{};
  app.window_states[{2}] = runtime::WindowState{};
  app.launcher.visible = agent_state::LauncherKind::New;
  // A chosen kind is not enough to draw the menu, since the rows must exist as well. An empty
  // panel will do, as the next step shows.
  EXPECT_FALSE(app::launcher_menu_layer(app, app, app, {1})) << "no rows yet";
  app.launcher.rows = agent_state::LauncherPanel{};
  for (const runtime::WindowId window : {runtime::WindowId{1}, runtime::WindowId{2}})
    EXPECT_EQ(app::open_dialog_layers(app, window),
              std::vector<app::DialogLayer>{app::DialogLayer::LauncherMenu});
  // The view is built for window 2 although nothing ties the launcher to that window: its state
  // belongs to the App and not to a window.
  const runtime::AppElement layer = app::dialog_layer_view(app, {2}, app::DialogLayer::LauncherMenu);
  Probe<runtime::AppMessage> probe(layer, {1000, 800});
  EXPECT_FALSE(probe.find_text("Agent Bridge\u2026").empty());
  // The launcher's own state stays as it was; the pending shutdown alone hides the layer.
  app.pending_shutdown = runtime::PendingShutdown{};
  EXPECT_FALSE(app::launcher_menu_layer(app, app, app, {1}));
}

TEST(AgentDockHeader, ItsButtonsToggleTheTwoLaunchers) {
  app::App app;
  const runtime::AppElement header = agent_dock_header(app, app, runtime::WindowId{1});
  Probe<runtime::AppMessage> probe(header, {300, 40});
  // The flag in the toggle message picks the kind: false asks for Recent, true for New.
  EXPECT_EQ(probe.press(probe.find_text("Recent \u25be").front()), Messages{ToggleLauncherOverlay{false}});
  EXPECT_EQ(probe.press(probe.find_text("+ New \u25be").front()), Messages{ToggleLauncherOverlay{true}});
}

}  // namespace
}  // namespace velbrin::agents
