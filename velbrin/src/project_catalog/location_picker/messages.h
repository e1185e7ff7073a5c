/*
 * Defines the events the location picker reacts to as small value types, each with a fixed number
 * and field-by-field equality. User input becomes messages such as SshDestinationChanged and
 * PickSshAlias, while background jobs answer with FolderListingLoaded, SshAliasesLoaded or
 * WslDistributionsLoaded. LocationPickerMessages gathers the types in one list whose order follows
 * the numbers, 260 to 280 without a gap. A message carries just the new value; the state it
 * applies to stays in the catalog's LocationPicker.
 */
#pragma once

// The location picker: local folders, SSH destinations and WSL distributions. Each variant keeps
// its catalogue number (message_catalogue.h).

#include "catalog_state/picker_listing.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::project_catalog {

struct OpenLocalLocationPicker {
  static constexpr std::uint16_t kNumber = 260;
  friend bool operator==(const OpenLocalLocationPicker&, const OpenLocalLocationPicker&) = default;
};
// target_kind is a plain byte: 1 opens the WSL step, 2 the SSH step, and 0 or any other value
// lands on local folders, so an unknown byte still opens a picker.
struct OpenLocationPicker {
  static constexpr std::uint16_t kNumber = 261;
  std::uint8_t target_kind = 0;
  friend bool operator==(const OpenLocationPicker&, const OpenLocationPicker&) = default;
};
struct CloseLocationPicker {
  static constexpr std::uint16_t kNumber = 262;
  friend bool operator==(const CloseLocationPicker&, const CloseLocationPicker&) = default;
};
struct LocationPickerEscape {
  static constexpr std::uint16_t kNumber = 263;
  friend bool operator==(const LocationPickerEscape&, const LocationPickerEscape&) = default;
};
struct LocationPickerBack {
  static constexpr std::uint16_t kNumber = 264;
  friend bool operator==(const LocationPickerBack&, const LocationPickerBack&) = default;
};
struct SelectWslDistribution {
  static constexpr std::uint16_t kNumber = 265;
  std::string distribution;
  friend bool operator==(const SelectWslDistribution&, const SelectWslDistribution&) = default;
};
// Carries the whole content of the destination field after an edit, not the difference, because
// the filter and the parser start over from the full text.
struct SshDestinationChanged {
  static constexpr std::uint16_t kNumber = 266;
  std::string text;
  friend bool operator==(const SshDestinationChanged&, const SshDestinationChanged&) = default;
};
// False means up. The message names a direction, not a row, because the row depends on the filter
// at the moment it is handled.
struct MoveSshAliasSelection {
  static constexpr std::uint16_t kNumber = 267;
  bool down = false;
  friend bool operator==(const MoveSshAliasSelection&, const MoveSshAliasSelection&) = default;
};
struct ConnectSshDestination {
  static constexpr std::uint16_t kNumber = 268;
  friend bool operator==(const ConnectSshDestination&, const ConnectSshDestination&) = default;
};
// Names the alias instead of giving its index, so a row drawn before the alias list was replaced
// cannot point at a different position; a name no longer found does nothing.
struct PickSshAlias {
  static constexpr std::uint16_t kNumber = 269;
  std::string alias;
  friend bool operator==(const PickSshAlias&, const PickSshAlias&) = default;
};
// The field byte selects what the text replaces: 0 host, 1 user, 2 port, 3 password. With 3 the
// message holds the password itself, so change_ssh_field takes the text by reference and wipes it.
struct SshFieldChanged {
  static constexpr std::uint16_t kNumber = 270;
  std::string text;
  std::uint8_t field = 0;
  friend bool operator==(const SshFieldChanged&, const SshFieldChanged&) = default;
};
struct StartRemoteBrowsing {
  static constexpr std::uint16_t kNumber = 271;
  friend bool operator==(const StartRemoteBrowsing&, const StartRemoteBrowsing&) = default;
};
struct PickerPathChanged {
  static constexpr std::uint16_t kNumber = 272;
  std::string text;
  friend bool operator==(const PickerPathChanged&, const PickerPathChanged&) = default;
};
struct OpenTypedPath {
  static constexpr std::uint16_t kNumber = 273;
  friend bool operator==(const OpenTypedPath&, const OpenTypedPath&) = default;
};
struct OpenFolderEntry {
  static constexpr std::uint16_t kNumber = 274;
  std::string name;
  friend bool operator==(const OpenFolderEntry&, const OpenFolderEntry&) = default;
};
// The serial ties the answer to the request that started it: while listing 8 is awaited, an answer
// to 7 is dropped. The default 0 matches no request, as take_listing_serial hands out no 0.
struct FolderListingLoaded {
  static constexpr std::uint16_t kNumber = 275;
  runtime::Outcome<catalog_state::PickerFolderListing> result;
  std::uint64_t serial = 0;
  friend bool operator==(const FolderListingLoaded&, const FolderListingLoaded&) = default;
};
struct ToggleHiddenFolders {
  static constexpr std::uint16_t kNumber = 276;
  friend bool operator==(const ToggleHiddenFolders&, const ToggleHiddenFolders&) = default;
};
struct SetLaunchAgent {
  static constexpr std::uint16_t kNumber = 277;
  std::uint8_t agent = 0;
  friend bool operator==(const SetLaunchAgent&, const SetLaunchAgent&) = default;
};
struct StartAtLocation {
  static constexpr std::uint16_t kNumber = 278;
  friend bool operator==(const StartAtLocation&, const StartAtLocation&) = default;
};
struct SshAliasesLoaded {
  static constexpr std::uint16_t kNumber = 279;
  std::vector<catalog_state::SshAlias> aliases;
  friend bool operator==(const SshAliasesLoaded&, const SshAliasesLoaded&) = default;
};
struct WslDistributionsLoaded {
  static constexpr std::uint16_t kNumber = 280;
  std::vector<std::string> distributions;
  friend bool operator==(const WslDistributionsLoaded&, const WslDistributionsLoaded&) = default;
};

// The family's variants, in catalogue order.
using LocationPickerMessages =
    runtime::MessageTypeList<OpenLocalLocationPicker, OpenLocationPicker, CloseLocationPicker,
                             LocationPickerEscape, LocationPickerBack, SelectWslDistribution,
                             SshDestinationChanged, MoveSshAliasSelection, ConnectSshDestination,
                             PickSshAlias, SshFieldChanged, StartRemoteBrowsing, PickerPathChanged,
                             OpenTypedPath, OpenFolderEntry, FolderListingLoaded, ToggleHiddenFolders,
                             SetLaunchAgent, StartAtLocation, SshAliasesLoaded, WslDistributionsLoaded>;

}  // namespace velbrin::project_catalog
