// The launch options card as an element tree: which rows each agent gets, what the pick lists
// show and select, and which message each control sends.

#include <gtest/gtest.h>

#include <deque>

#include "../../support/message_printer.h"
#include "agents/launcher/launch_options_view.h"
#include "app/dialog_layers.h"
#include "app/message_families.h"
#include "app/window_bookkeeping.h"
#include "element/probe.h"
#include "theme/builtin_themes.h"

namespace velbrin::agents {
namespace {

using element::PickListProps;
using element::Probe;
using Messages = std::vector<runtime::AppMessage>;
namespace target = projects::target;

struct Card {
  // A deque leaves earlier elements in place when one is added at the end, so a probe of one card
  // stays usable after the next is shown. A vector could move them.
  std::deque<runtime::AppElement> roots;
  // Two providers share a name; only the second lists models.
  std::vector<providers::ProviderEntry> providers{{.id = "team", .name = "Team"},
                                                  {.id = "twin", .name = "Team", .models = {"m1", "m2"}},
                                                  {.id = "solo", .name = "Solo"}};
  // The place is handed in as finished text and is not worked out from the dialog's subject, so a
  // test can pass an empty one.
  Probe<runtime::AppMessage> show(const agent_state::LaunchOptionsDialog& dialog,
                                  const std::string& place = "alpha") {
    roots.push_back(launch_options_view(dialog, providers, place, theme::default_theme_colors()));
    return Probe<runtime::AppMessage>(roots.back(), {1000, 900});
  }
};

// Builds the state directly, without the update function. It has no presets, no Codex catalogue,
// no model and no provider unless the test adds them.
agent_state::LaunchOptionsDialog dialog_for(stores::AgentKind agent) {
  agent_state::LaunchOptionsDialog dialog;
  dialog.form.choices.tool = agent;
  dialog.subject = agent_state::launch_subject::Folder{"/w/alpha", target::Local{}};
  dialog.location = target::Local{};
  dialog.window = runtime::WindowId{1};
  return dialog;
}

// Throws, and so fails the test, when the id is absent or the node is not a pick list. The
// reference points into the probe's tree and must not outlive the probe.
const PickListProps& list(Probe<runtime::AppMessage>& probe, std::string_view id) {
  return std::get<PickListProps>(probe.tree().node(probe.find_id(id).value()).props);
}

TEST(LaunchOptionsView, RowsFollowTheAgent) {
  struct Case {
    stores::AgentKind agent;
    bool permission;
    bool sandbox_and_effort;
    const char* title;
  };
  const Case cases[] = {
      {stores::AgentKind::Claude, true, false, "Launch alpha \u00b7 Claude Code"},
      {stores::AgentKind::Codex, false, true, "Launch alpha \u00b7 Codex"},
      {stores::AgentKind::OpenCode, false, false, "Launch alpha \u00b7 OpenCode"},
  };
  for (const Case& c : cases) {
    Card card;
    agent_state::LaunchOptionsDialog dialog = dialog_for(c.agent);
    // Set for every agent, so a missing effort row follows from the agent and not from an empty
    // choice.
    dialog.form.choices.effort = stores::LaunchEffort{"high"};
    Probe<runtime::AppMessage> probe = card.show(dialog);
    EXPECT_FALSE(probe.find_text(c.title).empty()) << c.title;
    EXPECT_EQ(probe.find_id("launch-options-permission").has_value(), c.permission) << c.title;
    EXPECT_EQ(probe.find_id("launch-options-sandbox").has_value(), c.sandbox_and_effort) << c.title;
    EXPECT_EQ(probe.find_id("launch-options-effort").has_value(), c.sandbox_and_effort) << c.title;
  }
}

TEST(LaunchOptionsView, PickListsShowTheChoicesAndSendThem) {
  Card card;
  agent_state::LaunchOptionsDialog dialog = dialog_for(stores::AgentKind::Claude);
  // The second preset belongs to Codex and must be left out of Claude's list, which makes "p1"
  // option 1.
  dialog.presets = {{"p1", "Mine", stores::AgentKind::Claude, {}, {}, {}, {}, {}},
                    {"p2", "Other agent", stores::AgentKind::Codex, {}, {}, {}, {}, {}}};
  // A choice that does not fit the agent: the permission list has no entry for a Codex sandbox and
  // must select nothing, not a wrong entry.
  dialog.form.choices.permission =
      stores::launch_permission::CodexSandbox{stores::CodexSandboxMode::ReadOnly};
  Probe<runtime::AppMessage> probe = card.show(dialog);

  EXPECT_EQ(list(probe, "launch-options-preset").labels,
            (std::vector<std::string>{"Temporary (not based on a preset)", "Mine"}));
  EXPECT_EQ(list(probe, "launch-options-preset").selected, 0u);
  EXPECT_EQ(list(probe, "launch-options-model").labels,
            (std::vector<std::string>{"Default", "Opus", "Sonnet", "Haiku"}));
  EXPECT_EQ(list(probe, "launch-options-model").selected, 0u) << "no model selects Default";
  EXPECT_EQ(list(probe, "launch-options-permission").selected, std::nullopt)
      << "a sandbox choice shows nothing on Claude Code";
  // Unlike the model list, this one has no entry for the default, so an unset provider is shown
  // through the placeholder.
  EXPECT_EQ(list(probe, "launch-options-provider").selected, std::nullopt);
  EXPECT_EQ(list(probe, "launch-options-provider").placeholder, "(default)");

  const auto select = [&](std::string_view id, std::size_t option) {
    return probe.select(probe.find_id(id).value(), option);
  };
  // Option 0 stands for no preset, so it sends an empty value, and the presets follow from option
  // 1.
  EXPECT_EQ(select("launch-options-preset", 0), Messages{LaunchOptionsPresetChosen{std::nullopt}});
  EXPECT_EQ(select("launch-options-preset", 1), Messages{LaunchOptionsPresetChosen{"p1"}});
  EXPECT_EQ(select("launch-options-model", 0), Messages{LaunchOptionsModelChanged{std::nullopt}});
  // The list shows "Sonnet" but the message carries the model's own id, "sonnet".
  EXPECT_EQ(select("launch-options-model", 2), Messages{LaunchOptionsModelChanged{"sonnet"}});
  // The view adds the scheme: option 4 in Claude's list becomes the pair 0 and 4.
  EXPECT_EQ(select("launch-options-permission", 4), (Messages{LaunchOptionsPermissionChanged{{0, 4}}}));
  // Option 1 is the row of "twin", whose name is also "Team". The name is looked up from the start
  // of the list, so "team" is found first.
  EXPECT_EQ(select("launch-options-provider", 1), Messages{LaunchOptionsProviderChanged{"team"}})
      << "a repeated name sends the first id";
  EXPECT_EQ(probe.input(probe.find_id("launch-options-name").value(), "Fast"),
            Messages{LaunchOptionsPresetNameChanged{"Fast"}});
  // A selection without a change of text is sent on as a cursor move, with only its two ends.
  EXPECT_EQ(probe.edit(probe.find_id("launch-options-env").value(),
                       element::EditorAction{element::EditorAction::Kind::select, "ab", 1, 1, 0}),
            (Messages{LaunchOptionsEnvEdited{runtime::editor_action::Select{1, 1}}}));
  // The box starts unticked, so one toggle sends true.
  EXPECT_EQ(probe.toggle(probe.find_text("Remember as default for this row").front()),
            Messages{LaunchOptionsRememberToggled{true}});
  EXPECT_EQ(probe.press(probe.find_pressable("Launch").value()), Messages{LaunchWithOptions{}});
  EXPECT_EQ(probe.press(probe.find_pressable("Cancel").value()), Messages{CloseLaunchOptions{}});
  EXPECT_EQ(probe.press(probe.find_pressable("Save as preset\u2026").value()),
            Messages{SaveLaunchOptionsAsPreset{}});
}

TEST(LaunchOptionsView, ProviderModelsReplaceTheAgentMenuAndUnknownValuesShowPlaceholders) {
  Card card;
  agent_state::LaunchOptionsDialog dialog = dialog_for(stores::AgentKind::Codex);
  // Selects the second "Team", the one that lists models, by its id.
  dialog.form.choices.provider_id = "twin";
  dialog.form.choices.model = "not-listed";
  dialog.form.preset_id = "gone";
  Probe<runtime::AppMessage> probe = card.show(dialog);
  EXPECT_EQ(list(probe, "launch-options-model").labels, (std::vector<std::string>{"Default", "m1", "m2"}));
  // There is no Codex catalogue here, so an unlisted model gets no entry of its own and the
  // placeholder appears instead.
  EXPECT_EQ(list(probe, "launch-options-model").selected, std::nullopt);
  EXPECT_EQ(list(probe, "launch-options-model").placeholder, "(tool default)");
  EXPECT_EQ(list(probe, "launch-options-preset").selected, std::nullopt) << "a preset not in the list";
  // The stored id is "twin" at position 1, but the selection is matched by name and lands on
  // position 0. The models above still come from "twin".
  EXPECT_EQ(list(probe, "launch-options-provider").selected, 0u) << "the shown name is the first with it";
}

// Codex's menus offer what the installed Codex knows, in its order and with its own names for
// the levels and sandboxes the interface does not name; a stored model or effort it no longer
// knows stays chosen and says so.
TEST(LaunchOptionsView, CodexMenusOfferWhatTheInstalledCodexKnows) {
  Card card;
  agent_state::LaunchOptionsDialog dialog = dialog_for(stores::AgentKind::Codex);
  // The two models share "low" and "high" and each has levels of its own, so the merged effort
  // list can be checked for order and repeats.
  dialog.codex_catalogue = std::vector<agent_usage::CodexModel>{
      {"gpt-6.2-sol", {"low", "high", "ultra"}}, {"gpt-5.5", {"low", "medium", "high", "xhigh"}}};
  // Neither the model nor the effort is in the catalogue, so each is appended to the end of its
  // list with a note.
  dialog.form.choices.model = "gpt-5-codex";
  dialog.form.choices.effort = stores::LaunchEffort{"minimal"};
  Probe<runtime::AppMessage> probe = card.show(dialog);
  EXPECT_EQ(
      list(probe, "launch-options-model").labels,
      (std::vector<std::string>{"Default", "gpt-6.2-sol", "gpt-5.5", "gpt-5-codex (not known to Codex)"}));
  EXPECT_EQ(list(probe, "launch-options-model").selected, 3u);
  // With an unknown model the efforts of both models are joined in the order first met: low, high
  // and ultra from the first, then medium and xhigh from the second. The stored "minimal" comes
  // last, at index 5.
  EXPECT_EQ(
      list(probe, "launch-options-effort").labels,
      (std::vector<std::string>{"Low", "High", "ultra", "Medium", "xhigh", "Minimal (not known to Codex)"}));
  EXPECT_EQ(list(probe, "launch-options-effort").selected, 5u);
  EXPECT_EQ(list(probe, "launch-options-sandbox").labels,
            (std::vector<std::string>{"read-only", "workspace-write", "danger-full-access"}));
  const auto select = [&](Probe<runtime::AppMessage>& shown, std::string_view id, std::size_t option) {
    return shown.select(shown.find_id(id).value(), option);
  };
  EXPECT_EQ(select(probe, "launch-options-model", 1), Messages{LaunchOptionsModelChanged{"gpt-6.2-sol"}});
  // Index 4 counts in the joined list, after low, high, ultra and medium.
  EXPECT_EQ(select(probe, "launch-options-effort", 4), Messages{LaunchOptionsEffortChanged{"xhigh"}});

  // A listed model offers its own efforts.
  dialog.form.choices.model = "gpt-6.2-sol";
  dialog.form.choices.effort = stores::LaunchEffort{"high"};
  // The model is now listed, so nothing is joined: its three efforts stand alone and "high" moves
  // to index 1.
  Probe<runtime::AppMessage> narrowed = card.show(dialog);
  EXPECT_EQ(list(narrowed, "launch-options-model").selected, 1u);
  EXPECT_EQ(list(narrowed, "launch-options-effort").labels,
            (std::vector<std::string>{"Low", "High", "ultra"}));
  EXPECT_EQ(list(narrowed, "launch-options-effort").selected, 1u);
  // A level the interface has no name for is shown and sent under Codex's own name.
  EXPECT_EQ(select(narrowed, "launch-options-effort", 2), Messages{LaunchOptionsEffortChanged{"ultra"}});

  // A model listing a level past "high" offers it, and a stored one is chosen, not marked unknown.
  dialog.codex_catalogue = std::vector<agent_usage::CodexModel>{{"gpt-5.5", {"low", "xhigh"}}};
  dialog.form.choices.model = "gpt-5.5";
  dialog.form.choices.effort = stores::LaunchEffort{"xhigh"};
  Probe<runtime::AppMessage> higher = card.show(dialog);
  EXPECT_EQ(list(higher, "launch-options-effort").labels, (std::vector<std::string>{"Low", "xhigh"}));
  EXPECT_EQ(list(higher, "launch-options-effort").selected, 1u);
}

TEST(LaunchOptionsView, UpdatePresetIsOfferedOnlyForAChangedPreset) {
  struct Case {
    std::optional<std::string> preset;
    bool modified;
    bool offered;
  };
  // Updating needs both a preset to write to and a change to write. The first case lacks the
  // preset, the second the change.
  const Case cases[] = {{std::nullopt, true, false}, {"p1", false, false}, {"p1", true, true}};
  for (const Case& c : cases) {
    Card card;
    agent_state::LaunchOptionsDialog dialog = dialog_for(stores::AgentKind::Claude);
    dialog.form.preset_id = c.preset;
    dialog.form.modified = c.modified;
    Probe<runtime::AppMessage> probe = card.show(dialog);
    const std::optional<std::uint32_t> update = probe.find_pressable("Update preset");
    // Stops here on a mismatch, so the press below is tried only in the case where the button
    // should exist.
    ASSERT_EQ(update.has_value(), c.offered) << c.modified;
    if (update) {
      EXPECT_EQ(probe.press(*update), Messages{UpdateLaunchPreset{}});
    }
  }
}

TEST(LaunchOptionsView, AnSshTargetOffersNoProviderAndAnEmptyPlaceNamesTheTarget) {
  Card card;
  agent_state::LaunchOptionsDialog dialog = dialog_for(stores::AgentKind::Claude);
  dialog.location = target::Ssh{"box", "ann", 2222};
  // A provider is chosen on purpose: the row must be gone because of the SSH target, even with a
  // value to show.
  dialog.form.choices.provider_id = "team";
  Probe<runtime::AppMessage> probe = card.show(dialog, "");
  EXPECT_FALSE(probe.find_id("launch-options-provider").has_value());
  EXPECT_FALSE(
      probe.find_text("Remote authentication is provided by SSH and cannot be changed here.").empty());
  // With no place given, the title falls back to user and host. The port is not part of it.
  EXPECT_FALSE(probe.find_text("Launch ann@box \u00b7 Claude Code").empty());

  dialog.location = target::Local{};
  probe = card.show(dialog, "");
  EXPECT_FALSE(probe.find_text("Launch Local \u00b7 Claude Code").empty());
}

TEST(LaunchOptionsView, TheDialogLiesOverItsOwnWindowOnly) {
  app::App app;
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{2}, runtime::WindowKind::Detached});
  app.launch_options = dialog_for(stores::AgentKind::Codex);
  // Moves the dialog to the detached window. Window 1 must then have no layer, although both
  // windows share the same app.
  app.launch_options->window = runtime::WindowId{2};
  // The trailing slash must not produce an empty label: "/srv/demo/" is titled "demo".
  app.launch_options->subject = agent_state::launch_subject::Folder{"/srv/demo/", target::Local{}};
  EXPECT_EQ(app::open_dialog_layers(app, runtime::WindowId{1}), std::vector<app::DialogLayer>{});
  EXPECT_EQ(app::open_dialog_layers(app, runtime::WindowId{2}),
            std::vector<app::DialogLayer>{app::DialogLayer::LaunchOptions});
  app.providers.providers = {{.id = "mine", .name = "Mine", .models = {"x"}}};
  // This provider is defined only in the app's own list, so seeing "Mine" and its model "x" shows
  // that the layer passes that list on.
  app.launch_options->form.choices.provider_id = "mine";
  const runtime::AppElement layer =
      app::dialog_layer_view(app, runtime::WindowId{2}, app::DialogLayer::LaunchOptions);
  Probe<runtime::AppMessage> probe(layer);
  EXPECT_FALSE(probe.find_text("Launch demo \u00b7 Codex").empty());
  EXPECT_EQ(list(probe, "launch-options-provider").labels, std::vector<std::string>{"Mine"})
      << "the providers are the app's";
  EXPECT_EQ(list(probe, "launch-options-model").labels, (std::vector<std::string>{"Default", "x"}));
  // A project is labelled with the name on its row, not with its id.
  EXPECT_EQ(launch_place_label(agent_state::launch_subject::Project{"id", "Shown"}), "Shown");
}

}  // namespace
}  // namespace velbrin::agents
