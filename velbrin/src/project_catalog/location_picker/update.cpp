/*
 * Routes one location picker message to the function that carries it out and turns the outcome
 * into the task the caller expects. The work is done by the picker's own functions on the catalog
 * passed in, and nothing is kept here between messages. Handlers that only change state answer
 * with an empty task. Where the outcome is itself a message, it goes through context.chain and is
 * handled at once, within the same call.
 */
#include "project_catalog/location_picker/update.h"

#include <optional>
#include <utility>

#include "agent_state/launch_records.h"
#include "base/overloaded.h"
#include "project_catalog/chained_messages.h"
#include "project_catalog/location_picker/choices.h"
#include "project_catalog/location_picker/finish.h"
#include "project_catalog/location_picker/listing.h"
#include "project_catalog/location_picker/open.h"
#include "project_catalog/location_picker/ssh_step.h"

namespace velbrin::project_catalog {

runtime::Task update_location_picker(catalog_state::ProjectCatalogState& catalog,
                                     const agent_state::AgentsState& agents,
                                     runtime::FamilyMessage<LocationPickerMessages>& message,
                                     const LocationPickerContext& context) {
  // The handlers take the message by non-const reference so that typed text and loaded lists can
  // be moved out of it. Treat the message as spent once this returns.
  return message.visit(Overloaded{
      [&](OpenLocalLocationPicker&) {
        // Only supplies the fixed local target. Going round through OpenLocationPicker means the
        // launcher is closed on this path too.
        return context.chain(OpenLocationPicker{agent_state::kLocalLocationTarget});
      },
      [&](OpenLocationPicker& open) {
        // Must come before the picker opens, so that the launcher's input claims have ended by
        // then.
        context.close_launcher();
        return open_location_picker(catalog, agents, open.target_kind);
      },
      [&](CloseLocationPicker&) {
        catalog.location_picker.reset();
        return runtime::Task{};
      },
      [&](LocationPickerEscape&) {
        std::optional<runtime::AppMessage> next = location_picker_escape(catalog);
        return next ? context.chain(std::move(*next)) : runtime::Task{};
      },
      [&](LocationPickerBack&) {
        // Going back gives either a message to chain or a task to run. A chained message wins, and
        // back.task is then dropped.
        PickerBack back = location_picker_back(catalog);
        return back.chained ? context.chain(std::move(*back.chained)) : std::move(back.task);
      },
      [&](SelectWslDistribution& chosen) {
        select_wsl_distribution(catalog, chosen.distribution);
        return runtime::Task{};
      },
      [&](SshDestinationChanged& changed) {
        return change_ssh_destination(catalog, std::move(changed.text));
      },
      [&](MoveSshAliasSelection& move) { return move_ssh_alias_selection(catalog, move.down); },
      [&](ConnectSshDestination&) { return connect_ssh_destination(catalog); },
      [&](PickSshAlias& picked) { return pick_ssh_alias(catalog, picked.alias); },
      [&](SshFieldChanged& changed) {
        change_ssh_field(catalog, changed.text, changed.field);
        return runtime::Task{};
      },
      [&](StartRemoteBrowsing&) { return browse_from_home(catalog); },
      [&](PickerPathChanged& changed) { return change_picker_path(catalog, std::move(changed.text)); },
      [&](OpenTypedPath&) { return open_typed_path(catalog); },
      [&](OpenFolderEntry& entry) { return open_folder_entry(catalog, entry.name); },
      [&](FolderListingLoaded& loaded) {
        apply_picker_listing(catalog, std::move(loaded));
        return runtime::Task{};
      },
      [&](ToggleHiddenFolders&) {
        toggle_hidden_folders(catalog);
        return runtime::Task{};
      },
      [&](SetLaunchAgent& chosen) {
        set_launch_agent(catalog, chosen.agent);
        return runtime::Task{};
      },
      [&](StartAtLocation&) {
        // May give no launch message, in which case the start ends here with an empty task.
        std::optional<runtime::AppMessage> launch = finish_location_picker(catalog);
        return launch ? context.chain(std::move(*launch)) : runtime::Task{};
      },
      [&](SshAliasesLoaded& loaded) { return set_ssh_aliases(catalog, std::move(loaded.aliases)); },
      [&](WslDistributionsLoaded& loaded) {
        set_wsl_distributions(catalog, std::move(loaded.distributions));
        return runtime::Task{};
      },
  });
}

}  // namespace velbrin::project_catalog
