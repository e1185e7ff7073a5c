// The location picker's folder step as an element tree, and the choices it sends.

#include "view/location_folder_view.h"

#include <gtest/gtest.h>

#include "../support/message_printer.h"
#include "app/app_update.h"
#include "element/probe.h"
#include "theme/builtin_themes.h"
#include "ui_text/labels.h"

namespace velbrin::view {
namespace {

using app::LocationTargetKind;
using element::Probe;
using Messages = std::vector<app::AppMessage>;

app::LocationPicker browsing(LocationTargetKind target, std::vector<std::string> entries,
                             bool show_hidden = false) {
  app::LocationPicker picker{.target = target, .browsing = true, .path = "/src"};
  picker.entries = std::move(entries);
  picker.show_hidden = show_hidden;
  return picker;
}

TEST(LocationFolderView, RowsOpenTheirFullNamesBelowTheParentRow) {
  const std::string long_name(70, 'x');
  const app::LocationPicker picker = browsing(LocationTargetKind::Local, {"alpha", ".git", long_name});
  const AppElement view = location_folder_view(picker, theme::default_theme_colors());
  Probe<app::AppMessage> probe(view);
  EXPECT_EQ(probe.press(probe.find_text("Parent directory").front()), Messages{app::OpenFolderEntry{".."}});
  EXPECT_EQ(probe.press(probe.find_text("alpha").front()), Messages{app::OpenFolderEntry{"alpha"}});
  EXPECT_TRUE(probe.find_text(".git").empty());
  EXPECT_TRUE(probe.find_text(long_name).empty());
  const std::string shown = ui_text::truncate_with_ellipsis(long_name, 58);
  ASSERT_EQ(probe.find_text(shown).size(), 1u);
  EXPECT_EQ(probe.press(probe.find_text(shown).front()), Messages{app::OpenFolderEntry{long_name}});
  EXPECT_EQ(probe.find_text("Show hidden").size(), 1u);
  EXPECT_EQ(probe.find_text("Local path").size(), 1u);
  EXPECT_TRUE(probe.find_text("No subfolders \u2014 you can start in this folder.").empty());
}

TEST(LocationFolderView, HiddenFoldersRemoteLabelsAndAnEmptyFolder) {
  const app::LocationPicker shown = browsing(LocationTargetKind::Ssh, {".config"}, true);
  const AppElement view = location_folder_view(shown, theme::default_theme_colors());
  Probe<app::AppMessage> probe(view);
  EXPECT_EQ(probe.find_text(".config").size(), 1u);
  EXPECT_EQ(probe.find_text("Hide hidden").size(), 1u);
  EXPECT_EQ(probe.find_text("Remote path").size(), 1u);
  EXPECT_EQ(probe.find_text("/remote/path").size(), 1u);

  const app::LocationPicker hidden = browsing(LocationTargetKind::Wsl, {".config"});
  const AppElement empty_view = location_folder_view(hidden, theme::default_theme_colors());
  Probe<app::AppMessage> empty(empty_view);
  EXPECT_EQ(empty.find_text("No subfolders \u2014 you can start in this folder.").size(), 1u);
  EXPECT_EQ(empty.press(empty.find_text("Parent directory").front()), Messages{app::OpenFolderEntry{".."}});
}

TEST(LocationFolderView, ExactlyTheChosenAgentIsMarked) {
  app::LocationPicker picker = browsing(LocationTargetKind::Local, {});
  picker.launch_agent = app::AgentKind::OpenCode;
  const AppElement view = location_folder_view(picker, theme::default_theme_colors());
  Probe<app::AppMessage> probe(view);
  EXPECT_EQ(probe.find_text("\u2713").size(), 1u);
  EXPECT_EQ(probe.press(probe.find_text("Codex").front()), Messages{app::SetLaunchAgent{1}});
}

app::Task send(app::App& app, app::AppMessage message) {
  app::UpdateContext context;
  return app::app_update(app, std::move(message), context);
}

TEST(LocationPickerChoices, DistributionAgentAndHiddenFolders) {
  app::App app;
  send(app, app::ToggleHiddenFolders{});
  send(app, app::SetLaunchAgent{1});
  EXPECT_FALSE(app.location_picker);

  app.location_picker =
      app::LocationPicker{.target = LocationTargetKind::Wsl, .wsl_distributions = {"A", "B", "B"}};
  send(app, app::SelectWslDistribution{"B"});
  EXPECT_EQ(app.location_picker->wsl_selection, 1u);
  send(app, app::SelectWslDistribution{"C"});
  EXPECT_FALSE(app.location_picker->wsl_selection);

  // The agent is chosen in the folder step only.
  send(app, app::SetLaunchAgent{1});
  EXPECT_EQ(app.location_picker->launch_agent, app::AgentKind::ClaudeCode);
  app.location_picker->browsing = true;
  const std::pair<std::uint8_t, app::AgentKind> agents[] = {{1, app::AgentKind::Codex},
                                                            {2, app::AgentKind::OpenCode},
                                                            {0, app::AgentKind::ClaudeCode},
                                                            {2, app::AgentKind::OpenCode},
                                                            {9, app::AgentKind::ClaudeCode}};
  for (const auto& [byte, agent] : agents) {
    send(app, app::SetLaunchAgent{byte});
    EXPECT_EQ(app.location_picker->launch_agent, agent) << int(byte);
  }

  send(app, app::ToggleHiddenFolders{});
  EXPECT_TRUE(app.location_picker->show_hidden);
  send(app, app::ToggleHiddenFolders{});
  EXPECT_FALSE(app.location_picker->show_hidden);
}

TEST(LocationFolderView, ALoadingOrFailedListingReplacesTheFolderList) {
  const app::LocationPicker loading{
      .browsing = true, .entries = {"alpha"}, .status = app::PickerStatus::Loading};
  const AppElement loading_view = location_folder_view(loading, theme::default_theme_colors());
  Probe<app::AppMessage> loading_probe(loading_view);
  EXPECT_EQ(loading_probe.find_text("Loading folders…").size(), 1u);
  EXPECT_TRUE(loading_probe.find_text("alpha").empty());

  const app::LocationPicker failed{.browsing = true,
                                   .failure = "Permission denied",
                                   .entries = {"alpha"},
                                   .status = app::PickerStatus::Failed};
  const AppElement failed_view = location_folder_view(failed, theme::default_theme_colors());
  Probe<app::AppMessage> failed_probe(failed_view);
  EXPECT_EQ(failed_probe.find_text("Couldn’t open this folder").size(), 1u);
  EXPECT_EQ(failed_probe.find_text("Permission denied").size(), 1u);
  EXPECT_TRUE(failed_probe.find_text("alpha").empty());
  EXPECT_EQ(failed_probe.press(failed_probe.find_text("Retry").front()), Messages{app::OpenTypedPath{}});
}

}  // namespace
}  // namespace velbrin::view
