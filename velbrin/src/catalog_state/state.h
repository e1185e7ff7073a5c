#pragma once

// The project catalog's slice of the application state: the catalog with its index and file,
// the Projects dialogs, the location picker and the recent locations it offers.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalog_state/dialog_state.h"
#include "catalog_state/picker_listing.h"
#include "projects/catalog.h"
#include "relay/secure_memory.h"
#include "session/agent_kind.h"
#include "stores/recent_locations.h"

namespace velbrin::catalog_state {

enum class LocationTargetKind : std::uint8_t { Local = 0, Wsl = 1, Ssh = 2 };

// Where the picker's folder listing stands; the failure text sits in `failure`.
enum class PickerStatus : std::uint8_t { Ready, Loading, Failed, AuthNeeded };

struct LocationPicker {
  LocationTargetKind target = LocationTargetKind::Local;
  bool browsing = false;  // a remote target's folder browser is shown
  std::string path;       // the folder as typed or as listed
  session::AgentKind launch_agent = session::AgentKind::ClaudeCode;
  std::vector<std::string> wsl_distributions;
  std::optional<std::size_t> wsl_selection;
  std::vector<SshAlias> ssh_aliases;
  std::optional<std::size_t> ssh_alias_selection;
  // A typed destination was parsed into the host, user and port fields; else an alias is used.
  bool custom_destination = false;
  std::string ssh_host;
  std::string ssh_user;
  std::string ssh_port;                // as typed
  std::optional<std::string> failure;  // why the chosen place cannot be used
  // The subfolder names of the last listing, and where those that are folder links point.
  std::vector<std::string> entries;
  std::map<std::string, std::string> entry_links;
  bool show_hidden = false;
  // The target step's lists have arrived (possibly empty).
  bool wsl_distributions_loaded = false;
  bool ssh_aliases_loaded = false;
  PickerStatus status = PickerStatus::Ready;
  std::uint64_t listing_serial = 0;  // the listing whose result is awaited; 0 is never taken
  // Cleared when a listing starts: the folder last listed, and the path when that listing named
  // the folder itself (starting is offered only while the path still says that folder).
  std::optional<std::string> last_listed;
  std::optional<std::string> listed_path;
  // The typed last component of a listing that named no folder; it filters the shown entries.
  std::optional<std::string> unmatched;
  // The SSH destination as typed (it also filters the aliases) and why it does not parse.
  std::string ssh_destination;
  std::optional<std::string> destination_error;
  // Used only for this picker's listings; wiped when it is let go.
  relay::SecretText ssh_password;
};

struct ProjectCatalogState {
  // Filled by application boot: the catalog and its file (none without its folder).
  projects::ProjectCatalog project_catalog;
  std::optional<std::filesystem::path> project_catalog_path;
  // The catalog's index (each project with its resolved target), kept beside the catalog.
  std::vector<projects::CatalogProjectEntry> project_entries;
  // Why projects.toml could not be read at boot, shown in the Projects panel until a save
  // replaces the catalog: an empty list alone would say the user's projects are gone.
  std::optional<std::string> catalog_problem;
  ProjectDialogs project_dialogs;
  std::optional<LocationPicker> location_picker;
  std::uint64_t picker_listing_counter = 0;  // the last listing serial taken
  // Filled by application boot: the recent locations' store (none without its folder) and records.
  std::optional<std::filesystem::path> recent_location_store;
  std::vector<stores::RecentLocation> recent_locations;
};

}  // namespace velbrin::catalog_state
