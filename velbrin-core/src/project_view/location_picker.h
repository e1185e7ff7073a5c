#pragma once

// Whether the location picker's Start button may start the agent in the typed folder: only
// while the folder browser shows, no listing is pending or failed, and the typed path is the
// folder whose listing arrived last, byte for byte.

#include <optional>
#include <string>
#include <string_view>

namespace velbrin::project_view {

bool location_picker_can_start(bool browsing_folders, bool listing_idle, std::string_view path_text,
                               const std::optional<std::string>& listed_folder);

}  // namespace velbrin::project_view
