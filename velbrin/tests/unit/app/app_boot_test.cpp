// Whole boots in a forked copy of the test process, each with its own HOME/XDG tree and current
// folder, checked field by field and line by line on standard error.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "../../support/forked_run.h"
#include "app/app_boot.h"
#include "app_paths/app_paths.h"
#include "element/probe.h"
#include "project_catalog/projects_panel.h"
#include "project_catalog/sidebar.h"
#include "raster/raster_rebuild.h"
#include "stores/launch_config.h"
#include "stores/recent_sessions.h"
#include "stores/scheduled_inputs_store.h"
#include "testing/temp_folder.h"
#include "theme/builtin_themes.h"
#include "ui_text/interface_language.h"

namespace velbrin::app_boot {
namespace {

namespace fs = std::filesystem;

// Boots the app in a new start of the test program and compares the outcome with expected text.
// BootTree supplies the folders and environment, boot() runs app_boot there, and describe turns
// the App into text, because a string is what the run hands back. default_description gives the
// fields expected of a boot without any folder, and a test changes those its files affect. Files
// are written before the boot; afterwards the tests check the description or panel text, the lines
// on standard error and what boot wrote back or left untouched.
void write_file(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// "none" marks a path that was not set, which an empty path would otherwise look like in the
// description.
std::string shown(const std::optional<fs::path>& path) { return path ? path->string() : "none"; }

// The "url" and "error" prefixes keep a usable address apart from a refused one, whose message is
// shown in its place.
std::string shown(const std::optional<RelayUrl>& relay) {
  if (!relay) return "none";
  if (const auto* url = std::get_if<relay::BrokerUrl>(&*relay)) return "url " + url->text;
  return "error " + std::get<std::string>(*relay);
}

// The fields boot fills, one per line, in a fixed order.
std::string describe(const app::App& app) {
  // The text is compared as a whole with default_description, so a field added here must be added
  // there too, under the same name and at the same position.
  std::string text;
  const auto line = [&](std::string_view name, const auto& value) {
    text += fmt::format("{}={}\n", name, value);
  };
  // Warnings are counted apart from profiles, since a file that cannot be parsed yields no profile
  // but still leaves one: "0 warnings 1".
  line("profiles", fmt::format("{} warnings {}", app.launch_profiles.profiles.size(),
                               app.launch_profiles.warnings.size()));
  line("providers", app.providers.providers.size());
  std::vector<std::string> rows;
  for (const auto& row : app.provider_rows) {
    // A row reads id:has_key:has_balance:loading, so a provider without a key or balance is
    // "openrouter:false:false:false".
    rows.push_back(
        fmt::format("{}:{}:{}:{}", row.entry.id, row.has_key, row.balance.has_value(), row.balance_loading));
  }
  line("provider_rows", fmt::to_string(fmt::join(rows, ",")));
  // Asking makes the store's choice, and its line, if no request made it during boot.
  line("secret_store", app.secret_store->outlives_program() ? "other" : "memory");
  line("mru_store", shown(app.mru_store));
  line("recent_launch_store", shown(app.recent_launch_store));
  line("recent_location_store", shown(app.recent_location_store));
  line("scheduled_input_store", shown(app.scheduled_input_store));
  line("recent_live_share_store", shown(app.recent_live_share_store));
  line("launch_config_store", shown(app.launch_config_store));
  line("testloop_hint_store", shown(app.testloop_hint_store));
  line("hidden_prompt_store", shown(app.hidden_prompt_store));
  line("session_state_store", shown(app.session_state_store));
  line("mru", app.mru.size());
  line("recent_locations", app.recent_locations.size());
  line("scheduled_inputs", app.scheduled_inputs.size());
  std::vector<std::string> agents;
  for (const auto& [key, kind] : app.last_agent_by_project) {
    agents.push_back(fmt::format("{}:{}", key, static_cast<int>(kind)));
  }
  // Sorted so that the text does not depend on the map's iteration order. Byte order puts capitals
  // first, as in "Loose:1,Tools:2,p-1:1".
  std::sort(agents.begin(), agents.end());
  line("last_agent_by_project", fmt::to_string(fmt::join(agents, ",")));
  line("projects", app.project_catalog.projects.size());
  line("project_catalog_path", shown(app.project_catalog_path));
  std::vector<std::string> entries;
  for (const auto& entry : app.project_entries) entries.push_back(entry.name + "@" + entry.path);
  line("project_entries", fmt::to_string(fmt::join(entries, ",")));
  line("shutdown_timeout_ms", app.shutdown_timeout.count());
  line("scrollback_rows", app.scrollback_rows);
  line("claude_fullscreen", app.claude_fullscreen);
  line("codex_fullscreen", app.codex_fullscreen);
  line("keep_agent_pane_on_exit", app.keep_agent_pane_on_exit);
  line("confirm_on_close", app.confirm_on_close);
  line("auto_update", app.auto_update);
  line("auto_retry_capacity", app.auto_retry_capacity);
  line("allow_insecure_loopback", app.allow_insecure_loopback);
  line("remote_status_secs", app.remote_status_secs);
  line("zoom_level", app.zoom_level);
  // The language is read from process-wide state and not from app, so describe has to run in the
  // same process as the boot.
  line("language", settings::language_code(ui_text::active_interface_language()));
  line("relay_url", shown(app.relay_url));
  const auto& new_tab = app.keybindings.at(shortcuts::KeyAction::new_tab);
  // The action must have an entry, as at() throws without one; an entry that holds no shortcut is
  // shown as disabled.
  line("new_tab", new_tab ? shortcuts::shortcut_display_text(*new_tab) : "disabled");
  line("font", fmt::format("{} {}", app.terminal_font.family, app.terminal_font.size));
  // This tells the default colors from others but not which theme was loaded: "light_plus" comes
  // out as "configured".
  line("theme", app.theme == theme::default_theme_colors() ? "default" : "configured");
  // A state other than Idle is shown as Unavailable, whichever it is.
  line("update_state", app.update_state == self_update::UpdateState::Idle ? "Idle" : "Unavailable");
  // The window count and two flags are added up, so 0 proves three things at once: no window
  // state, no main window and no last focused window.
  line("windows", app.window_states.size() + (app.main_window ? 1 : 0) + (app.last_focused_window ? 1 : 0));
  line("scale_factor", app.scale_factor);
  // font_raster is tested first because the later terms dereference it. A raster counts as ready
  // when it has a resolver, a cell size above zero and an atlas of full width.
  const bool raster_ready = app.font_raster && app.font_raster->resolver && app.cell_size.width > 0 &&
                            app.cell_size.height > 0 &&
                            app.font_raster->atlas.width() == raster::kRasterAtlasSide;
  line("raster", raster_ready ? "ready" : "missing");
  line("shortcut_labels", app.shortcut_labels == ShortcutLabels{} ? "default" : "changed");
  return text;
}

// Boot's own lines: the font lines of the renderer are left out and the raster report, whose
// numbers depend on the installed fonts, is shown by its start only.
std::string boot_lines(const std::string& standard_error) {
  std::string kept;
  std::size_t start = 0;
  // A last line without a line feed gives end == npos; substr then takes the rest, start jumps to
  // the size and the loop ends. The kept text still gets its line feed, so callers can rely on
  // each line ending in one.
  while (start < standard_error.size()) {
    const std::size_t end = standard_error.find('\n', start);
    const std::string line = standard_error.substr(start, end - start);
    start = end == std::string::npos ? standard_error.size() : end + 1;
    if (line.starts_with("[velbrin-render] ")) continue;
    // Just the scale of 1 is part of the match, so a report with another scale is kept in full and
    // fails the comparison.
    kept +=
        line.starts_with("[velbrin] raster_scale=1 ") ? std::string("[velbrin] raster_scale=1 ...") : line;
    kept += "\n";
  }
  return kept;
}

// A HOME/XDG tree and a current folder under one temporary folder. Boots run in a new start of
// the test program, as the program's own start would: earlier tests have set process-wide records.
class BootTree {
 public:
  BootTree() {
    // A temporary folder is made in the first start alone. In the new start temp_ stays empty, so
    // its end there does not delete the tree while the first start still needs it.
    if (!adopted_) temp_.emplace();
    fs::create_directories(cwd());
  }
  fs::path root() const { return adopted_ ? *adopted_ : temp_->path(); }
  fs::path cwd() const { return root() / "cwd"; }
  // Must agree with XDG_CONFIG_HOME in environment(), which names the parent folder "xdg"; files
  // written elsewhere would not be found by the boot.
  fs::path config() const { return root() / "xdg" / "velbrin"; }
  // Lies under the folder the boot runs in, so a boot that did look for example files there would
  // find the ones a test has planted.
  fs::path examples() const { return cwd() / "examples"; }

  // Returned by value, so a test can change entries for its own boot. The folders point into the
  // tree to keep the settings of whoever runs the test out of the result.
  std::map<std::string, std::string> environment() const {
    return {{"HOME", (root() / "home").string()},
            {"XDG_CONFIG_HOME", (root() / "xdg").string()},
            {"XDG_CACHE_HOME", (root() / "cache").string()},
            // No session bus: the secret store falls back to memory and says so.
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root() / "no-bus").string()},
            {"VELBRIN_DEBUG", ""},
            {"ZAVIK_DEBUG", ""}};
  }

