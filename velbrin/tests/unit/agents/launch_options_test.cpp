// The launch options dialog driven through the update function: opening on a launcher row with
// its remembered preset, the choices, presets in launch_config.json, the environment editor, and
// launching a stand-in agent on a real pseudo-terminal with the chosen arguments and environment.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "../../support/message_printer.h"
#include "../../support/recording_programs.h"
#include "agent_launch/launch_command.h"
#include "agents/launcher/launch_options_keys.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app_boot/boot_catalog.h"
#include "secrets/memory_secret_store.h"
#include "stores/launch_config.h"
#include "stores/launch_keys.h"
#include "stores/recent_locations.h"
#include "testing/temp_folder.h"

namespace velbrin::agents {
namespace {

using testing_support::RecordingPrograms;
using testing_support::TempFolder;
namespace target = projects::target;
namespace edit = runtime::editor_action;
using stores::LaunchPreset;

// Stand-ins for the agents first on PATH: each records its arguments and its whole environment,
// then waits on its input.
constexpr std::string_view kArgsAndEnvironment =
    "for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; env | sed 's/^/env=/'";

// Matches whole lines only. The newline put in front lets the first line match like the rest, and
// the closing one rejects prefixes: in "arg=m1\n" the line "arg=m1" is found and "arg=m" is not.
// The last line of the record must end in a newline to be found.
bool has_line(const std::string& record, const std::string& line) {
  return ("\n" + record).find("\n" + line + "\n") != std::string::npos;
}

// A focused main window, stores in a temporary folder, a small catalog and two providers.
struct Desk {
  // Members are destroyed in reverse order, so the app goes first, while the recorded programs and
  // both folders it holds paths into still exist.
  RecordingPrograms agents{{"claude", "codex", "opencode"}, kArgsAndEnvironment};
  TempFolder data;
  TempFolder work;
  app::App app;
  app::UpdateContext context;
  // Shared with the app, so a test can change a secret here after the app has been given the
  // store.
  std::shared_ptr<secrets::MemorySecretStore> secrets = std::make_shared<secrets::MemorySecretStore>();

