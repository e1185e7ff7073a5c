/*
 * Opening shows the chooser at once with an empty list and returns a job that looks up the
 * distributions; take_chooser_distributions later fills in the names and ends the loading state.
 */
#include "project_catalog/add_project_chooser.h"

#include "os/command_runner.h"
#include "project_catalog/messages.h"
#include "remote_browse/wsl_distros.h"

namespace velbrin::project_catalog {

runtime::Task open_add_project_chooser(catalog_state::ProjectCatalogState& catalog) {
  catalog_state::ProjectDialogs& dialogs = catalog.project_dialogs;
  dialogs.ssh_host_editor.reset();
  dialogs.project_editor.reset();
  dialogs.add_project_chooser.emplace();
  dialogs.add_project_chooser_loading = true;
  return runtime::job_task(
      [] {
        // The runner lives inside the job, which captures nothing and so holds no reference to the
        // catalog while it blocks.
        os::SystemCommandRunner runner;
        return runtime::AppMessage(ChooserDistributionsLoaded{remote_browse::list_wsl_distros(runner)});
      },
      runtime::AppMessage(ChooserDistributionsLoaded{}));
}

void take_chooser_distributions(catalog_state::ProjectCatalogState& catalog, std::vector<std::string> names) {
  catalog_state::ProjectDialogs& dialogs = catalog.project_dialogs;
  // Assigning through the empty optional of a closed chooser would be undefined behaviour.
  if (!dialogs.add_project_chooser) return;
  *dialogs.add_project_chooser = std::move(names);
  dialogs.add_project_chooser_loading = false;
}

}  // namespace velbrin::project_catalog