  // `before` runs in the new start right ahead of app_boot, which is the place for process-wide
  // choices such as the isolated root; made in the first start, they would not reach the boot.
  test_support::ForkedRun boot(
      const std::map<std::string, std::string>& environment,
      const std::function<void()>& before = [] {}) const {
    return test_support::run_in_fresh_program(root(), environment, cwd(), [&] {
      before();
      return describe(app::app_boot());
    });
  }

 private:
  // In the new start a boot runs in: the tree the first start built (it removes it).
  std::optional<fs::path> adopted_ = test_support::fresh_run_scratch();
  std::optional<testing_support::TempFolder> temp_;
};

// `change` receives the fields by name and overwrites values. A name that is not in the list below
// is accepted by the map but not printed, so a misspelled field changes nothing in the text.
std::string default_description(const std::function<void(std::map<std::string, std::string>&)>& change) {
  std::map<std::string, std::string> fields;
  std::vector<std::string> order;
  for (const auto& line : std::vector<std::pair<std::string, std::string>>{
           {"profiles", "0 warnings 0"},
           {"providers", "0"},
           {"provider_rows", ""},
           {"secret_store", "memory"},
           {"mru_store", "none"},
           {"recent_launch_store", "none"},
           {"recent_location_store", "none"},
           {"scheduled_input_store", "none"},
           {"recent_live_share_store", "none"},
           {"launch_config_store", "none"},
           {"testloop_hint_store", "none"},
           {"hidden_prompt_store", "none"},
           {"session_state_store", "none"},
           {"mru", "0"},
           {"recent_locations", "0"},
           {"scheduled_inputs", "0"},
           {"last_agent_by_project", ""},
           {"projects", "0"},
           {"project_catalog_path", "none"},
           {"project_entries", ""},
           {"shutdown_timeout_ms", "2000"},
           {"scrollback_rows", "50000"},
           {"claude_fullscreen", "false"},
           {"codex_fullscreen", "false"},
           {"keep_agent_pane_on_exit", "true"},
           {"confirm_on_close", "false"},
           {"auto_update", "true"},
           {"auto_retry_capacity", "true"},
           {"allow_insecure_loopback", "false"},
           {"remote_status_secs", "4"},
           {"zoom_level", "0"},
           {"language", "en"},
           {"relay_url", "url " + std::string(settings::kDefaultBrokerUrl)},
           {"new_tab", "Ctrl+Shift+T"},
           {"font", "Consolas 14"},
           {"theme", "default"},
           {"update_state", "Unavailable"},
           {"windows", "0"},
           {"scale_factor", "1"},
           {"raster", "ready"},
           {"shortcut_labels", "default"},
       }) {
    // The map sorts by name, so the order of the list is kept separately to match the order in
    // which describe writes.
    order.push_back(line.first);
    fields[line.first] = line.second;
  }
  change(fields);
  std::string text;
  for (const auto& name : order) text += name + "=" + fields[name] + "\n";
  return text;
}

TEST(AppBoot, WithoutAnyFolderTheAppIsStillComplete) {
  BootTree tree;
  auto environment = tree.environment();
  environment["HOME"] = "relative-home";  // a relative HOME counts as none
  // An empty XDG variable counts as unset, which leads back to HOME, and the line above has made
  // that unusable. The result is no config folder and no cache folder, hence "none" for the
  // stores.
  environment["XDG_CONFIG_HOME"] = "";
  environment["XDG_CACHE_HOME"] = "";
  const auto run = tree.boot(environment);
  // Checked before the result, since a run that failed has no description worth comparing; its
  // standard error says why.
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(run.result, default_description([](auto&) {}));
  EXPECT_EQ(boot_lines(run.standard_error),
            "[velbrin] no profiles.toml found; sidebar will fall back to bare shell\n"
            "[velbrin] no projects.toml found; project view will be empty\n"
            "[velbrin] no providers.toml found; provider settings will be empty\n"
            "[velbrin] raster_scale=1 ...\n"
            // No secret was needed to boot: the bus is first asked when the store is described.
            "[velbrin-platform] no session bus answers; secrets are kept in memory until the program ends\n");
}

// Most values differ from the defaults, so a setting that was not read shows up in the
// description. Two are altered on the way in: 70000 scrollback rows are expected to come out as
// 50000, and the spaces around broker_url are expected to go.
constexpr std::string_view kConfigToml = R"(theme = "light_plus"

[ui]
zoom_level = 2
confirm_on_close = true
language = "zh-CN"
remote_status_secs = 30
keep_agent_pane_on_exit = false

[update]
automatic = true

[terminal]
scrollback_rows = 70000

[shutdown]
timeout_ms = 2500

[claude]
fullscreen = true

[codex]
auto_retry_capacity = false

[live_share]
broker_url = " ws://localhost:9000/relay "
allow_insecure_loopback = true

[shortcuts]
new_tab = "Ctrl+Alt+N"

[font]
family = "DejaVu Sans Mono"
size = 13
)";