  Desk() {
    // The window is opened and then focused before anything else, because the dialog takes the
    // focused window as its own and a launch needs a place in it to dock.
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    app::handle_window_focused(app, runtime::WindowId{1});
    app.recent_location_store = data.path() / "recent_locations.json";
    // Only the path is set and no file is created, so tests can take the absence of the file as
    // proof that nothing was saved.
    app.launch_config_store = data.path() / "launch_config.json";
    std::filesystem::create_directories(work.path() / "alpha");
    // One project is local and one is in WSL. The catalog names, "Alpha" and "Deb", can differ
    // from the row name a test sends.
    app.project_catalog.projects = {
        {projects::catalog_target::Local{}, "id-a", "Alpha", folder()},
        {projects::catalog_target::Wsl{"Debian"}, "id-w", "Deb", "/home/ann/w"},
    };
    // Derived from the catalog, so it has to follow the assignment above.
    app.project_entries = app_boot::project_entries(app.project_catalog);
    // "team" has an address, models and a default model, while "solo" has only an id and a name.
    app.providers.providers = {
        {.id = "team",
         .name = "Team",
         .base_url = "https://team.example",
         .models = {"m1", "m2"},
         .default_model = "m1"},
        {.id = "solo", .name = "Solo"},
    };
    // The key is "provider:" followed by the provider's id. A launch with "team" is expected to
    // hand this value to the agent.
    EXPECT_TRUE(secrets->set("provider:team", "sk-team"));
    app.secret_store = secrets;
    // Starts visible so that a test can see the dialog hide the launcher when it opens.
    app.launcher.visible = agent_state::LauncherKind::New;
  }
  std::string folder() const { return (work.path() / "alpha").string(); }
  // The returned task is what the tests inspect: an empty one means the update left nothing
  // further to run.
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
  stores::LaunchConfigStore store() const { return {app.launch_config_store}; }
  // Reads the file again on every call, so it shows what was really saved and not the dialog's own
  // copy.
  stores::LaunchConfigFile config() const { return stores::load_launch_config(store()); }
  // Valid only while the dialog is open. Closing or launching resets the optional, and a reference
  // kept from before then dangles.
  agent_state::LaunchOptionsDialog& dialog() { return *app.launch_options; }
  void open_folder(session::AgentKind agent) {
    send(OpenLaunchOptions{agent_state::launch_subject::Folder{folder(), target::Local{}}, agent});
  }
  void type_env(std::string text) {
    // The length is taken before the text is moved from. Both ends of the selection sit at the end
    // of the text, so "A=1" is sent with 3 and 3.
    const std::size_t end = text.size();
    send(LaunchOptionsEnvEdited{edit::Edit{std::move(text), end, end}});
  }
};

// Only the id and the tool vary. The permission is Claude's plan mode whatever the tool, and the
// two pairs show up in the editor as "A=1\nB=two words".
LaunchPreset preset(std::string id, stores::AgentKind tool) {
  return {std::move(id),
          "Saved",
          tool,
          "sonnet",
          stores::launch_permission::Claude{stores::ClaudePermissionMode::Plan},
          std::nullopt,
          "team",
          {{"A", "1"}, {"B", "two words"}}};
}

// A local launch offers what this machine's Codex knows; a launch elsewhere keeps the current
// names, since that machine's Codex may know others.
TEST(LaunchOptionsOpen, ReadsTheLocalCodexCatalogue) {
  Desk desk;
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the dialog opens and reads it.
  std::ofstream(desk.data.path() / "models_cache.json")
      << R"({"models":[{"slug":"gpt-5.5","visibility":"list","priority":3,)"
         R"("supported_reasoning_levels":[{"effort":"low"},{"effort":"xhigh"}]}]})";
  const char* before = std::getenv("CODEX_HOME");
  // Copied into a string because the pointer from getenv may no longer be valid after setenv. An
  // empty optional records that the variable was not set at all.
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("CODEX_HOME", desk.data.path().c_str(), 1);
  desk.open_folder(session::AgentKind::Codex);
  EXPECT_EQ(desk.dialog().codex_catalogue,
            (std::vector<agent_usage::CodexModel>{{"gpt-5.5", {"low", "xhigh"}}}));
  desk.send(CloseLaunchOptions{});
  // The project "id-w" lives in WSL. CODEX_HOME still points at the written file, so the missing
  // catalogue below comes from the project's location and not from a missing file.
  desk.send(
      OpenLaunchOptions{agent_state::launch_subject::Project{"id-w", "Deb"}, session::AgentKind::Codex});
  ASSERT_TRUE(desk.app.launch_options);
  EXPECT_EQ(desk.dialog().codex_catalogue, std::nullopt);
  // The environment belongs to the whole process, so later tests would read this folder's
  // catalogue if it stayed changed. Unset and empty are different states, hence the two branches.
  if (kept)
    ::setenv("CODEX_HOME", kept->c_str(), 1);
  else
    ::unsetenv("CODEX_HOME");
}

TEST(LaunchOptionsOpen, StartsOnTheRowsRememberedPreset) {
  struct Case {
    const char* name;
    // Maps the key of a launcher row to the id of its default preset, as kept in the configuration
    // file.
    std::map<std::string, std::string> defaults;
    agent_state::LaunchSubject subject;
    std::optional<std::string> applied;
    agent_state::AgentLocation location;
  };
  // The parts are the kind of row, the place, the path and the agent. The same path under another
  // agent would be another key.
  const std::string folder_key = "loc|local|/w/alpha|claude";
  // The third case finds its default by the name shown on the row, "Shown", although the catalog
  // calls that project "Alpha". The last two have no usable preset and must open with an untouched
  // form.
  const Case cases[] = {
      {"folder key",
       {{folder_key, "p1"}},
       agent_state::launch_subject::Folder{"/w/alpha", target::Local{}},
       "p1",
       target::Local{}},
      {"project id key",
       {{"proj-id|id-w|claude", "p1"}},
       agent_state::launch_subject::Project{"id-w", "Deb"},
       "p1",
       target::Wsl{"Debian"}},
      {"older project name key",
       {{"proj|Shown|claude", "p1"}},
       agent_state::launch_subject::Project{"id-a", "Shown"},
       "p1",
       target::Local{}},
      {"default naming a deleted preset",
       {{folder_key, "gone"}},
       agent_state::launch_subject::Folder{"/w/alpha", target::Local{}},
       std::nullopt,
       target::Local{}},
      {"project that left the catalog runs here",
       {},
       agent_state::launch_subject::Project{"id-gone", "Old"},
       std::nullopt,
       target::Local{}},
  };
  for (const Case& c : cases) {
    Desk desk;
    // Saved before the dialog opens, since that is when it reads the presets and the default.
    stores::save_launch_config(desk.store(), {{preset("p1", stores::AgentKind::Claude)}, c.defaults});
    desk.send(OpenLaunchOptions{c.subject, session::AgentKind::ClaudeCode});
    ASSERT_TRUE(desk.app.launch_options) << c.name;
    const agent_state::LaunchOptionsDialog& dialog = desk.dialog();
    EXPECT_FALSE(desk.app.launcher.shown()) << c.name;
    EXPECT_EQ(dialog.form.preset_id, c.applied) << c.name;
    // Applying a remembered preset is not a change by the user, so the form still counts as
    // unmodified.
    EXPECT_FALSE(dialog.form.modified) << c.name;
    EXPECT_EQ(dialog.location, c.location) << c.name;
    EXPECT_EQ(dialog.window, runtime::WindowId{1}) << c.name;
    // The stored preset is listed in every case, also where the default names "gone" or there is
    // no default.
    EXPECT_EQ(dialog.presets.size(), 1u) << c.name;
    if (c.applied) {
      EXPECT_EQ(dialog.form.choices.model, "sonnet") << c.name;
      EXPECT_EQ(dialog.form.choices.provider_id, "team") << c.name;
      EXPECT_EQ(dialog.env_editor.text, "A=1\nB=two words") << c.name;
    } else {
      // Compares the whole form, the tool included, so this branch relies on Claude Code being the
      // tool of a fresh form.
      EXPECT_EQ(dialog.form, ui_rules::LaunchOptionsForm{}) << c.name;
      EXPECT_EQ(dialog.env_editor.text, "") << c.name;
    }
  }
}

TEST(LaunchOptionsOpen, WithoutAWindowTheDialogBelongsToNone) {
  app::App app;
  app::UpdateContext context;
  app::app_update(
      app, OpenLaunchOptions{agent_state::launch_subject::Project{"x", "X"}, session::AgentKind::Codex},
      context);
  ASSERT_TRUE(app.launch_options);
  // The dialog still opens, but its window id matches no known window.
  EXPECT_FALSE(app.window_states.contains(app.launch_options->window));
  EXPECT_EQ(app.launch_options->form.choices.tool, stores::AgentKind::Codex);
}

TEST(LaunchOptionsChoices, ChoicesMarkTheOptionsChangedAndTheRestDoNot) {
  struct Case {
    const char* name;
    runtime::AppMessage message;
    bool modified;
  };
  // The permission message carries a scheme and an option within it. A mere cursor move in the
  // editor counts as a change, while the remember box and the preset name are not launch choices
  // and leave the flag alone.
  const Case cases[] = {
      {"model", LaunchOptionsModelChanged{"opus"}, true},
      {"permission", LaunchOptionsPermissionChanged{{0, 2}}, true},
      {"effort", LaunchOptionsEffortChanged{"high"}, true},
      {"provider", LaunchOptionsProviderChanged{"solo"}, true},
      {"cursor move in the editor", LaunchOptionsEnvEdited{edit::Select{0, 0}}, true},
      {"remember", LaunchOptionsRememberToggled{true}, false},
      {"name", LaunchOptionsPresetNameChanged{"Fast"}, false},
  };
  for (const Case& c : cases) {
    // A new desk for each case, because the flag set by one message would otherwise hide the
    // result of the next.
    Desk desk;
    desk.open_folder(session::AgentKind::ClaudeCode);
    desk.send(c.message);
    EXPECT_EQ(desk.dialog().form.modified, c.modified) << c.name;
  }

  Desk desk;
  desk.open_folder(session::AgentKind::Codex);
  // Scheme 1 is the Codex sandbox and option 1, counted from zero, is workspace-write.
  desk.send(LaunchOptionsPermissionChanged{{1, 1}});
  desk.send(LaunchOptionsEffortChanged{"minimal"});
  EXPECT_EQ(desk.dialog().form.choices.permission,
            stores::LaunchPermission(
                stores::launch_permission::CodexSandbox{stores::CodexSandboxMode::WorkspaceWrite}));
  EXPECT_EQ(desk.dialog().form.choices.effort, stores::LaunchEffort{"minimal"});
  desk.send(LaunchOptionsEffortChanged{std::nullopt});
  desk.send(LaunchOptionsPermissionChanged{{2, 0}});
  EXPECT_EQ(desk.dialog().form.choices.effort, std::nullopt) << "none is no effort";
  EXPECT_EQ(desk.dialog().form.choices.permission, std::nullopt) << "scheme 2 is no permission";

  desk.send(LaunchOptionsProviderChanged{"team"});
  EXPECT_EQ(desk.dialog().form.choices.provider_id, "team");
}

TEST(LaunchOptionsChoices, MessagesAfterTheDialogClosedChangeNothing) {
  Desk desk;
  desk.open_folder(session::AgentKind::ClaudeCode);
  desk.send(CloseLaunchOptions{});
  // The second close arrives with no dialog open and must be harmless.
  desk.send(CloseLaunchOptions{});
  EXPECT_TRUE(desk.send(LaunchOptionsModelChanged{"x"}).empty());
  EXPECT_TRUE(desk.send(SaveLaunchOptionsAsPreset{}).empty());
  EXPECT_TRUE(desk.send(LaunchOptionsEnvEdited{edit::Edit{"A=1", 3, 3}}).empty());
  EXPECT_TRUE(desk.send(LaunchWithOptions{}).empty());
  EXPECT_FALSE(desk.app.launch_options);
  EXPECT_FALSE(std::filesystem::exists(*desk.app.launch_config_store)) << "nothing saved";
}

TEST(LaunchOptionsPresets, ChoosingAPresetAndTheTemporaryEntry) {
  Desk desk;
  stores::save_launch_config(desk.store(), {{preset("p1", stores::AgentKind::Claude)}, {}});
  desk.open_folder(session::AgentKind::ClaudeCode);
  // Changed on disk after the dialog read it: the dialog chooses among the presets it shows.
  LaunchPreset changed = preset("p1", stores::AgentKind::Claude);
  // From here the file says "opus" and the open dialog still holds "sonnet", so the model shows
  // which of the two a choice came from.
  changed.model = "opus";
  stores::save_launch_config(desk.store(), {{changed, preset("p2", stores::AgentKind::Claude)}, {}});
  // A third value, found in neither copy of the preset, so an ignored choice is recognised by
  // "haiku" staying.
  desk.send(LaunchOptionsModelChanged{"haiku"});

  // "missing" exists nowhere, while "p2" exists only on disk. Both are unknown to the open dialog.
  for (const char* id : {"missing", "p2"}) {
    desk.send(LaunchOptionsPresetChosen{id});
    EXPECT_EQ(desk.dialog().form.choices.model, "haiku") << "an id the dialog does not hold changes nothing";
  }

  // Yields "sonnet" from the dialog's copy, discards "haiku" and clears the modified flag it had
  // set.
  desk.send(LaunchOptionsPresetChosen{"p1"});
  EXPECT_EQ(desk.dialog().form.preset_id, "p1");
  EXPECT_EQ(desk.dialog().form.choices.model, "sonnet");
  EXPECT_FALSE(desk.dialog().form.modified);
  EXPECT_EQ(desk.dialog().env_editor.text, "A=1\nB=two words");
  EXPECT_EQ(desk.dialog().form.choices.provider_id, "team");

  desk.send(LaunchOptionsEffortChanged{"low"});
  // Choosing no preset drops only the link to it. The model, provider and environment that came
  // from "p1" stay as temporary options.
  desk.send(LaunchOptionsPresetChosen{std::nullopt});
  const ui_rules::LaunchOptionsForm& form = desk.dialog().form;
  EXPECT_EQ(form.preset_id, std::nullopt);
  EXPECT_TRUE(form.modified);
  EXPECT_EQ(form.choices.model, "sonnet");
  EXPECT_EQ(form.choices.provider_id, "team");
  EXPECT_EQ(form.choices.env, (agent_launch::EnvPairs{{"A", "1"}, {"B", "two words"}}));
}

TEST(LaunchOptionsPresets, SavingAndUpdating) {
  Desk desk;
  desk.open_folder(session::AgentKind::Codex);
  desk.send(UpdateLaunchPreset{});
  EXPECT_FALSE(std::filesystem::exists(*desk.app.launch_config_store)) << "no preset to update";

  desk.send(LaunchOptionsPresetNameChanged{"  "});
  desk.send(SaveLaunchOptionsAsPreset{});
  desk.send(LaunchOptionsPresetNameChanged{" Fast "});
  desk.send(SaveLaunchOptionsAsPreset{});
  std::vector<LaunchPreset> stored = desk.config().presets;
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].name, "Codex \u00b7 default");
  EXPECT_EQ(stored[1].name, "Fast");
  EXPECT_EQ(stored[1].tool, stores::AgentKind::Codex);
  EXPECT_NE(stored[0].id, stored[1].id);
  EXPECT_EQ(desk.dialog().form.preset_id, stored[1].id) << "the dialog ends on the second";
  EXPECT_EQ(desk.dialog().presets, stored);

