// The launch presets editor of the settings page driven through the update function, on a real
// launch_config.json in a temporary folder.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "stores/launch_config.h"
#include "testing/temp_folder.h"
#include "ui_text/interface_language.h"

namespace velbrin::settings_dialog {
namespace {

using stores::AgentKind;
using stores::LaunchPreset;
namespace edit = runtime::editor_action;

constexpr runtime::WindowId kWindow{1};

// Has no effort or provider, and one variable, which the form shows as the text "A=1".
LaunchPreset careful() {
  return {.id = "p-1",
          .name = "Careful",
          .model = "opus",
          .permission = stores::launch_permission::Claude{stores::ClaudePermissionMode::Plan},
          .env = {{"A", "1"}}};
}
// Fills in the fields the other preset leaves out and has a sandbox where that one has a
// permission mode, so a value left over from one agent shows up under the other.
LaunchPreset fast() {
  return {.id = "p-2",
          .name = "Fast",
          .tool = AgentKind::Codex,
          .permission = stores::launch_permission::CodexSandbox{stores::CodexSandboxMode::WorkspaceWrite},
          .effort = stores::LaunchEffort{"low"},
          .provider_id = "team"};
}

// The settings page open on a launch_config.json with two presets and a default for each.
struct Page {
  // Must stay declared before context, whose initializer calls config.path(); members are
  // initialized in the order of their declaration.
  testing_support::TempFolder config;
  app::App app;
  app::UpdateContext context{.config_dir = config.path()};

