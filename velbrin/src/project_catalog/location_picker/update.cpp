#include "app/family_updates.h"

#include <optional>
#include <utility>

#include "base/overloaded.h"
#include "project_catalog/chained_messages.h"
#include "project_catalog/location_picker/choices.h"
#include "project_catalog/location_picker/finish.h"
#include "project_catalog/location_picker/listing.h"
#include "project_catalog/location_picker/open.h"
#include "project_catalog/location_picker/ssh_step.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<LocationPickerMessages>& message) {
  App& app = scope.app;
  return message.visit(Overloaded{
      [&](OpenLocalLocationPicker&) { return scope.chain(OpenLocationPicker{kLocalLocationTarget}); },
      [&](OpenLocationPicker& open) { return handlers::open_location_picker(app, open.target_kind); },
      [&](CloseLocationPicker&) {
        app.location_picker.reset();
        return Task{};
      },
      [&](LocationPickerEscape&) {
        std::optional<AppMessage> next = handlers::location_picker_escape(app);
        return next ? scope.chain(std::move(*next)) : Task{};
      },
      [&](LocationPickerBack&) {
        handlers::PickerBack back = handlers::location_picker_back(app);
        return back.chained ? scope.chain(std::move(*back.chained)) : std::move(back.task);
      },
      [&](SelectWslDistribution& chosen) {
        handlers::select_wsl_distribution(app, chosen.distribution);
        return Task{};
      },
      [&](SshDestinationChanged& changed) {
        return handlers::change_ssh_destination(app, std::move(changed.text));
      },
      [&](MoveSshAliasSelection& move) { return handlers::move_ssh_alias_selection(app, move.down); },
      [&](ConnectSshDestination&) { return handlers::connect_ssh_destination(app); },
      [&](PickSshAlias& picked) { return handlers::pick_ssh_alias(app, picked.alias); },
      [&](SshFieldChanged& changed) {
        handlers::change_ssh_field(app, changed.text, changed.field);
        return Task{};
      },
      [&](StartRemoteBrowsing&) { return handlers::browse_from_home(app); },
      [&](PickerPathChanged& changed) { return handlers::change_picker_path(app, std::move(changed.text)); },
      [&](OpenTypedPath&) { return handlers::open_typed_path(app); },
      [&](OpenFolderEntry& entry) { return handlers::open_folder_entry(app, entry.name); },
      [&](FolderListingLoaded& loaded) {
        handlers::apply_picker_listing(app, std::move(loaded));
        return Task{};
      },
      [&](ToggleHiddenFolders&) {
        handlers::toggle_hidden_folders(app);
        return Task{};
      },
      [&](SetLaunchAgent& chosen) {
        handlers::set_launch_agent(app, chosen.agent);
        return Task{};
      },
      [&](StartAtLocation&) {
        std::optional<AppMessage> launch = handlers::finish_location_picker(app);
        return launch ? scope.chain(std::move(*launch)) : Task{};
      },
      [&](SshAliasesLoaded& loaded) { return handlers::set_ssh_aliases(app, std::move(loaded.aliases)); },
      [&](WslDistributionsLoaded& loaded) {
        handlers::set_wsl_distributions(app, std::move(loaded.distributions));
        return Task{};
      },
  });
}

}  // namespace velbrin::app