  // Goes back to the first preset, so the update below has to move it behind "Fast".
  desk.send(LaunchOptionsPresetChosen{stored[0].id});
  desk.send(LaunchOptionsModelChanged{"gpt-5-codex"});
  // The empty name makes the update build one again, this time with the newly chosen model in it.
  desk.send(LaunchOptionsPresetNameChanged{""});
  desk.send(UpdateLaunchPreset{});
  stored = desk.config().presets;
  ASSERT_EQ(stored.size(), 2u);
  // The updated preset keeps its id, which is how the dialog still refers to it after the move.
  EXPECT_EQ(stored[1].id, desk.dialog().form.preset_id) << "the updated preset moves to the end";
  EXPECT_EQ(stored[1].name, "Codex \u00b7 gpt-5-codex");
  EXPECT_EQ(stored[1].model, "gpt-5-codex");
  EXPECT_FALSE(desk.dialog().form.modified);
}

TEST(LaunchOptionsEnv, EditorTextBecomesThePairs) {
  Desk desk;
  desk.open_folder(session::AgentKind::ClaudeCode);
  // Five lines, two pairs: the blank line, "B" without an equals sign and "=x" without a name are
  // skipped. Spaces around the name and value go, and so do the quotes around the value.
  desk.type_env("A=1\n\nB\n  NAME =  'quoted value'  \n=x");
  EXPECT_EQ(desk.dialog().form.choices.env, (agent_launch::EnvPairs{{"A", "1"}, {"NAME", "quoted value"}}));
  EXPECT_EQ(desk.dialog().env_editor.text, "A=1\n\nB\n  NAME =  'quoted value'  \n=x") << "the text stays";
  desk.send(SaveLaunchOptionsAsPreset{});
  desk.send(CloseLaunchOptions{});
  desk.send(OpenLaunchOptions{agent_state::launch_subject::Folder{desk.folder(), target::Local{}},
                              session::AgentKind::ClaudeCode});
  // Choosing the saved preset rebuilds the text from its pairs, so the skipped lines, the spacing
  // and the quotes do not come back.
  desk.send(LaunchOptionsPresetChosen{desk.config().presets.at(0).id});
  EXPECT_EQ(desk.dialog().env_editor.text, "A=1\nNAME=quoted value");
}

