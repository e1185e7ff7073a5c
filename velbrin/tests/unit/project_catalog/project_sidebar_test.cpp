// The Projects panel's search, group folding and agent menus, and the add-project chooser,
// through the update function.

#include "project_catalog/sidebar.h"

#include <gtest/gtest.h>

#include "agents/launcher/agent_session_launch.h"
#include "app/app_update.h"
#include "app/window_view.h"
#include "app_boot/boot_catalog.h"
#include "element/probe.h"
#include "project_catalog/projects_panel.h"
#include "runtime/window_keyboard.h"

namespace velbrin::project_catalog {
namespace {

namespace target = projects::catalog_target;
using runtime::WindowId;

// Sends messages through the app's update function and reads back the panel state left in two
// windows over one shared catalog. The fixture builds that catalog and the derived project lists,
// and a test then sends messages one after another and checks the state between them. Search text,
// search visibility and the open agent menu belong to a window, while the expanded groups sit in
// the shared project dialogs. The messages name no window, so last_focused_window decides whose
// panel changes. The tasks that come back are inspected but not run, so a test that needs a job's
// answer sends that answer as a message.
constexpr WindowId kFirst{1};
constexpr WindowId kSecond{2};

class ProjectSidebarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.project_catalog.ssh_hosts = {{"h1", "Box", projects::connection::Alias{"box", std::nullopt}}};
    app_.project_catalog.projects = {{target::Local{}, "p1", "velbrin", "/src/velbrin"},
                                     {target::Local{}, "p2", "notes", "/src/notes"},
                                     {target::Wsl{"Ubuntu"}, "p3", "kernel", "/home/me/kernel"},
                                     {target::Ssh{"h1"}, "p4", "site", "/srv/site"}};
    // The order matters: the entries are derived from the catalog, and the window lists are
    // refreshed last, after the window states exist. The first test counts two local projects
    // before it has sent anything.
    app_.project_entries = app_boot::project_entries(app_.project_catalog);
    // Indexing creates the default state for the window; panel() uses at(), which throws for a
    // window that was not created here.
    app_.window_states[kFirst];
    app_.window_states[kSecond];
    app_.main_window = kFirst;
    app_.last_focused_window = kFirst;
    refresh_window_project_views(app_, app_);
  }

  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app_, std::move(message), context_);
  }
  runtime::ProjectsPanelState& panel(WindowId id) { return app_.window_states.at(id).projects_panel; }

  app::App app_;
  app::UpdateContext context_;
};

TEST_F(ProjectSidebarTest, TheSearchFiltersOnlyItsWindowAndHidingItClearsIt) {
  EXPECT_EQ(panel(kFirst).project_list.local.size(), 2u);
  send(ToggleSidebarSearch{});
  EXPECT_TRUE(panel(kFirst).search_visible);
  EXPECT_TRUE(panel(kFirst).search_text.empty());

  // Matching ignores the blanks around the text and its case: " NOTES " keeps "notes" (p2), drops
  // "velbrin", and leaves the WSL section empty because "kernel" does not match either.
  send(SidebarSearchChanged{" NOTES "});
  ASSERT_EQ(panel(kFirst).project_list.local.size(), 1u);
  EXPECT_EQ(panel(kFirst).project_list.local.front().id, "p2");
  EXPECT_TRUE(panel(kFirst).project_list.wsl.empty());
  EXPECT_EQ(panel(kSecond).project_list.local.size(), 2u);

  send(ToggleSidebarSearch{});
  EXPECT_FALSE(panel(kFirst).search_visible);
  EXPECT_TRUE(panel(kFirst).search_text.empty());
  // The count returns to two because hiding the field also empties search_text; a text left behind
  // would go on filtering with no field to show it.
  EXPECT_EQ(panel(kFirst).project_list.local.size(), 2u);
}

// The field a task gives the keys to; none when it gives them to no field.
std::optional<runtime::FocusTextInput> focused_field(const runtime::Task& task) {
  // Returns the first focus request in item order. Items that are not actions, such as jobs, and
  // actions of another kind are passed over.
  for (const runtime::TaskItem& item : task.items)
    if (const auto* action = std::get_if<runtime::ActionItem>(&item))
      if (const auto* focus = std::get_if<runtime::FocusTextInput>(&action->action)) return *focus;
  return std::nullopt;
}

TEST_F(ProjectSidebarTest, TheSearchFieldTakesTheKeysInItsOwnWindowWhenItOpens) {
  for (const WindowId window : {kFirst, kSecond}) {
    SCOPED_TRACE(window.value);
    app_.last_focused_window = window;
    // The request names the window's root along with the field id, since both windows can show a
    // field with that same id.
    EXPECT_EQ(focused_field(send(ToggleSidebarSearch{})),
              (runtime::FocusTextInput{kProjectSearchInputId, runtime::window_root_id(window)}));
    // The field that goes takes nothing: the keys go back to the window and its focused pane.
    EXPECT_EQ(focused_field(send(ToggleSidebarSearch{})), std::nullopt);
    EXPECT_FALSE(panel(window).search_visible);
  }
}