// The entries run from newest to oldest. p-1 has two, so the codex launch at 3000 must win over
// the claude one at 2000; Tools has no project_id and an outdated title, and Loose matches no
// project in kTwoProjects.
constexpr std::string_view kRecentLaunches = R"([
  {"project_id": "p-1", "project_name": "Site", "agent": "codex", "session_id": "s-3", "title": "Site",
   "ts_ms": 3000, "name": null, "ai_title": null, "task": null, "context_used": null, "context_limit": null},
  {"project_id": "p-1", "project_name": "Site", "agent": "claude", "session_id": "s-2", "title": "Site",
   "ts_ms": 2000, "name": null, "ai_title": null, "task": null, "context_used": null, "context_limit": null},
  {"project_id": null, "project_name": "Tools", "agent": "opencode", "session_id": "s-1", "title": "Old title",
   "ts_ms": 1000, "name": null, "ai_title": null, "task": null, "context_used": null, "context_limit": null},
  {"project_id": null, "project_name": "Loose", "agent": "codex", "session_id": "s-0", "title": "Loose",
   "ts_ms": 500, "name": null, "ai_title": null, "task": null, "context_used": null, "context_limit": null}
])";

// The default is keyed by project name alone; the boot is expected to add a key with the project's
// identifier beside it.
constexpr std::string_view kLaunchConfig = R"({"presets": [], "defaults": {"proj|Site|claude": "preset-1"}})";