TEST(LaunchOptionsKeys, EscapeClosesTheDialogAsCancelDoes) {
  Desk desk;
  const runtime::KeyPressed escape{.key = runtime::LogicalKey(runtime::NamedKey::Escape)};
  EXPECT_FALSE(launch_options_key(desk.app, escape).taken) << "no dialog";
  desk.open_folder(session::AgentKind::ClaudeCode);
  const runtime::KeyPressed letter{.key = std::string("a"), .text = "a"};
  // The key is taken although it leads to no message.
  const runtime::PickerKey held = launch_options_key(desk.app, letter);
  EXPECT_TRUE(held.taken) << "a letter no field took never reaches the pane behind the dialog";
  EXPECT_FALSE(held.message);
  const runtime::KeyPressed tab{.key = runtime::LogicalKey(runtime::NamedKey::Tab)};
  EXPECT_EQ(launch_options_key(desk.app, tab).tab_forward, true) << "Tab moves to the next field";
  // Sent as a window event through the update function, unlike the direct calls above, so it also
  // covers the route from the keyboard to the dialog.
  desk.send(workspace::WindowEvent{escape});
  EXPECT_FALSE(desk.app.launch_options);
  EXPECT_FALSE(std::filesystem::exists(*desk.app.launch_config_store)) << "nothing saved";
}