TEST_F(ProjectSidebarTest, GroupsFoldForEveryWindowAndTwoTogglesUndoEachOther) {
  EXPECT_FALSE(panel(kFirst).project_list.wsl.front().expanded);
  // The flag picks the kind of group: false is WSL, true is SSH. No message names a window here,
  // yet both panels unfold, as both lists are built from the one shared set.
  send(ToggleSidebarGroup{false, "Ubuntu"});
  EXPECT_TRUE(panel(kFirst).project_list.wsl.front().expanded);
  EXPECT_TRUE(panel(kSecond).project_list.wsl.front().expanded);
  EXPECT_FALSE(panel(kFirst).project_list.ssh.front().expanded);

  // The same id as an SSH group is another group.
  send(ToggleSidebarGroup{true, "Ubuntu"});
  // Two entries, (WSL, "Ubuntu") and (SSH, "Ubuntu"): the kind is part of the key. The second is
  // recorded although no SSH host has that id.
  EXPECT_EQ(app_.project_dialogs.expanded_groups.size(), 2u);
  send(ToggleSidebarGroup{true, "Ubuntu"});
  send(ToggleSidebarGroup{false, "Ubuntu"});
  EXPECT_TRUE(app_.project_dialogs.expanded_groups.empty());
  EXPECT_FALSE(panel(kSecond).project_list.wsl.front().expanded);
}

TEST_F(ProjectSidebarTest, TheAgentMenuOpensOnOneRowAtATime) {
  send(ToggleProjectAgentMenu{"p1"});
  EXPECT_EQ(panel(kFirst).agent_menu, "p1");
  // The panel holds one optional project id, so opening the menu on p2 replaces p1 without a
  // closing message; the same id sent again empties it.
  send(ToggleProjectAgentMenu{"p2"});
  EXPECT_EQ(panel(kFirst).agent_menu, "p2");
  EXPECT_FALSE(panel(kSecond).agent_menu);
  send(ToggleProjectAgentMenu{"p2"});
  EXPECT_FALSE(panel(kFirst).agent_menu);
}

TEST_F(ProjectSidebarTest, ALaunchForAnUnknownProjectChangesNothingAndARefusedOneClosesTheMenu) {
  send(ToggleProjectAgentMenu{"p1"});
  // An id that is not in the catalog ends the launch before the menu is touched, so p1 stays open.
  EXPECT_TRUE(send(LaunchProjectAgent{"gone", session::AgentKind::Codex}).empty());
  EXPECT_EQ(panel(kFirst).agent_menu, "p1");

  // Without a focused tab group to dock a pane in, the launch is refused.
  app_.window_states.at(kFirst).dock.focused.reset();
  EXPECT_TRUE(send(LaunchProjectAgent{"p1", session::AgentKind::Codex}).empty());
  EXPECT_FALSE(panel(kFirst).agent_menu);
  // A refused launch is not remembered as the project's last agent, and no pending launch is left
  // behind.
  EXPECT_FALSE(app_.last_agent_by_project.contains("p1"));
  EXPECT_TRUE(app_.project_launches.empty());
}

TEST_F(ProjectSidebarTest, ARefusedLaunchSaysSoInTheStatusBar) {
  app_.window_states.at(kFirst).dock.focused.reset();
  app_.window_states.at(kFirst).window_size = {1280, 800};
  const std::string said = "no tab group to open it in. " + std::string(agents::kProjectOpenFailed);
  const auto shown = [&] {
    const runtime::AppElement root = app::window_view(app_, kFirst);
    return element::Probe<runtime::AppMessage>(root, {1280, 800}).find_text(said).size();
  };
  // Zero before the message, so the two matches afterwards come from the refusal and not from text
  // that was there already.
  EXPECT_EQ(shown(), 0u);
  send(OpenProjectRow{"p2"});
  ASSERT_TRUE(app_.status_notice);
  EXPECT_EQ(app_.status_notice->text, said);
  EXPECT_EQ(shown(), 2u) << "in the status bar, and in its tooltip";
}

TEST_F(ProjectSidebarTest, TheTargetChooserListsDistributionsOnlyWhileOpen) {
  // Both editors are opened first so that the checks below show the chooser closing them.
  app_.project_dialogs.ssh_host_editor.emplace();
  app_.project_dialogs.project_editor.emplace();
  // The chooser opens at once with an empty list and the loading mark set; the names come later in
  // a message of their own.
  EXPECT_FALSE(send(OpenAddProjectChooser{}).empty());
  EXPECT_FALSE(app_.project_dialogs.ssh_host_editor);
  EXPECT_FALSE(app_.project_dialogs.project_editor);
  ASSERT_TRUE(app_.project_dialogs.add_project_chooser);
  EXPECT_TRUE(app_.project_dialogs.add_project_chooser_loading);

  send(ChooserDistributionsLoaded{{"Ubuntu", "Debian"}});
  EXPECT_EQ(*app_.project_dialogs.add_project_chooser, (std::vector<std::string>{"Ubuntu", "Debian"}));
  EXPECT_FALSE(app_.project_dialogs.add_project_chooser_loading);

  // Reopening lists again; a list arriving after the chooser closed is dropped.
  send(OpenAddProjectChooser{});
  EXPECT_TRUE(app_.project_dialogs.add_project_chooser->empty());
  EXPECT_TRUE(app_.project_dialogs.add_project_chooser_loading);
  send(CloseAddProjectChooser{});
  send(ChooserDistributionsLoaded{{"Ubuntu"}});
  EXPECT_FALSE(app_.project_dialogs.add_project_chooser);
}

}  // namespace
}  // namespace velbrin::project_catalog