// The state is Sending while sent_at_ms is null: a delivery that had begun when the program ended.
constexpr std::string_view kSendingInput =
    R"([{"id": "s1", "session_idx": 3, "session_token": "tok", "tool": "claude",
  "target_label": "Local", "text": "continue", "submit": true, "wait_for_ready": false, "due_at_ms": 1000,
  "ready_deadline_ms": null, "created_at_ms": 900, "state": "Sending", "sent_at_ms": null, "last_error": null,
  "skipped_rounds": 0}])";

// Two usable profiles files: one with a profile and a warning (unknown target type).
constexpr std::string_view kProfileWithWarning =
    "[[profile]]\nid = \"dev\"\nname = \"Dev\"\n[profile.target]\ntype = \"moon\"\n";
// Two providers with no key stored for them, enough to check the count and the order of the rows.
constexpr std::string_view kProviders =
    "[[provider]]\nid = \"openrouter\"\nname = \"OpenRouter\"\n\n[[provider]]\nid = \"local\"\nname = "
    "\"Local\"\n";

// p-1 is the identifier two of the recent launches already carry, while Tools is a name that one
// launch has without an identifier, so it can be filled in as p-2.
constexpr std::string_view kTwoProjects =
    "version = 2\n\n[[project]]\nid = \"p-1\"\nname = \"Site\"\npath = \"/src/site\"\ntarget = \"local\"\n\n"
    "[[project]]\nid = \"p-2\"\nname = \"Tools\"\npath = \"/src/tools\"\ntarget = \"local\"\n";