TEST(LaunchWithOptions, TheAgentGetsTheOptionsAsArgumentsAndEnvironment) {
  Desk desk;
  desk.open_folder(session::AgentKind::ClaudeCode);
  // Option 4 of Claude's scheme is bypassPermissions, the value looked for in the record.
  desk.send(LaunchOptionsPermissionChanged{{0, 4}});
  desk.send(LaunchOptionsProviderChanged{"team"});
  const std::string canary = (desk.agents.folder() / "ran").string();
  // The quotes around the greeting are stripped. The second value would create the canary file if
  // a shell expanded it, and the last one competes with the address of the "team" provider.
  desk.type_env("GREETING=\"hello world\"\nTRICKY=$(touch " + canary +
                "); echo `id`\nANTHROPIC_BASE_URL=mine");
  desk.send(LaunchOptionsRememberToggled{true});
  desk.send(LaunchWithOptions{});

  EXPECT_FALSE(desk.app.launch_options) << "launching closes the dialog";
  const std::string record = desk.agents.record("claude");
  // No model was chosen, so "m1" is the provider's default. The typed ANTHROPIC_BASE_URL wins over
  // the provider's own address, while the key still comes from the secret store.
  for (const std::string line :
       {"arg=--permission-mode", "arg=bypassPermissions", "arg=--model", "arg=m1", "env=GREETING=hello world",
        "env=ANTHROPIC_API_KEY=sk-team", "env=ANTHROPIC_BASE_URL=mine"}) {
    EXPECT_TRUE(has_line(record, line)) << line << "\n" << record;
  }
  EXPECT_TRUE(has_line(record, "env=TRICKY=$(touch " + canary + "); echo `id`")) << record;
  EXPECT_FALSE(std::filesystem::exists(canary)) << "the value was never run by a shell";

  // Temporary options with remember: saved as a new preset and made the row's default.
  const stores::LaunchConfigFile config = desk.config();
  ASSERT_EQ(config.presets.size(), 1u);
  EXPECT_EQ(config.presets[0].name, "Claude Code \u00b7 default");
  // The default is stored under the key of this folder and agent and holds the id of the preset
  // just saved.
  EXPECT_EQ(config.defaults.at(
                stores::folder_launch_key(target::Local{}, desk.folder(), stores::AgentKind::Claude)),
            config.presets[0].id);
  const auto locations = stores::load_recent_locations(desk.app.recent_location_store);
  ASSERT_EQ(locations.size(), 1u);
  EXPECT_EQ(locations[0].path, desk.folder());
}

