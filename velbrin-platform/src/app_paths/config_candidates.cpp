#include "app_paths/config_candidates.h"

namespace velbrin {
namespace fs = std::filesystem;

std::vector<fs::path> config_file_candidates(const AppPaths& paths, std::string_view name) {
  std::vector<fs::path> candidates;
  if (paths.config_dir) candidates.push_back(*paths.config_dir / name);
  return candidates;
}

std::vector<fs::path> config_file_candidates(std::string_view name) {
  ensure_app_paths();
  return config_file_candidates(app_paths(), name);
}

}  // namespace velbrin
