/*
 * Opens the location picker by sending messages through app_update and checks two results: the
 * state left in app.location_picker and the toolkit actions in the returned task. Opening sets the
 * target, start folder and launch agent at once. The alias and distribution lists arrive later as
 * messages of their own, so a test either settles the task or sends those messages by hand.
 * Several results depend on HOME and PATH, which a test must point at temporary folders before it
 * opens the picker.
 */
#include "project_catalog/location_picker/open.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "../../support/blocking_jobs.h"
#include "app/app_update.h"
#include "stores/recent_sessions.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::project_catalog {
namespace {

using session::AgentKind;

// Keeps the action items in their order and skips every other kind of item, so an empty result
// does not mean that the task is empty.
std::vector<runtime::ToolkitAction> actions_of(const runtime::Task& task) {
  std::vector<runtime::ToolkitAction> actions;
  for (const runtime::TaskItem& item : task.items)
    if (const auto* action = std::get_if<runtime::ActionItem>(&item)) actions.push_back(action->action);
  return actions;
}

// The returned task is not run here. A caller that ignores it sees only what the update changed
// directly.
runtime::Task send(app::App& app, runtime::AppMessage message) {
  app::UpdateContext context;
  return app::app_update(app, std::move(message), context);
}

TEST(LocationPickerOpen, EachTargetOpensItsStepLoadsWhatItListsAndFocusesItsField) {
  testing_support::TempFolder home;
  std::filesystem::create_directories(home.path() / ".ssh");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // picker reads it. The expected aliases follow from it: alpha without a user, beta with user b.
  std::ofstream(home.path() / ".ssh" / "config") << "Host alpha\nHost beta\n  User b\n";
  const testing_support::ScopedVariable home_at("HOME", home.path().string());
  // No wsl.exe here: the distribution list comes back empty.
  const testing_support::ScopedVariable no_programs("PATH", home.path().string());
  struct Case {
    std::uint8_t kind;
    catalog_state::LocationTargetKind target;
    bool browsing;
    std::string path;
    std::vector<std::string> entries;
    std::vector<catalog_state::SshAlias> aliases;
    bool lists_loaded;  // the target step's list has arrived
    std::vector<runtime::ToolkitAction> actions;
  };
  // Kind 7 names no target and ends in the same state as kind 0, the local picker. The WSL step
  // expects no action because it focuses no text field.
  const Case cases[] = {
      {0,
       catalog_state::LocationTargetKind::Local,
       true,
       home.path().string(),
       {".ssh"},
       {},
       false,
       {runtime::FocusTextInput{kPickerPathField, ""}}},
      {7,
       catalog_state::LocationTargetKind::Local,
       true,
       home.path().string(),
       {".ssh"},
       {},
       false,
       {runtime::FocusTextInput{kPickerPathField, ""}}},
      {1, catalog_state::LocationTargetKind::Wsl, false, "", {}, {}, true, {}},
      {2,
       catalog_state::LocationTargetKind::Ssh,
       false,
       "",
       {},
       {{.name = "alpha"}, {.name = "beta", .user = "b"}},
       true,
       {runtime::FocusTextInput{kPickerSshDestinationField, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    app::App app;
    const app::UpdateContext context;
    runtime::Task task = app::app_update(app, OpenLocationPicker{c.kind}, context);
    // The actions are read first because settle takes the task over by move.
    EXPECT_EQ(actions_of(task), c.actions);
    test_support::settle(app, std::move(task), context);
    ASSERT_TRUE(app.location_picker);
    const catalog_state::LocationPicker& picker = *app.location_picker;
    EXPECT_EQ(picker.target, c.target);
    EXPECT_EQ(picker.browsing, c.browsing);
    EXPECT_EQ(picker.path, c.path);
    EXPECT_EQ(picker.entries, c.entries);
    EXPECT_EQ(picker.ssh_aliases, c.aliases);
    // One flag covers both lists: for the local cases it must be false, which shows that neither
    // list was loaded.
    EXPECT_EQ(picker.wsl_distributions_loaded || picker.ssh_aliases_loaded, c.lists_loaded);
    // This holds for the WSL case too, where the list counts as loaded although it is empty.
    EXPECT_TRUE(picker.wsl_distributions.empty());
  }
}

TEST(LocationPickerOpen, OpeningClosesTheLauncherAndReplacesAnOpenPicker) {
  app::App app;
  // Three launcher fields are set, so comparing with a default overlay below shows that all of
  // them are reset and not just the visibility.
  app.launcher.rows = agent_state::LauncherPanel{};
  app.launcher.visible = agent_state::LauncherKind::New;
  app.launcher.expanded_project = "p1";
  // Each field checked below starts with a value that differs from a fresh picker, so a leftover
  // from the old picker would show.
  app.location_picker = catalog_state::LocationPicker{.target = catalog_state::LocationTargetKind::Ssh,
                                                      .ssh_aliases = {{.name = "old"}},
                                                      .ssh_alias_selection = 0,
                                                      .ssh_host = "typed",
                                                      .failure = "Host is required",
                                                      .ssh_aliases_loaded = true};
  send(app, OpenLocalLocationPicker{});
  EXPECT_EQ(app.launcher, agent_state::LauncherOverlay{});
  ASSERT_TRUE(app.location_picker);
  EXPECT_EQ(app.location_picker->target, catalog_state::LocationTargetKind::Local);
  EXPECT_TRUE(app.location_picker->ssh_aliases.empty());
  EXPECT_FALSE(app.location_picker->ssh_alias_selection);
  EXPECT_TRUE(app.location_picker->ssh_host.empty());
  EXPECT_FALSE(app.location_picker->failure);
  EXPECT_FALSE(app.location_picker->ssh_aliases_loaded);
}

TEST(LocationPickerOpen, ALocalPickerStartsInTheNewestLocalRecentFolderThatExists) {
  testing_support::TempFolder recent;
  const auto location = [](projects::ProjectTarget target, std::string path) {
    return stores::RecentLocation{std::move(target), std::move(path), "codex", 1};
  };
  app::App app;
  // The WSL entry stands first, so the expected path proves that entries of other targets are
  // passed over instead of the first one being taken.
  app.recent_locations = {location(projects::target::Wsl{"Debian"}, "/home/wsl"),
                          location(projects::target::Local{}, recent.path().string())};
  send(app, OpenLocationPicker{0});
  EXPECT_EQ(app.location_picker->path, recent.path().string());

  // A folder that no longer exists counts as no recent folder at all. This comparison runs before
  // HOME is changed and so holds for any home; the next one pins the fallback to HOME itself.
  EXPECT_EQ(picker_start_folder(recent.path() / "gone"), picker_start_folder(std::nullopt));
  testing_support::TempFolder home;
  const testing_support::ScopedVariable home_at("HOME", home.path().string());
  EXPECT_EQ(picker_start_folder(recent.path() / "gone"), home.path());
}

TEST(LocationPickerOpen, TheDefaultAgentComesFromRecentLocationsThenRecentLaunches) {
  testing_support::TempFolder stores_folder;
  app::App app;
  EXPECT_EQ(default_launch_agent(app, app), AgentKind::ClaudeCode);
  app.recent_launch_store = stores_folder.path() / "recent_sessions.json";
  // The first launch in the list decides, so opencode wins over codex.
  stores::save_recent_launches(app.recent_launch_store, {{.agent = "opencode"}, {.agent = "codex"}});
  EXPECT_EQ(default_launch_agent(app, app), AgentKind::OpenCode);
  // The launch store still says opencode, so getting Codex below shows that recent locations come
  // first. Opening an SSH picker uses this local entry's agent as well: the target plays no part.
  app.recent_locations = {{projects::target::Local{}, "/x", "codex", 2},
                          {projects::target::Local{}, "/y", "", 1}};
  send(app, OpenLocationPicker{2});
  EXPECT_EQ(app.location_picker->launch_agent, AgentKind::Codex);
  // An unknown agent name gives Claude Code. It does not fall through to the launch store, which
  // would give OpenCode.
  app.recent_locations.front().agent = "something else";
  EXPECT_EQ(default_launch_agent(app, app), AgentKind::ClaudeCode);
}

TEST(LocationPickerOpen, LoadedListsGoToTheOpenPickerAndTheAliasListScrollsUp) {
  const runtime::ToolkitAction scroll_up = runtime::SnapTo{kPickerSshAliasList, {0, 0}};
  app::App app;
  // Without a picker the aliases are dropped but the scroll action is still returned, while the
  // distribution message returns an empty task. Neither creates a picker.
  EXPECT_EQ(actions_of(send(app, SshAliasesLoaded{{{.name = "alpha"}}})), std::vector{scroll_up});
  EXPECT_TRUE(send(app, WslDistributionsLoaded{{"Debian"}}).empty());
  EXPECT_FALSE(app.location_picker);

  app.location_picker = catalog_state::LocationPicker{.target = catalog_state::LocationTargetKind::Ssh};
  EXPECT_EQ(actions_of(send(app, SshAliasesLoaded{{{.name = "alpha"}, {.name = "beta"}}})),
            std::vector{scroll_up});
  EXPECT_EQ(app.location_picker->ssh_aliases,
            (std::vector<catalog_state::SshAlias>{{.name = "alpha"}, {.name = "beta"}}));
  // Loading aliases selects the first one although nothing was selected before.
  EXPECT_EQ(app.location_picker->ssh_alias_selection, 0u);
  EXPECT_TRUE(app.location_picker->ssh_aliases_loaded);
  EXPECT_FALSE(app.location_picker->wsl_distributions_loaded);
  // An empty list has no first alias, so the selection is cleared instead of pointing past the
  // end.
  send(app, SshAliasesLoaded{});
  EXPECT_FALSE(app.location_picker->ssh_alias_selection);

  struct Case {
    std::optional<std::size_t> selection;
    std::vector<std::string> loaded;
    std::optional<std::size_t> kept;
  };
  // A WSL selection survives only while it is an index into the new list: with two names, 1 is
  // kept and 2 is dropped. Unlike with aliases, no selection stays no selection.
  const Case cases[] = {
      {1, {"a", "b"}, 1}, {2, {"a", "b"}, std::nullopt}, {std::nullopt, {"a"}, std::nullopt}};
  for (const Case& c : cases) {
    // The picker is shared by all the cases and still has the SSH target, so the selection is set
    // anew each time. The list is stored whatever the target is.
    app.location_picker->wsl_selection = c.selection;
    send(app, WslDistributionsLoaded{c.loaded});
    EXPECT_EQ(app.location_picker->wsl_distributions, c.loaded);
    EXPECT_EQ(app.location_picker->wsl_selection, c.kept);
    EXPECT_TRUE(app.location_picker->wsl_distributions_loaded);
  }
}

}  // namespace
}  // namespace velbrin::project_catalog