TEST(LaunchWithOptions, AProjectLaunchRecordsTheRowsName) {
  Desk desk;
  // The row says "Shown" and the catalog "Alpha", so the record below tells which name was used.
  desk.send(
      OpenLaunchOptions{agent_state::launch_subject::Project{"id-a", "Shown"}, session::AgentKind::OpenCode});
  desk.send(LaunchOptionsModelChanged{"claude-opus-4-8"});
  desk.send(LaunchWithOptions{});
  const std::string record = desk.agents.record("opencode");
  // OpenCode takes "provider/model"; the built-in menu's models are Anthropic's.
  EXPECT_NE(record.find("arg=--model\narg=anthropic/claude-opus-4-8\n"), std::string::npos) << record;
  // Only the recorded launch is compared, since its map key is not known beforehand.
  ASSERT_EQ(desk.app.project_launches.size(), 1u);
  EXPECT_EQ(desk.app.project_launches.begin()->second,
            (agent_state::ProjectLaunch{"Shown", "id-a", session::AgentKind::OpenCode}));
  EXPECT_EQ(desk.app.last_agent_by_project.at("id-a"), session::AgentKind::OpenCode);
  EXPECT_FALSE(std::filesystem::exists(*desk.app.launch_config_store)) << "nothing remembered, nothing saved";
}

