#include "project_catalog/location_picker/update.h"

#include <optional>
#include <utility>

#include "agents/launcher/launch_records.h"
#include "base/overloaded.h"
#include "project_catalog/chained_messages.h"
#include "project_catalog/location_picker/choices.h"
#include "project_catalog/location_picker/finish.h"
#include "project_catalog/location_picker/listing.h"
#include "project_catalog/location_picker/open.h"
#include "project_catalog/location_picker/ssh_step.h"

namespace velbrin::handlers {

app::Task update_location_picker(app::ProjectCatalogState& catalog, const app::AgentsState& agents,
                                 app::FamilyMessage<app::LocationPickerMessages>& message,
                                 const LocationPickerContext& context) {
  return message.visit(Overloaded{
      [&](app::OpenLocalLocationPicker&) {
        return context.chain(app::OpenLocationPicker{app::kLocalLocationTarget});
      },
      [&](app::OpenLocationPicker& open) {
        context.close_launcher();
        return open_location_picker(catalog, agents, open.target_kind);
      },
      [&](app::CloseLocationPicker&) {
        catalog.location_picker.reset();
        return app::Task{};
      },
      [&](app::LocationPickerEscape&) {
        std::optional<app::AppMessage> next = location_picker_escape(catalog);
        return next ? context.chain(std::move(*next)) : app::Task{};
      },
      [&](app::LocationPickerBack&) {
        PickerBack back = location_picker_back(catalog);
        return back.chained ? context.chain(std::move(*back.chained)) : std::move(back.task);
      },
      [&](app::SelectWslDistribution& chosen) {
        select_wsl_distribution(catalog, chosen.distribution);
        return app::Task{};
      },
      [&](app::SshDestinationChanged& changed) {
        return change_ssh_destination(catalog, std::move(changed.text));
      },
      [&](app::MoveSshAliasSelection& move) { return move_ssh_alias_selection(catalog, move.down); },
      [&](app::ConnectSshDestination&) { return connect_ssh_destination(catalog); },
      [&](app::PickSshAlias& picked) { return pick_ssh_alias(catalog, picked.alias); },
      [&](app::SshFieldChanged& changed) {
        change_ssh_field(catalog, changed.text, changed.field);
        return app::Task{};
      },
      [&](app::StartRemoteBrowsing&) { return browse_from_home(catalog); },
      [&](app::PickerPathChanged& changed) { return change_picker_path(catalog, std::move(changed.text)); },
      [&](app::OpenTypedPath&) { return open_typed_path(catalog); },
      [&](app::OpenFolderEntry& entry) { return open_folder_entry(catalog, entry.name); },
      [&](app::FolderListingLoaded& loaded) {
        apply_picker_listing(catalog, std::move(loaded));
        return app::Task{};
      },
      [&](app::ToggleHiddenFolders&) {
        toggle_hidden_folders(catalog);
        return app::Task{};
      },
      [&](app::SetLaunchAgent& chosen) {
        set_launch_agent(catalog, chosen.agent);
        return app::Task{};
      },
      [&](app::StartAtLocation&) {
        std::optional<app::AppMessage> launch = finish_location_picker(catalog);
        return launch ? context.chain(std::move(*launch)) : app::Task{};
      },
      [&](app::SshAliasesLoaded& loaded) { return set_ssh_aliases(catalog, std::move(loaded.aliases)); },
      [&](app::WslDistributionsLoaded& loaded) {
        set_wsl_distributions(catalog, std::move(loaded.distributions));
        return app::Task{};
      },
  });
}

}  // namespace velbrin::handlers
