// The launcher menu in a real window host on Qt's offscreen platform: presses outside the panel
// close it, presses on its rows reach the rows, and an inert row keeps it open.

#include <gtest/gtest.h>

#include <QTest>

#include "../support/message_printer.h"
#include "agents/launcher/menu_view.h"
#include "app/message_families.h"
#include "app_qt/host_tree.h"
#include "app_qt/window_host.h"
#include "offscreen_application.h"
#include "theme/builtin_themes.h"

namespace velbrin::app_qt {
namespace {

using Messages = std::vector<runtime::AppMessage>;

// Each test gets a fresh window with the menu open and an empty message list. The handler only
// records what the tree sends, so a message that would close the menu leaves it on screen for the
// next press.
class LauncherMenu : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }

  LauncherMenu() {
    host.resize(800, 600);
    host.show();
    host.activateWindow();
    (void)QTest::qWaitForWindowActive(&host);
    // One location marked missing, which gives the inert row, and one project, whose row can be
    // pressed.
    agent_state::LauncherPanel rows;
    rows.locations.push_back(
        {.label = "gone", .path = "/gone", .target = projects::target::Local{}, .missing = true});
    rows.projects.push_back(
        {.id = "p1", .name = "Alpha", .agent_choices = agent_state::kLauncherAgentChoices});
    const agents::LauncherEntries entries{project_catalog::OpenLocalLocationPicker{},
                                          project_catalog::OpenLocationPicker{1},
                                          project_catalog::OpenLocationPicker{2},
                                          live_share::OpenJoinDialog{}, bridge::OpenAgentBridgeDialog{}};
    host.show_tree(std::make_unique<TypedHostTree<runtime::AppMessage>>(
        agents::launcher_menu_view({.rows = rows, .visible = agent_state::LauncherKind::New},
                                   agent_state::LauncherKind::New, 286, agents::CloseLauncherOverlay{},
                                   entries, theme::default_theme_colors()),
        [this](runtime::AppMessage message) { messages.push_back(std::move(message)); }));
  }

  // Finds the first text node with exactly this content; the layout is indexed like the flat tree,
  // so the same index gives its bounds. A missing text is recorded as a failure and yields the
  // point (0, 0), because a fatal gtest assertion cannot be used in a function that returns a
  // value.
  QPoint text_centre(std::string_view text) const {
    const element::FlatTree& flat = host.tree()->flat();
    for (std::uint32_t i = 0; i < flat.size(); ++i) {
      const auto* props = std::get_if<element::TextProps>(&flat.node(i).props);
      if (props == nullptr || props->content != text) continue;
      const element::Rect r = host.current_layout()[i].bounds;
      return QPoint(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
    }
    ADD_FAILURE() << "no text " << text;
    return {};
  }

  WindowHost host;
  Messages messages;
};

// Four presses give three messages. The one on "gone" must add nothing, neither a launch nor a
// close, and comparing the whole list in order shows that. The last press, at (700, 500), lies
// inside the 800 by 600 window but off the panel, so it reaches the backdrop and closes the menu.
TEST_F(LauncherMenu, PressesReachRowsAndTheBackdropButNeverThroughThePanel) {
  QTest::mouseClick(&host, Qt::LeftButton, {}, text_centre("Alpha"));
  QTest::mouseClick(&host, Qt::LeftButton, {}, text_centre("gone"));
  QTest::mouseClick(&host, Qt::LeftButton, {}, text_centre("Agent Bridge\u2026"));
  QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(700, 500));
  EXPECT_EQ(messages, (Messages{agents::LaunchAgentInProject{"p1", session::AgentKind::ClaudeCode},
                                bridge::OpenAgentBridgeDialog{}, agents::CloseLauncherOverlay{}}));
}

}  // namespace
}  // namespace velbrin::app_qt