TEST(LaunchWithOptions, OpenCodeGetsTheProvidersModelUnderTheProvidersName) {
  Desk desk;
  desk.send(
      OpenLaunchOptions{agent_state::launch_subject::Project{"id-a", "Alpha"}, session::AgentKind::OpenCode});
  desk.send(LaunchOptionsProviderChanged{"team"});
  // No model was chosen in the dialog, so the provider's default has to fill in.
  desk.send(LaunchWithOptions{});
  const std::string record = desk.agents.record("opencode");
  // "team" is an Anthropic provider (the default kind) with the default model "m1".
  EXPECT_NE(record.find("arg=--model\narg=anthropic/m1\n"), std::string::npos) << record;
  EXPECT_TRUE(has_line(record, "env=ANTHROPIC_API_KEY=sk-team")) << record;
}

TEST(LaunchWithOptions, ARememberedChangedPresetKeepsTheStoredPresetAndAFailedLaunchStillRemembers) {
  Desk desk;
  stores::save_launch_config(desk.store(), {{preset("p1", stores::AgentKind::Claude)}, {}});
  desk.open_folder(session::AgentKind::ClaudeCode);
  desk.send(LaunchOptionsPresetChosen{"p1"});
  // Leaves the form based on "p1" but modified, the state in which remembering could overwrite the
  // stored preset.
  desk.send(LaunchOptionsModelChanged{"haiku"});
  desk.send(LaunchOptionsRememberToggled{true});
  desk.app.window_states.at(runtime::WindowId{1}).dock.focused.reset();  // nowhere to dock: nothing starts
  EXPECT_TRUE(desk.send(LaunchWithOptions{}).empty());

  EXPECT_FALSE(desk.agents.started("claude"));
  // The dialog closes even though no agent was started.
  EXPECT_FALSE(desk.app.launch_options);
  const stores::LaunchConfigFile config = desk.config();
  ASSERT_EQ(config.presets.size(), 1u);
  EXPECT_EQ(config.presets[0], preset("p1", stores::AgentKind::Claude)) << "the change is not saved into it";
  // The row points at the existing preset, where temporary options would have been saved as a new
  // one.
  EXPECT_EQ(config.defaults.at(
                stores::folder_launch_key(target::Local{}, desk.folder(), stores::AgentKind::Claude)),
            "p1");
  // A folder joins the recent locations only when a launch there starts.
  EXPECT_TRUE(stores::load_recent_locations(desk.app.recent_location_store).empty());
}

}  // namespace
}  // namespace velbrin::agents
