/*
 * Builds a new location picker, chooses where it starts and which agent it proposes, and returns
 * the tasks that fill its first step. open_location_picker puts the picker into the catalog and
 * hands back a job for the SSH aliases or WSL distributions, or a folder listing for the local
 * machine. The jobs answer with messages, and set_wsl_distributions stores the WSL answer in
 * whatever picker is open by then. A local picker skips the target step and starts in the folder
 * browser.
 */
#include "project_catalog/location_picker/open.h"

#include <algorithm>
#include <system_error>

#include "agent_state/last_agent.h"
#include "agents/launcher/labels.h"
#include "app_paths/app_paths.h"
#include "os/command_runner.h"
#include "project_catalog/location_picker/listing.h"
#include "project_catalog/location_picker/messages.h"
#include "remote_browse/wsl_distros.h"
#include "ssh_config/ssh_config_aliases.h"
#include "stores/recent_sessions.h"

namespace velbrin::project_catalog {
namespace {

// The error_code overload makes a missing or unreadable path count as no folder instead of
// throwing.
bool is_folder(const std::filesystem::path& path) {
  std::error_code ignored;
  return !path.empty() && std::filesystem::is_directory(path, ignored);
}

catalog_state::LocationTargetKind target_of_byte(std::uint8_t kind) {
  if (kind == 1) return catalog_state::LocationTargetKind::Wsl;
  if (kind == 2) return catalog_state::LocationTargetKind::Ssh;
  return catalog_state::LocationTargetKind::Local;
}

// Takes the first local entry without checking that it still exists. When that folder is gone,
// picker_start_folder falls back to the home folder, not to an older local entry.
std::optional<std::filesystem::path> recent_local_folder(const catalog_state::ProjectCatalogState& catalog) {
  for (const stores::RecentLocation& recent : catalog.recent_locations)
    if (std::holds_alternative<projects::target::Local>(recent.target)) return recent.path;
  return std::nullopt;
}

// Reading the config is left to a job. The second argument is an empty list, which set_ssh_aliases
// also accepts as loaded.
runtime::Task ssh_alias_job() {
  return runtime::job_task(
      [] { return runtime::AppMessage(SshAliasesLoaded{ssh_config::read_ssh_config_aliases()}); },
      runtime::AppMessage(SshAliasesLoaded{}));
}

runtime::Task wsl_distribution_job() {
  return runtime::job_task(
      [] {
        os::SystemCommandRunner runner;
        return runtime::AppMessage(WslDistributionsLoaded{remote_browse::list_wsl_distros(runner)});
      },
      runtime::AppMessage(WslDistributionsLoaded{}));
}

runtime::Task focus(const char* field) { return runtime::action_task(runtime::FocusTextInput{field, ""}); }

}  // namespace

std::filesystem::path picker_start_folder(const std::optional<std::filesystem::path>& given) {
  if (given && is_folder(*given)) return *given;
  if (const std::optional<std::string> home = user_folder_environment().home; home && is_folder(*home))
    return *home;
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  if (!error && is_folder(current)) return current;
  return ".";
}

session::AgentKind default_launch_agent(const catalog_state::ProjectCatalogState& catalog,
                                        const agent_state::AgentsState& agents) {
  // A recent location of any target kind decides, and the launch store is then not read.
  if (!catalog.recent_locations.empty())
    return agent_state::launched_agent_kind(catalog.recent_locations.front().agent);
  const std::vector<stores::RecentLaunch> launches = stores::load_recent_launches(agents.recent_launch_store);
  if (!launches.empty()) return agent_state::launched_agent_kind(launches.front().agent);
  return session::AgentKind::ClaudeCode;
}

runtime::Task open_location_picker(catalog_state::ProjectCatalogState& catalog,
                                   const agent_state::AgentsState& agents, std::uint8_t target_kind) {
  catalog_state::LocationPicker picker;
  picker.target = target_of_byte(target_kind);
  picker.launch_agent = default_launch_agent(catalog, agents);
  runtime::Task task;
  switch (picker.target) {
    case catalog_state::LocationTargetKind::Ssh:
      task = runtime::batch_two_tasks(ssh_alias_job(), focus(kPickerSshDestinationField));
      break;
    case catalog_state::LocationTargetKind::Wsl:
      task = wsl_distribution_job();
      break;
    case catalog_state::LocationTargetKind::Local:
      picker.browsing = true;
      break;
  }
  // The picker must be in the catalog before browse_picker_folder runs, since that function works
  // on the catalog's picker. The local variable has been moved from, so the target is read back
  // from the catalog.
  catalog.location_picker = std::move(picker);
  if (catalog.location_picker->target == catalog_state::LocationTargetKind::Local)
    task = runtime::batch_two_tasks(
        browse_picker_folder(catalog, picker_start_folder(recent_local_folder(catalog)).string()),
        focus(kPickerPathField));
  return task;
}

void set_wsl_distributions(catalog_state::ProjectCatalogState& catalog,
                           std::vector<std::string> distributions) {
  if (!catalog.location_picker) return;
  catalog_state::LocationPicker& picker = *catalog.location_picker;
  picker.wsl_distributions = std::move(distributions);
  picker.wsl_distributions_loaded = true;
  // The selection is an index: with two distributions loaded, 1 stays and 2 is reset, so later
  // lookups stay within the list.
  if (picker.wsl_selection && *picker.wsl_selection >= picker.wsl_distributions.size())
    picker.wsl_selection.reset();
}

}  // namespace velbrin::project_catalog
