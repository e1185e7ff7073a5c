/*
 * Compares the typed path as it stands with the listed folder; trimming serves only to refuse
 * blank text, so added spaces block the start.
 */
#include "project_view/location_picker.h"

#include "base/unicode_text.h"

namespace velbrin::project_view {

bool location_picker_can_start(bool browsing_folders, bool listing_idle, std::string_view path_text,
                               const std::optional<std::string>& listed_folder) {
  return browsing_folders && listing_idle && !trim_unicode_white_space(path_text).empty() && listed_folder &&
         *listed_folder == path_text;
}

}  // namespace velbrin::project_view