// Covers reading, reporting and repairing in one boot: settings, stores, a broken profiles file
// and planted example files, then the stores as the boot left them on disk.
TEST(AppBoot, NormalSessionReadsSettingsAndStoresButNothingOfTheWorkingFolder) {
  BootTree tree;
  const fs::path config = tree.config();
  write_file(config / "config.toml", kConfigToml);
  write_file(config / "mru.txt", "default=5\nother=7\n");
  write_file(config / "recent_sessions.json", kRecentLaunches);
  write_file(config / "recent_locations.json",
             R"([{"target": {"target": "local"}, "path": "/srv", "agent": "codex", "ts_ms": 5}])");
  write_file(config / "projects.toml", kTwoProjects);
  write_file(config / "profiles.toml", "[[[ not toml");  // no profile: its warning is kept
  write_file(config / "providers.toml", kProviders);
  // A checkout's own example files are never taken.
  write_file(tree.examples() / "projects.toml", "version = 7\n");
  write_file(tree.examples() / "profiles.toml", kProfileWithWarning);
  // An identifier of its own: if the examples were read, "unused" would appear in provider_rows.
  write_file(tree.examples() / "providers.toml", "[[provider]]\nid = \"unused\"\n");
  write_file(config / "launch_config.json", kLaunchConfig);
  write_file(config / "scheduled_inputs.json", kSendingInput);

  const auto run = tree.boot(tree.environment());
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  const auto store = [&](std::string_view name) { return (config / name).string(); };
  // Fields not named here must keep their default, scrollback_rows among them: the 70000 in the
  // settings is expected to end as 50000.
  EXPECT_EQ(run.result, default_description([&](auto& f) {
              f["mru_store"] = store("mru.txt");
              f["recent_launch_store"] = store("recent_sessions.json");
              f["recent_location_store"] = store("recent_locations.json");
              f["scheduled_input_store"] = store("scheduled_inputs.json");
              f["recent_live_share_store"] = store("recent_live_shares.json");
              f["launch_config_store"] = store("launch_config.json");
              f["testloop_hint_store"] = store("testloop_hints.json");
              f["hidden_prompt_store"] = store("hidden_common_prompts.json");
              f["session_state_store"] = store("sessions");
              f["profiles"] = "0 warnings 1";
              f["providers"] = "2";
              f["provider_rows"] = "openrouter:false:false:false,local:false:false:false";
              f["mru"] = "2";
              f["recent_locations"] = "1";
              f["scheduled_inputs"] = "1";
              // Codex is 1 and opencode is 2. p-1 takes the newest of its two launches, Tools is
              // filed under p-2 because its identifier has been filled in, and Loose keeps its
              // name as key for want of a project.
              f["last_agent_by_project"] = "Loose:1,p-1:1,p-2:2";
              f["projects"] = "2";
              f["project_catalog_path"] = store("projects.toml");
              f["project_entries"] = "Site@/src/site,Tools@/src/tools";
              f["shutdown_timeout_ms"] = "2500";
              f["claude_fullscreen"] = "true";
              f["keep_agent_pane_on_exit"] = "false";
              f["confirm_on_close"] = "true";
              f["auto_retry_capacity"] = "false";
              f["allow_insecure_loopback"] = "true";
              f["remote_status_secs"] = "30";
              f["zoom_level"] = "2";
              f["language"] = "zh-CN";
              // The spaces around the address in the settings are gone. It is a ws address on
              // localhost, given together with allow_insecure_loopback.
              f["relay_url"] = "url ws://localhost:9000/relay";
              f["new_tab"] = "Ctrl+Alt+N";
              f["font"] = "DejaVu Sans Mono 13";
              f["theme"] = "configured";
            }));
  // The whole text is compared, so the order of the lines is checked as well: profiles, projects,
  // providers, the secret store and the raster last. A line added to the boot has to be added
  // here.
  EXPECT_EQ(
      boot_lines(run.standard_error),
      "[velbrin] failed to parse " + store("profiles.toml") +
          ": toml parse failed: Error while parsing key: expected bare key starting character or string "
          "delimiter, saw '[' at line 1 column 3\n"
          "[velbrin] profiles.toml could not be loaded; sidebar will fall back to bare shell\n"
          "[velbrin] loaded 2 project(s) from " +
          store("projects.toml") + "\n" + "[velbrin] loaded 2 provider(s) from " + store("providers.toml") +
          "\n" +
          // The providers' rows ask for their keys: the first request chooses the store.
          "[velbrin-platform] no session bus answers; secrets are kept in memory until the program ends\n" +
          "[velbrin] raster_scale=1 ...\n");
  // The test has not made this folder; the boot has.
  EXPECT_TRUE(fs::is_directory(config / "sessions"));

  // The repairs were written back: titles follow project names, a uniquely named project's
  // identifier is filled in, name-keyed launch defaults gain identifier keys, and a delivery
  // cut off by the restart needs attention.
  const auto launches = stores::load_recent_launches(config / "recent_sessions.json");
  // The size is asserted before the entries are indexed. They keep their order in the file, so [2]
  // is Tools and [3] is Loose.
  ASSERT_EQ(launches.size(), 4u);
  EXPECT_EQ(launches[2].project_id, "p-2");
  // "Old title" has given way to the project's name.
  EXPECT_EQ(launches[2].title, "Tools");
  // No project is called Loose, so its identifier stays empty rather than being guessed.
  EXPECT_EQ(launches[3].project_id, std::nullopt);
  const auto launch_config = stores::load_launch_config({config / "launch_config.json"});
  // "proj|Site|claude" leads to "proj-id|p-1|claude" because Site is the project p-1. at() throws
  // if the key was not added, which fails the test.
  EXPECT_EQ(launch_config.defaults.at("proj-id|p-1|claude"), "preset-1");
  const auto inputs = stores::load_scheduled_inputs(config / "scheduled_inputs.json");
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].state, stores::ScheduledInputState::NeedsAttention);
}

