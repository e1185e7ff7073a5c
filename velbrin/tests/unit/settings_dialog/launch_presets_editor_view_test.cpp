// The launch presets editor as the settings page draws it: the card's button, the list with its
// summaries, the form's rows by agent, and the messages of every control.

#include "settings_dialog/launch_presets_editor_view.h"
#include "app/app_state.h"
#include "app/message_families.h"

#include <gtest/gtest.h>

#include <deque>

#include "../../support/message_printer.h"
#include "element/probe.h"
#include "settings_dialog/cards.h"
#include "settings_dialog/dialog_view.h"
#include "theme/builtin_themes.h"
#include "ui_text/interface_language.h"

namespace velbrin::settings_dialog {
namespace {

using element::PickListProps;
using element::Probe;
using Messages = std::vector<runtime::AppMessage>;

constexpr runtime::WindowId kWindow{1};

// No env here. The effort "high" is stored in lower case, which lets the summary test tell the
// stored value from its label "High".
std::vector<stores::LaunchPreset> presets() {
  return {{.id = "p-1",
           .name = "Careful",
           .model = "opus",
           .permission = stores::launch_permission::Claude{stores::ClaudePermissionMode::Plan}},
          {.id = "p-2",
           .name = "Fast",
           .tool = stores::AgentKind::Codex,
           .permission = stores::launch_permission::CodexSandbox{stores::CodexSandboxMode::WorkspaceWrite},
           .effort = stores::LaunchEffort{"high"},
           .provider_id = "team"}};
}

// Sets up the page's state directly, with no messages sent, so the drawing is tested apart from
// the update function. Without a presets_editor the section's cards are drawn; with one, the
// editor takes their place.
app::App page_on(std::uint8_t section, std::optional<LaunchPresetsEditor> presets_editor) {
  ui_text::set_active_interface_language(settings::InterfaceLanguage::English);
  app::App app;
  SettingsEditor editor;
  editor.window = kWindow;
  editor.section = section;
  editor.presets_editor = std::move(presets_editor);
  app.settings_editor = std::move(editor);
  // The id and the name differ in case, so a summary that printed the stored id would not match
  // "Team".
  app.providers.providers = {{.id = "team", .name = "Team", .models = {"m1"}}};
  return app;
}

struct Page {
  // Keeps each drawn element alive for the probe built from it. A deque leaves its elements in
  // place on push_back, so an earlier probe can still be used after a second show; a vector could
  // move them.
  std::deque<runtime::AppElement> roots;
  Probe<runtime::AppMessage> show(const app::App& app) {
    std::optional<runtime::AppElement> view = settings_dialog_view(app, app, app, app, kWindow);
    EXPECT_TRUE(view);
    // A missing view is recorded as a failure, and a blank element stands in so the probe still
    // has a root. The function returns a value, so ASSERT cannot be used here.
    roots.push_back(view ? std::move(*view) : runtime::ui::space());
    return Probe<runtime::AppMessage>(roots.back(), {1400, 1000});
  }
};

// Throws when the id is absent or belongs to another kind of node, which fails the test at that
// point. The reference points into the probe's tree, so the probe must outlive it.
const PickListProps& list(Probe<runtime::AppMessage>& probe, std::string_view id) {
  return std::get<PickListProps>(probe.tree().node(probe.find_id(id).value()).props);
}

TEST(LaunchPresetsEditorView, TheCardsButtonOpensTheEditorInPlaceOfTheCards) {
  Page page;
  app::App app = page_on(2, std::nullopt);
  Probe<runtime::AppMessage> cards = page.show(app);
  EXPECT_FALSE(cards.find_id("launch-presets-editor"));
  EXPECT_EQ(cards.press(cards.find_id(kOpenLaunchPresetsId).value()), Messages{OpenLaunchPresetsEditor{}});
  EXPECT_FALSE(cards.find_text("Open editor").empty());

  // The three parts are the presets, the open form and the error line.
  app.settings_editor->presets_editor = LaunchPresetsEditor{presets(), std::nullopt, std::nullopt};
  Probe<runtime::AppMessage> editor = page.show(app);
  EXPECT_TRUE(editor.find_id("launch-presets-editor"));
  EXPECT_FALSE(editor.find_id(kOpenLaunchPresetsId)) << "the cards give way to the editor";
  // This looks for a text that is exactly "Codex". The list does hold a summary beginning with
  // that word, and it must not count as a match.
  EXPECT_TRUE(editor.find_text("Codex").empty()) << "no other card of the section shows";
  EXPECT_EQ(editor.press(editor.find_id("launch-presets-back").value()),
            Messages{CloseLaunchPresetsEditor{}});
}

TEST(LaunchPresetsEditorView, ListsEachPresetWithItsSummary) {
  Page page;
  Probe<runtime::AppMessage> probe =
      page.show(page_on(2, LaunchPresetsEditor{presets(), std::nullopt, std::nullopt}));
  EXPECT_FALSE(probe.find_text("Careful").empty());
  // Parts a preset does not set are left out of its summary, here the effort and the provider.
  EXPECT_FALSE(probe.find_text("Claude Code \u00b7 opus \u00b7 Plan").empty());
  // A missing model is the exception and reads "default", so the second part of a summary is the
  // model in both rows.
  EXPECT_FALSE(
      probe.find_text("Codex \u00b7 default \u00b7 workspace-write \u00b7 High \u00b7 Team").empty());
  // Row ids end in the position, counted from 0, while the message carries the preset's own id:
  // row 1 sends "p-2".
  EXPECT_EQ(probe.press(probe.find_id(std::string(kLaunchPresetRowIdPrefix) + "1").value()),
            Messages{LaunchPresetPicked{"p-2"}});
  EXPECT_EQ(probe.press(probe.find_id("launch-presets-new").value()), Messages{NewLaunchPreset{}});
  EXPECT_FALSE(probe.find_id("launch-preset-save")) << "no form before a preset is chosen";

  Probe<runtime::AppMessage> empty = page.show(page_on(2, LaunchPresetsEditor{}));
  EXPECT_FALSE(empty.find_text("No launch presets saved yet.").empty());
}

TEST(LaunchPresetsEditorView, TheFormShowsTheAgentsRowsAndEmitsTheEditorsMessages) {
  // Says which rows an agent brings: a permission list, or a sandbox and an effort list, which
  // come together. OpenCode has none of them.
  struct Case {
    stores::AgentKind agent;
    bool permission;
    bool sandbox_and_effort;
  };
  for (const Case& c :
       {Case{stores::AgentKind::Claude, true, false}, Case{stores::AgentKind::Codex, false, true},
        Case{stores::AgentKind::OpenCode, false, false}}) {
    LaunchPresetForm form{.id = "p-1", .saved = true, .name = "Careful"};
    form.choices.tool = c.agent;
    Page page;
    Probe<runtime::AppMessage> probe =
        page.show(page_on(2, LaunchPresetsEditor{presets(), form, std::nullopt}));
    EXPECT_EQ(probe.find_id("launch-preset-permission").has_value(), c.permission);
    EXPECT_EQ(probe.find_id("launch-preset-sandbox").has_value(), c.sandbox_and_effort);
    EXPECT_EQ(probe.find_id("launch-preset-effort").has_value(), c.sandbox_and_effort);
    // The cast holds only while the list shows the agents in the order of the enum's values:
    // Claude, Codex, OpenCode.
    EXPECT_EQ(list(probe, "launch-preset-agent").selected, static_cast<std::size_t>(c.agent));
  }

  LaunchPresetForm form{.id = "p-1", .saved = true, .name = "Careful"};
  form.choices.model = "sonnet";
  Page page;
  Probe<runtime::AppMessage> probe = page.show(page_on(2, LaunchPresetsEditor{presets(), form, "Broken."}));
  EXPECT_FALSE(probe.find_text("Broken.").empty()) << "the error line";
  EXPECT_EQ(list(probe, "launch-preset-agent").labels,
            (std::vector<std::string>{"Claude Code", "Codex", "OpenCode"}));
  EXPECT_EQ(list(probe, "launch-preset-model").labels,
            (std::vector<std::string>{"Default", "Opus", "Sonnet", "Haiku"}));
  // "sonnet" is the third of the four labels above, hence 2; index 0 is Default, for no model
  // chosen.
  EXPECT_EQ(list(probe, "launch-preset-model").selected, 2u);
  // Returns the messages a choice sends. The app is not updated by them, so the same drawing
  // serves every check that follows.
  const auto select = [&](std::string_view id, std::size_t option) {
    return probe.select(probe.find_id(id).value(), option);
  };
  EXPECT_EQ(select("launch-preset-agent", 1), Messages{LaunchPresetAgentPicked{session::AgentKind::Codex}});
  // The label is "Haiku", but the message carries the lower-case model name.
  EXPECT_EQ(select("launch-preset-model", 3), Messages{LaunchPresetModelPicked{"haiku"}});
  // The option index goes into the second number. The outer parentheses keep the comma inside the
  // braces from splitting the macro's arguments.
  EXPECT_EQ(select("launch-preset-permission", 2), (Messages{LaunchPresetPermissionPicked{{0, 2}}}));
  // Option 0 is already the first provider; unlike the model list, this one has no Default in
  // front here.
  EXPECT_EQ(select("launch-preset-provider", 0), Messages{LaunchPresetProviderPicked{"team"}});
  EXPECT_EQ(probe.input(probe.find_id("launch-preset-name").value(), "Renamed"),
            Messages{LaunchPresetNameEdited{"Renamed"}});
  EXPECT_EQ(probe.press(probe.find_id("launch-preset-save").value()), Messages{SaveLaunchPresetForm{}});
  EXPECT_EQ(probe.press(probe.find_id("launch-preset-delete").value()), Messages{AskDeleteLaunchPreset{}});
  // The confirm button is absent until the question has been asked, and pressing delete above only
  // returned a message.
  EXPECT_FALSE(probe.find_id("launch-preset-confirm-delete"));

  // Set by hand, standing for what the update function does on AskDeleteLaunchPreset; the second
  // drawing then shows the question.
  form.delete_confirmation = true;
  Probe<runtime::AppMessage> asking =
      page.show(page_on(2, LaunchPresetsEditor{presets(), form, std::nullopt}));
  EXPECT_FALSE(asking.find_text("Delete this preset?").empty());
  EXPECT_EQ(asking.press(asking.find_id("launch-preset-confirm-delete").value()),
            Messages{ConfirmDeleteLaunchPreset{}});
}

}  // namespace
}  // namespace velbrin::settings_dialog