  Page() {
    // The language is process-wide, and the expected errors and preset names below are English.
    ui_text::set_active_interface_language(settings::InterfaceLanguage::English);
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    // store() reads this path anew on each call, so a test that changes it redirects what it reads
    // as well as what the editor writes.
    app.launch_config_store = config.path() / "launch_config.json";
    stores::LaunchConfigFile file;
    file.presets = {careful(), fast()};
    file.defaults = {{"folder|/a|claude", "p-1"}, {"folder|/b|codex", "p-2"}};
    // Written before any message is sent, so the editor finds the two presets when it opens.
    // EXPECT is used because the ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(stores::save_launch_config(store(), file));
    send(OpenSettings{});
  }
  stores::LaunchConfigStore store() const { return {app.launch_config_store}; }
  // Loads the file each time, so checks through it see what was really written and not the
  // editor's copy in memory.
  stores::LaunchConfigFile on_disk() const { return stores::load_launch_config(store()); }
  void send(runtime::AppMessage message) { app::app_update(app, std::move(message), context); }
  // Valid only while both the settings page and the presets editor are open, as neither optional
  // is checked. Where one may be closed, the tests look at the optional itself.
  LaunchPresetsEditor& editor() { return *app.settings_editor->presets_editor; }
  // Needs an open form on top of what editor() needs.
  LaunchPresetForm& form() { return *editor().form; }
};

TEST(LaunchPresetsEditor, OpensOnTheFilesPresetsOnlyWhileTheSettingsPageIsOpen) {
  Page page;
  page.send(OpenLaunchPresetsEditor{});
  ASSERT_TRUE(page.app.settings_editor->presets_editor);
  EXPECT_EQ(page.editor().presets, (std::vector<LaunchPreset>{careful(), fast()}));
  EXPECT_FALSE(page.editor().form);

  page.send(LaunchPresetPicked{"p-2"});
  ASSERT_TRUE(page.editor().form);
  EXPECT_EQ(page.form().name, "Fast");
  EXPECT_EQ(page.form().choices.tool, AgentKind::Codex);
  EXPECT_EQ(page.form().choices.effort, stores::LaunchEffort{"low"});
  EXPECT_EQ(page.form().choices.provider_id, "team");
  page.send(LaunchPresetPicked{"p-1"});
  // The variables are edited as text, one NAME=value to a line.
  EXPECT_EQ(page.form().env_editor.text, "A=1");
  page.send(LaunchPresetPicked{"missing"});
  EXPECT_EQ(page.form().id, "p-1") << "an unknown id leaves the form as it is";

  page.send(CloseLaunchPresetsEditor{});
  EXPECT_FALSE(page.app.settings_editor->presets_editor) << "Back returns to the cards";
  page.send(OpenLaunchPresetsEditor{});
  page.send(SelectSettingsSection{0});
  EXPECT_FALSE(page.app.settings_editor->presets_editor) << "another section shows its cards";

  // With the page closed, the open message must not bring it back. The check is on
  // settings_editor, since editor() would go through an empty optional.
  page.send(CloseSettings{});
  page.send(OpenLaunchPresetsEditor{});
  EXPECT_FALSE(page.app.settings_editor);
}

TEST(LaunchPresetsEditor, SavingWritesTheEditedPresetInItsPlaceAndKeepsTheRest) {
  Page page;
  page.send(OpenLaunchPresetsEditor{});
  page.send(LaunchPresetPicked{"p-1"});
  // The spaces at both ends are trimmed by the save: the file and the form then hold "Careful
  // Sonnet".
  page.send(LaunchPresetNameEdited{"  Careful Sonnet "});
  page.send(LaunchPresetModelPicked{"sonnet"});
  // The second number is the index of the option in the permission list; 1 turns Plan into
  // AcceptEdits.
  page.send(LaunchPresetPermissionPicked{{0, 1}});
  page.send(LaunchPresetProviderPicked{"team"});
  // Both numbers equal the length of the text: 3 for the first line, 1 for the line break, 5 for
  // "B=two". The save turns each line into one pair of env.
  page.send(LaunchPresetEnvEdited{edit::Edit{"A=1\nB=two", 9, 9}});
  EXPECT_EQ(page.on_disk().presets.front(), careful()) << "nothing is written before Save";

  page.send(SaveLaunchPresetForm{});
  const LaunchPreset expected{
      .id = "p-1",
      .name = "Careful Sonnet",
      .model = "sonnet",
      .permission = stores::launch_permission::Claude{stores::ClaudePermissionMode::AcceptEdits},
      .provider_id = "team",
      .env = {{"A", "1"}, {"B", "two"}}};
  const stores::LaunchConfigFile saved = page.on_disk();
  // The order counts here: the edited preset stays first and is not moved to the end.
  EXPECT_EQ(saved.presets, (std::vector<LaunchPreset>{expected, fast()}));
  EXPECT_EQ(saved.defaults.size(), 2u) << "the defaults stay";
  EXPECT_EQ(page.editor().presets, saved.presets);
  // The form stays open after a save and takes over the trimmed name.
  EXPECT_EQ(page.form().name, "Careful Sonnet");
  EXPECT_FALSE(page.editor().error);
  struct stat info {};
  ASSERT_EQ(::stat(page.app.launch_config_store->c_str(), &info), 0);
  // The mask drops the file type bits. What remains must let the owner read and write and give
  // group and others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(LaunchPresetsEditor, ChangingTheAgentClearsTheOtherAgentsChoices) {
  Page page;
  page.send(OpenLaunchPresetsEditor{});
  page.send(LaunchPresetPicked{"p-2"});
  // The message carries the session enum while the form holds the stores one, so ClaudeCode has to
  // arrive as Claude.
  page.send(LaunchPresetAgentPicked{session::AgentKind::ClaudeCode});
  EXPECT_EQ(page.form().choices.tool, AgentKind::Claude);
  EXPECT_EQ(page.form().choices.permission, std::nullopt);
  EXPECT_EQ(page.form().choices.effort, std::nullopt);
  // The provider survives the change of agent, unlike the permission and the effort.
  EXPECT_EQ(page.form().choices.provider_id, "team");
  page.send(LaunchPresetEffortPicked{std::nullopt});
  EXPECT_EQ(page.form().choices.effort, std::nullopt);
  page.send(SaveLaunchPresetForm{});
  EXPECT_EQ(page.on_disk().presets[1].tool, AgentKind::Claude);
}

TEST(LaunchPresetsEditor, ABlankOrTakenNameIsRefusedAndTheFormKept) {
  struct Case {
    std::string name;
    std::string error;
  };
  // Names are compared without regard to case, so "fast" collides with "Fast"; a name of spaces
  // alone counts as blank.
  for (const Case& c :
       {Case{"   ", "A preset needs a name."}, Case{"fast", "Another preset already has this name."}}) {
    // A fresh page for each case, so no error or edit carries over from the one before.
    Page page;
    page.send(OpenLaunchPresetsEditor{});
    page.send(LaunchPresetPicked{"p-1"});
    page.send(LaunchPresetModelPicked{"haiku"});
    page.send(LaunchPresetNameEdited{c.name});
    page.send(SaveLaunchPresetForm{});
    EXPECT_EQ(page.editor().error, c.error) << c.name;
    // A refused name stays exactly as typed, spaces included; trimming shows only after a
    // successful save.
    EXPECT_EQ(page.form().name, c.name);
    EXPECT_EQ(page.form().choices.model, "haiku");
    EXPECT_EQ(page.on_disk().presets, (std::vector<LaunchPreset>{careful(), fast()})) << c.name;
    page.send(LaunchPresetNameEdited{"Careful"});
    EXPECT_FALSE(page.editor().error) << "an edit clears the error";
  }
}

TEST(LaunchPresetsEditor, AFailedWriteIsShownAndTheEditKept) {
  Page page;
  page.send(OpenLaunchPresetsEditor{});
  page.send(LaunchPresetPicked{"p-1"});
  page.send(LaunchPresetModelPicked{"haiku"});
  // The store now points into a folder that is a file: no write can succeed there.
  const std::filesystem::path blocker = page.config.path() / "blocker";
  std::ofstream(blocker) << "x";
  page.app.launch_config_store = blocker / "launch_config.json";
  page.send(SaveLaunchPresetForm{});
  EXPECT_EQ(page.editor().error, "Launch presets could not be saved.");
  EXPECT_EQ(page.form().choices.model, "haiku");
  // The list in memory must not run ahead of the file: after a failed write it still holds the old
  // presets.
  EXPECT_EQ(page.editor().presets, (std::vector<LaunchPreset>{careful(), fast()}));

  // The question has to come first, as a confirmation on its own is ignored and would never reach
  // the failing write.
  page.send(AskDeleteLaunchPreset{});
  page.send(ConfirmDeleteLaunchPreset{});
  EXPECT_EQ(page.editor().error, "Launch presets could not be saved.");
  ASSERT_TRUE(page.editor().form) << "a delete that was not written keeps the form";
  EXPECT_EQ(page.editor().presets.size(), 2u);
}

TEST(LaunchPresetsEditor, DeletingAsksFirstAndDropsTheDefaultsNamingThePreset) {
  Page page;
  page.send(OpenLaunchPresetsEditor{});
  page.send(LaunchPresetPicked{"p-1"});
  // Sent without the question before it, so delete_confirmation is not set and the message must do
  // nothing.
  page.send(ConfirmDeleteLaunchPreset{});
  EXPECT_EQ(page.on_disk().presets.size(), 2u) << "no delete without the question";
  page.send(AskDeleteLaunchPreset{});
  EXPECT_TRUE(page.form().delete_confirmation);
  EXPECT_EQ(page.on_disk().presets.size(), 2u) << "asking deletes nothing";
  page.send(ConfirmDeleteLaunchPreset{});
  const stores::LaunchConfigFile saved = page.on_disk();
  EXPECT_EQ(saved.presets, std::vector<LaunchPreset>{fast()});
  // The default for /a named p-1 and goes with it, so that no default points at a preset that is
  // gone; the one naming p-2 stays.
  EXPECT_EQ(saved.defaults, (std::map<std::string, std::string>{{"folder|/b|codex", "p-2"}}));
  EXPECT_EQ(page.editor().presets, saved.presets);
  EXPECT_FALSE(page.editor().form);
}

TEST(LaunchPresetsEditor, NewPresetsGetAFreshIdAndAFreeNameAndAreWrittenOnSave) {
  Page page;
  page.send(OpenLaunchPresetsEditor{});
  page.send(NewLaunchPreset{});
  // Copied, because the next NewLaunchPreset replaces the form it is read from.
  const std::string first_id = page.form().id;
  EXPECT_TRUE(first_id.starts_with("p-")) << first_id;
  // Marks a preset that is not in the file yet; deleting such a form needs no confirmation, as the
  // end of this test shows.
  EXPECT_FALSE(page.form().saved);
  EXPECT_EQ(page.form().name, "Claude Code \u00b7 default");
  EXPECT_EQ(page.form().choices, ui_rules::LaunchFormChoices{});
  page.send(SaveLaunchPresetForm{});
  ASSERT_EQ(page.on_disk().presets.size(), 3u);
  EXPECT_EQ(page.on_disk().presets[2].id, first_id) << "a new preset goes last";

  page.send(NewLaunchPreset{});
  EXPECT_NE(page.form().id, first_id);
  // The plain name was taken by the save above, so the next free one gets a number, starting at 2.
  EXPECT_EQ(page.form().name, "Claude Code \u00b7 default 2");
  // Delete on a preset never saved only drops the form.
  page.send(AskDeleteLaunchPreset{});
  EXPECT_FALSE(page.editor().form);
  EXPECT_EQ(page.on_disk().presets.size(), 3u);
}

}  // namespace
}  // namespace velbrin::settings_dialog
