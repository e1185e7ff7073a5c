#pragma once

// The per-user folders: set once per process, either resolved from the user's environment
// or placed under a fresh isolated root, and read-only afterwards.

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/io_error.h"

namespace velbrin {

struct AppPaths {
  std::optional<std::filesystem::path> config_dir;
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> cache_dir;
  std::optional<std::filesystem::path> legacy_config_dir;
  std::optional<std::filesystem::path> legacy_data_dir;
  std::optional<std::filesystem::path> legacy_cache_dir;
  std::optional<std::filesystem::path> isolated_root;

  bool is_isolated() const { return isolated_root.has_value(); }
  friend bool operator==(const AppPaths&, const AppPaths&) = default;
};

inline constexpr std::string_view kAppFolderName = "velbrin";
inline constexpr std::string_view kLegacyFolderName = "zavik";

// The environment the ordinary folders come from (absent: variable unset).
struct UserFolderEnvironment {
  std::optional<std::string> home;
  std::optional<std::string> xdg_config_home;
  std::optional<std::string> xdg_cache_home;
};

UserFolderEnvironment user_folder_environment();

// The ordinary layout: config and data in the configuration base, cache in the cache base.
// Touches nothing on disk; a base that cannot be found leaves its fields absent.
AppPaths resolve_app_paths(const UserFolderEnvironment& environment);
AppPaths resolve_app_paths();

// The isolated layout for a canonical root.
AppPaths isolated_app_paths(const std::filesystem::path& root);

// Succeeds when the path and each of its ancestors is a real folder (no symbolic link).
expected<void, IoError> check_isolated_root_ancestors(const std::filesystem::path& path);

// The once-set cell behind the process-wide record. Reading a set cell takes no lock.
class AppPathsCell {
 public:
  explicit AppPathsCell(std::function<AppPaths()> resolver);
  AppPathsCell(const AppPathsCell&) = delete;
  AppPathsCell& operator=(const AppPathsCell&) = delete;

  // Resolves the ordinary folders on first use; returns the record.
  const AppPaths& ensure();

  // Creates the new root folder with config, data and cache inside and installs that layout.
  // Returns the canonical root. Must run before the first `ensure`.
  expected<std::filesystem::path, IoError> select_isolated_root(std::string_view root);

 private:
  bool install(AppPaths paths);

  std::function<AppPaths()> resolver_;
  std::mutex lock_;
  bool poisoned_ = false;
  std::atomic<bool> set_{false};
  std::optional<AppPaths> paths_;
};

// The process-wide record.
AppPathsCell& process_app_paths_cell();
void ensure_app_paths();
const AppPaths& app_paths();
expected<std::filesystem::path, IoError> select_isolated_root(std::string_view root);

}  // namespace velbrin
