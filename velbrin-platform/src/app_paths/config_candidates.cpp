#include "app_paths/config_candidates.h"

namespace velbrin {
namespace fs = std::filesystem;

std::vector<fs::path> config_file_candidates(const AppPaths& paths,
                                             const std::optional<fs::path>& working_folder,
                                             std::string_view name) {
  std::vector<fs::path> candidates;
  if (paths.config_dir) candidates.push_back(*paths.config_dir / name);
  if (!paths.is_isolated() && working_folder) candidates.push_back(*working_folder / "examples" / name);
  return candidates;
}

std::vector<fs::path> config_file_candidates(std::string_view name) {
  ensure_app_paths();
  const AppPaths& paths = app_paths();
  std::optional<fs::path> working_folder;
  if (!paths.is_isolated()) {
    std::error_code error;
    fs::path current = fs::current_path(error);
    if (!error) working_folder = std::move(current);
  }
  return config_file_candidates(paths, working_folder, name);
}

}  // namespace velbrin