// One dotted key of 40,000 parts: far deeper than the TOML reader can take.
std::string key_of_40000_parts() {
  std::string key = "a";
  for (int part = 1; part < 40000; ++part) key += ".a";
  return key + " = 1\n";
}

// Boots with `text` as providers.toml: boot names the file and says what is wrong with it, `where`
// in it, and leaves it as the user wrote it. One boot per test: each runs in a new start of the
// test program.
void expect_unreadable_providers_named(const std::string& text, std::string_view where) {
  BootTree tree;
  const fs::path file = tree.config() / "providers.toml";
  write_file(file, text);
  const auto run = tree.boot(tree.environment());
  // An unreadable file must not stop the boot: it ends normally, with no providers.
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  // The line feeds on both sides make this match a whole line, so "providers=0" cannot be found
  // inside a longer name or number.
  EXPECT_NE(run.result.find("\nproviders=0\n"), std::string::npos) << run.result;
  const std::string lines = boot_lines(run.standard_error);
  const std::string named = "[velbrin] failed to parse " + file.string() + ": toml parse failed";
  const std::size_t at = lines.find(named);
  ASSERT_NE(at, std::string::npos) << lines;
  // Cuts the message out up to its line feed, so that `where` has to stand in this message and not
  // in a later one.
  const std::string line = lines.substr(at, lines.find('\n', at) - at);
  EXPECT_NE(line.find(where), std::string::npos) << line;
  // The follow-up line must come directly after the message, with nothing between them.
  EXPECT_NE(
      lines.find(line + "\n[velbrin] providers.toml could not be loaded; provider settings will be empty\n"),
      std::string::npos)
      << lines;
  // A file that exists but cannot be used must not be reported as missing as well.
  EXPECT_EQ(lines.find("no providers.toml found"), std::string::npos) << lines;
  EXPECT_EQ(test_support::read_whole_file(file), text) << "the file is left as the user wrote it";
}

