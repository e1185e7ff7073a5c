// Whole boots in a forked copy of the test process, each with its own HOME/XDG tree and current
// folder, checked field by field and line by line on standard error.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

#include "../support/forked_run.h"
#include "app_boot/app_boot.h"
#include "app_paths/app_paths.h"
#include "testing/temp_folder.h"
#include "theme/builtin_themes.h"
#include "ui_text/interface_language.h"

namespace velbrin::app_boot {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string shown(const std::optional<fs::path>& path) { return path ? path->string() : "none"; }

// The prefixes keep an accepted address and an error message apart, so neither can pass for the
// other in the compared text.
std::string shown(const std::optional<app::RelayUrl>& relay) {
  if (!relay) return "none";
  if (const auto* url = std::get_if<relay::BrokerUrl>(&*relay)) return "url " + url->text;
  return "error " + std::get<std::string>(*relay);
}

// The fields boot fills, one per line, in a fixed order.
std::string describe(const app::App& app) {
  std::string text;
  // Values go through fmt, so a bool becomes true or false and a whole float loses its fraction: a
  // scale of 1.0 is written as 1. The expected table is spelled the same way.
  const auto line = [&](std::string_view name, const auto& value) {
    text += fmt::format("{}={}\n", name, value);
  };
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
  // Sorting makes the line independent of the order in which the map hands out its entries.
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
  // The language is read from process-wide state and not from the App, so this must run in the
  // process that booted.
  line("language", settings::language_code(ui_text::active_interface_language()));
  line("relay_url", shown(app.relay_url));
  // The action must have an entry, since at() throws without one. An entry that holds no shortcut
  // means the action is disabled.
  const auto& new_tab = app.keybindings.at(shortcuts::KeyAction::new_tab);
  line("new_tab", new_tab ? shortcuts::shortcut_display_text(*new_tab) : "disabled");
  line("font", fmt::format("{} {}", app.terminal_font.family, app.terminal_font.size));
  line("theme", app.theme == theme::default_theme_colors() ? "default" : "configured");
  line("update_state", app.update_state == app::UpdateState::Idle ? "Idle" : "Unavailable");
  // Adds three facts into one number, so 0 proves that no window, main window or last focused
  // window is set. One window that is all three would count as 3.
  line("windows", app.window_states.size() + (app.main_window ? 1 : 0) + (app.last_focused_window ? 1 : 0));
  line("scale_factor", app.scale_factor);
  // The order matters: font_raster is tested before it is dereferenced, and its resolver before
  // the sizes are looked at.
  const bool raster_ready = app.font_raster && app.font_raster->resolver && app.cell_size.width > 0 &&
                            app.cell_size.height > 0 && app.font_raster->atlas.width() == 1024;
  line("raster", raster_ready ? "ready" : "missing");
  line("shortcut_labels", app.shortcut_labels == app::ShortcutLabels{} ? "default" : "changed");
  return text;
}

// Boot's own lines: the font lines of the renderer are left out and the raster report, whose
// numbers depend on the installed fonts, is shown by its start only.
std::string boot_lines(const std::string& standard_error) {
  std::string kept;
  std::size_t start = 0;
  while (start < standard_error.size()) {
    // A last line without a line end gives npos: substr then takes the rest and start moves to the
    // end, which stops the loop. For "a\nb" the lines are "a" and "b", and the result is "a\nb\n".
    const std::size_t end = standard_error.find('\n', start);
    const std::string line = standard_error.substr(start, end - start);
    start = end == std::string::npos ? standard_error.size() : end + 1;
    if (line.starts_with("[velbrin-render] ")) continue;
    // The start includes the scale, so a report with another scale is kept in full and fails the
    // comparison.
    kept +=
        line.starts_with("[velbrin] raster_scale=1 ") ? std::string("[velbrin] raster_scale=1 ...") : line;
    kept += "\n";
  }
  return kept;
}

// A HOME/XDG tree and a current folder under one temporary folder.
class BootTree {
 public:
  // The folder has to exist before boot() hands it to the child as its current folder. temp_ is
  // already built when this body runs, although it is declared last.
  BootTree() { fs::create_directories(cwd()); }
  fs::path root() const { return temp_.path(); }
  fs::path cwd() const { return temp_.path() / "cwd"; }
  fs::path config() const { return temp_.path() / "xdg" / "velbrin"; }
  fs::path examples() const { return cwd() / "examples"; }

  // Returned by value, so a test can change its own copy. The debug variables are set to empty so
  // that values from the shell running the tests do not carry over.
  std::map<std::string, std::string> environment() const {
    return {{"HOME", (temp_.path() / "home").string()},
            {"XDG_CONFIG_HOME", (temp_.path() / "xdg").string()},
            {"XDG_CACHE_HOME", (temp_.path() / "cache").string()},
            {"VELBRIN_DEBUG", ""},
            {"ZAVIK_DEBUG", ""}};
  }

  // The before step runs in the child just ahead of the boot, so what it changes in process state
  // does not touch the other tests. The App itself cannot cross back, which is why the child
  // returns its description.
  test_support::ForkedRun boot(
      const std::map<std::string, std::string>& environment,
      const std::function<void()>& before = [] {}) const {
    return test_support::run_forked(temp_.path(), environment, cwd(), [&] {
      before();
      return describe(app_boot());
    });
  }

 private:
  testing_support::TempFolder temp_;
};

// Builds the text describe() gives for an App booted with nothing configured, then lets the caller
// replace single values by name. Names and their order must match describe() line for line,
// because the two texts are compared whole.
std::string default_description(const std::function<void(std::map<std::string, std::string>&)>& change) {
  std::map<std::string, std::string> fields;
  // The map sorts its names, so the order of the table is kept separately for writing the text.
  std::vector<std::string> order;
  for (const auto& line : std::vector<std::pair<std::string, std::string>>{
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
    order.push_back(line.first);
    fields[line.first] = line.second;
  }
  // Runs after the defaults are in place, so its values win. It can alter the listed names, but a
  // new name would not appear, because the output follows the fixed order.
  change(fields);
  std::string text;
  for (const auto& name : order) text += name + "=" + fields[name] + "\n";
  return text;
}

TEST(AppBoot, WithoutAnyFolderTheAppIsStillComplete) {
  BootTree tree;
  auto environment = tree.environment();
  environment["HOME"] = "relative-home";  // a relative HOME counts as none
  // An empty value gives no folder either, so with HOME unusable too, the stores have no path and
  // show as none.
  environment["XDG_CONFIG_HOME"] = "";
  environment["XDG_CACHE_HOME"] = "";
  const auto run = tree.boot(environment);
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  // No change is passed, so this is the plain default text: a complete App with a raster that is
  // ready, even with no folder to read from.
  EXPECT_EQ(run.result, default_description([](auto&) {}));
  // The whole of boot's output is compared, so an extra warning about the unusable folders would
  // fail here.
  EXPECT_EQ(boot_lines(run.standard_error),
            "[velbrin] no projects.toml found; project view will be empty\n"
            "[velbrin] raster_scale=1 ...\n");
}

}  // namespace
}  // namespace velbrin::app_boot
