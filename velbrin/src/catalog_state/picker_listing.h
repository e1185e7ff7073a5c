#pragma once

// What the location picker lists: the SSH aliases of the user's configuration and a folder's
// names.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ssh_config/ssh_config_aliases.h"

namespace velbrin::catalog_state {

// An alias of the user's SSH configuration with what the configuration gives for it.
using SshAlias = ssh_config::SshConfigAlias;

// The location picker's listing; `unmatched` is the typed last component that named no folder, and
// `links` gives, for the names that are links to folders, where each link points as it is written.
struct PickerFolderListing {
  std::string folder;
  std::optional<std::string> unmatched;
  std::vector<std::string> names;
  std::map<std::string, std::string> links;
  friend bool operator==(const PickerFolderListing&, const PickerFolderListing&) = default;
};

}  // namespace velbrin::catalog_state