TEST(AppBoot, AProvidersTomlWithBadSyntaxIsNamedWithItsLine) {
  // The second = stands on the third line of the text, the line the message must name.
  expect_unreadable_providers_named("[[provider]]\nid = \"a\"\nname = = \"A\"\n", " at line 3 ");
}

TEST(AppBoot, AProvidersTomlNestedTooDeepIsNamedWithItsLine) {
  // The message gives the depth limit as 64 levels, so the key is refused with a named line
  // however many parts follow.
  expect_unreadable_providers_named(key_of_40000_parts(), ": line 1: nested deeper than 64 levels");
}

TEST(AppBoot, AProvidersTomlThatIsAFolderIsNamedWithWhatIsWrong) {
  BootTree tree;
  const fs::path file = tree.config() / "providers.toml";
  // A folder takes the file's name, so the path exists but cannot be read as a file. That must be
  // told apart from a missing file.
  fs::create_directories(file);
  const auto run = tree.boot(tree.environment());
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  const std::string lines = boot_lines(run.standard_error);
  // The path is expected twice: once from the boot's own line and once from the reason it passes
  // on.
  EXPECT_NE(lines.find("[velbrin] failed to read " + file.string() + ": " + file.string() +
                       " is not a regular file\n[velbrin] providers.toml could not be loaded; provider "
                       "settings will be empty\n"),
            std::string::npos)
      << lines;
  EXPECT_EQ(lines.find("no providers.toml found"), std::string::npos) << lines;
}

// A projects.toml the reader refuses is named in the Projects panel with its file and line, beside
// "No projects configured", and stays on disk as the user wrote it.
TEST(AppBoot, AProjectsTomlWithBadSyntaxIsNamedInTheProjectsPanel) {
  BootTree tree;
  const fs::path file = tree.config() / "projects.toml";
  const std::string text = "version = 2\n\n[[project]]\nid = \"p-1\"\nname = \"unclosed\n";
  write_file(file, text);
  // BootTree::boot would return the description of the App, while this test needs the text of a
  // panel. The panel is built in the new start, where the booted App lives.
  const auto run = test_support::run_in_fresh_program(tree.root(), tree.environment(), tree.cwd(), [] {
    app::App app = app::app_boot();
    constexpr runtime::WindowId kWindow{1};
    // Boot leaves no window behind, so one is added by hand; operator[] creates its state, which
    // at() below then finds.
    app.window_states[kWindow];
    app.main_window = kWindow;
    // Done before the panel is built, which takes this window's state as an argument.
    project_catalog::refresh_window_project_views(app, app);
    const runtime::AppElement panel =
        project_catalog::projects_panel(app, app, app.window_states.at(kWindow));
    const element::Probe<runtime::AppMessage> probe(panel, {320, 2000});
    std::string shown;
    // A text is returned if the panel really shows it. The problem comes first and the fixed
    // sentence second, an order the starts_with and ends_with checks below rely on. An unset
    // problem becomes empty and is skipped.
    for (const std::string& line : {app.catalog_problem.value_or(""), std::string("No projects configured")})
      if (!line.empty() && !probe.find_text(line).empty()) shown += line + "\n";
    return shown;
  });
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  // The file's path opens the message, so a user can tell which file to correct.
  EXPECT_TRUE(run.result.starts_with(file.string() + ": invalid projects.toml: ")) << run.result;
  EXPECT_NE(run.result.find(" at line 5 "), std::string::npos) << run.result;
  EXPECT_TRUE(run.result.ends_with("; no projects loaded\nNo projects configured\n")) << run.result;
  EXPECT_EQ(test_support::read_whole_file(file), text) << "the file is left as the user wrote it";
}

