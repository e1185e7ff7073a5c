#pragma once

// The location picker's folder browser: starting listings, applying their results and deciding
// when the listed folder may be started in.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalog_state/state.h"
#include "project_catalog/location_picker/messages.h"
#include "runtime/app_message.h"
#include "runtime/task.h"
#include "sftp_browse/sftp_session.h"

namespace velbrin::project_catalog {

// The error texts of an SSH listing whose server asked for credentials or refused them.
inline constexpr std::string_view kAuthRequired = "AuthRequired";
inline constexpr std::string_view kAuthFailed = "AuthFailed";

// Lists one folder on the blocking pool and answers with the serial; a failed job is the
// listing's error.
runtime::Task picker_listing_task(std::function<runtime::Outcome<catalog_state::PickerFolderListing>()> list,
                                  std::uint64_t serial);

// The next listing serial of this app; never 0.
std::uint64_t take_listing_serial(catalog_state::ProjectCatalogState& catalog);

// The SSH host the picker lists: the typed destination (the default port when blank or not a
// 16-bit number) or the chosen alias as configured; none without an alias in the list.
std::optional<sftp_browse::SshBrowseTarget> picker_ssh_target(const catalog_state::LocationPicker& picker);

// The listing of the path for the picker's place, answering with the serial; empty while the
// place is incomplete (no distribution or alias chosen).
runtime::Task start_picker_folder_listing(const catalog_state::LocationPicker& picker, std::string path,
                                          std::uint64_t serial);

// Shows the folder as loading and lists it under a new serial.
runtime::Task browse_picker_folder(catalog_state::ProjectCatalogState& catalog, std::string folder);

// Enters the folder browser at the place's home folder and lists it.
runtime::Task browse_from_home(catalog_state::ProjectCatalogState& catalog);

// Back to the target step: the password is wiped and a listing in flight goes stale.
void leave_folder_browser(catalog_state::ProjectCatalogState& catalog);

// The typed path replaces the path; a local one that is not blank is listed at once.
runtime::Task change_picker_path(catalog_state::ProjectCatalogState& catalog, std::string text);

// Lists the path as it stands.
runtime::Task open_typed_path(catalog_state::ProjectCatalogState& catalog);

// Lists the named subfolder of the shown folder, or its parent for "..".
runtime::Task open_folder_entry(catalog_state::ProjectCatalogState& catalog, const std::string& name);

// Applies the result while it answers the listing the picker waits for; anything else is dropped.
void apply_picker_listing(catalog_state::ProjectCatalogState& catalog, FolderListingLoaded loaded);

// Start is offered only for a listed folder that the path still names exactly.
bool location_picker_can_start(const catalog_state::LocationPicker& picker);

}  // namespace velbrin::project_catalog
