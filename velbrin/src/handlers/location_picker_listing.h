#pragma once

// The location picker's folder browser: starting listings, applying their results and deciding
// when the listed folder may be started in.

#include <cstdint>
#include <string>

#include "app/app_message.h"
#include "app/app_state.h"
#include "app/task.h"

namespace velbrin::handlers {

// The next listing serial of this app; never 0.
std::uint64_t take_listing_serial(app::App& app);

// The listing of the path for the picker's place, answering with the serial; empty for a place
// that is not listed here yet.
app::Task start_picker_folder_listing(const app::LocationPicker& picker, std::string path,
                                      std::uint64_t serial);

// Shows the folder as loading and lists it under a new serial.
app::Task browse_picker_folder(app::App& app, std::string folder);

// The typed path replaces the path; a local one that is not blank is listed at once.
app::Task change_picker_path(app::App& app, std::string text);

// Lists the path as it stands.
app::Task open_typed_path(app::App& app);

// Lists the named subfolder of the shown folder, or its parent for "..".
app::Task open_folder_entry(app::App& app, const std::string& name);

// Applies the result while it answers the listing the picker waits for; anything else is dropped.
void apply_picker_listing(app::App& app, app::FolderListingLoaded loaded);

// Start is offered only for a listed folder that the path still names exactly.
bool location_picker_can_start(const app::LocationPicker& picker);

}  // namespace velbrin::handlers