// With an isolated root chosen, settings and stores come from that root's config and data folders,
// and the files planted in the examples folder must leave no trace.
TEST(AppBoot, IsolatedSessionStaysInsideItsRoot) {
  BootTree tree;
  const fs::path root = tree.root() / "isolated";
  // If these examples were read, projects would be 2 and project_entries would not be empty.
  write_file(tree.examples() / "projects.toml", kTwoProjects);
  write_file(tree.examples() / "profiles.toml", kProfileWithWarning);
  write_file(tree.examples() / "providers.toml", kProviders);
  const auto run = tree.boot(tree.environment(), [&] {
    // Throwing keeps the run from going on to boot with the ordinary folders when the root is
    // refused.
    if (!select_isolated_root(root.string())) throw std::runtime_error("isolated root refused");
    // Automatic updates are asked for here and still expected to be off in the result, so the
    // isolated session overrides the setting.
    write_file(root / "config" / "config.toml", "[update]\nautomatic = true\n");
    write_file(root / "config" / "profiles.toml", "[[[ not toml");
    write_file(root / "config" / "providers.toml", kProviders);
    write_file(root / "data" / "recent_sessions.json", kRecentLaunches);
    write_file(root / "data" / "scheduled_inputs.json", kSendingInput);
  });
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  const auto data = [&](std::string_view name) { return (root / "data" / name).string(); };
  // The missing projects file leaves projects, project_catalog_path and project_entries at their
  // defaults.
  EXPECT_EQ(run.result, default_description([&](auto& f) {
              f["mru_store"] = data("mru.txt");
              f["recent_launch_store"] = data("recent_sessions.json");
              f["recent_location_store"] = data("recent_locations.json");
              f["scheduled_input_store"] = data("scheduled_inputs.json");
              f["recent_live_share_store"] = data("recent_live_shares.json");
              // The one store among these that lies in the config folder; the others are under
              // data.
              f["launch_config_store"] = (root / "config" / "launch_config.json").string();
              f["testloop_hint_store"] = data("testloop_hints.json");
              f["hidden_prompt_store"] = data("hidden_common_prompts.json");
              f["session_state_store"] = data("sessions");
              f["profiles"] = "0 warnings 1";  // the warnings of the unusable file are kept
              f["providers"] = "2";
              // A new, empty in-memory store: no provider has a key.
              f["provider_rows"] = "openrouter:false:false:false,local:false:false:false";
              f["scheduled_inputs"] = "1";
              // With no project catalog, Tools cannot be given an identifier and stays filed under
              // its name, where the normal session has p-2. p-1 appears because its launches carry
              // the identifier themselves.
              f["last_agent_by_project"] = "Loose:1,Tools:2,p-1:1";
              f["auto_update"] = "false";
            }));
  // The examples folder of the current directory is never looked at.
  EXPECT_EQ(boot_lines(run.standard_error),
            "[velbrin] failed to parse " + (root / "config" / "profiles.toml").string() +
                ": toml parse failed: Error while parsing key: expected bare key starting character or "
                "string delimiter, saw '[' at line 1 column 3\n"
                "[velbrin] profiles.toml could not be loaded; sidebar will fall back to bare shell\n"
                "[velbrin] no projects.toml found; project view will be empty\n"
                "[velbrin] loaded 2 provider(s) from " +
                (root / "config" / "providers.toml").string() + "\n[velbrin] raster_scale=1 ...\n");
  // Recent launches are not repaired; restart settling still applies and is saved.
  EXPECT_EQ(test_support::read_whole_file(root / "data" / "recent_sessions.json"), kRecentLaunches);
  // Read back from disk: the state was changed from Sending and saved, although the launches
  // beside it were left byte for byte as they were.
  EXPECT_EQ(stores::load_scheduled_inputs(root / "data" / "scheduled_inputs.json")[0].state,
            stores::ScheduledInputState::NeedsAttention);
}

}  // namespace
}  // namespace velbrin::app_boot
