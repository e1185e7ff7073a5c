/*
 * Works out the staging path on each call, without creating the folder here.
 */
#include "panes/staging_folder.h"

#include "app_paths/app_paths.h"

namespace velbrin::panes {

std::filesystem::path user_staging_folder() {
  if (const auto& data = app_paths().data_dir) return *data;
  return std::filesystem::temp_directory_path() / "velbrin";
}

}  // namespace velbrin::panes
