#include "app_paths/app_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <vector>

namespace velbrin {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAlreadySelected = "application paths were already selected";
constexpr std::string_view kScopeFailed = "application scope initialization failed";
constexpr std::string_view kNotAbsolute = "isolated root must be absolute without dot components";
constexpr std::string_view kNeedsName = "isolated root needs a new directory name";
constexpr std::string_view kNotOrdinary = "isolated root ancestors must be ordinary directories";
constexpr std::string_view kChangedDuringCreation = "isolated root changed during creation";
constexpr std::string_view kChangedDuringInstall = "application scope changed during installation";

IoError error(IoErrorKind kind, std::string_view message) { return IoError{kind, std::string(message)}; }

std::optional<std::string> environment_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> home_from_password_database() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir || found->pw_dir[0] != '/') {
    return std::nullopt;
  }
  return std::string(found->pw_dir);
}

// An XDG base variable counts only when it holds an absolute path.
std::optional<fs::path> base_folder(const std::optional<std::string>& xdg_value,
                                    const std::optional<std::string>& home,
                                    std::string_view home_relative) {
  if (xdg_value && !xdg_value->empty() && xdg_value->front() == '/') return fs::path(*xdg_value);
  if (home && !home->empty() && home->front() == '/') return fs::path(*home) / home_relative;
  return std::nullopt;
}

std::optional<fs::path> joined(const std::optional<fs::path>& base, std::string_view name) {
  if (!base) return std::nullopt;
  return *base / name;
}

// Splits the raw text at both separator kinds, so a dot segment is caught however written.
bool has_dot_segment_or_nul(std::string_view text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view segment = text.substr(start, end - start);
    if (segment == "." || segment == ".." || segment.find('\0') != std::string_view::npos) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

expected<void, IoError> check_ordinary_directory(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return fail(io_error_from_errno(errno, path.string()));
  if (!S_ISDIR(info.st_mode)) return fail(error(IoErrorKind::invalid_input, kNotOrdinary));
  return {};
}

expected<fs::path, IoError> real_path(const fs::path& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return fail(io_error_from_errno(errno, path.string()));
  fs::path result(resolved);
  std::free(resolved);
  return result;
}

expected<void, IoError> make_new_folder(const fs::path& path) {
  if (::mkdir(path.c_str(), 0777) != 0) return fail(io_error_from_errno(errno, path.string()));
  return {};
}

// Marks the cell poisoned when the holder of its lock leaves through an exception.
class PoisonOnUnwind {
 public:
  explicit PoisonOnUnwind(bool& poisoned) : poisoned_(poisoned), exceptions_(std::uncaught_exceptions()) {}
  ~PoisonOnUnwind() {
    if (std::uncaught_exceptions() > exceptions_) poisoned_ = true;
  }

 private:
  bool& poisoned_;
  int exceptions_;
};

}  // namespace

UserFolderEnvironment user_folder_environment() {
  UserFolderEnvironment environment{environment_value("HOME"), environment_value("XDG_CONFIG_HOME"),
                                    environment_value("XDG_CACHE_HOME")};
  if (!environment.home || environment.home->empty()) environment.home = home_from_password_database();
  return environment;
}

AppPaths resolve_app_paths(const UserFolderEnvironment& environment) {
  const auto config_base = base_folder(environment.xdg_config_home, environment.home, ".config");
  const auto cache_base = base_folder(environment.xdg_cache_home, environment.home, ".cache");
  AppPaths paths;
  paths.config_dir = joined(config_base, kAppFolderName);
  paths.data_dir = joined(config_base, kAppFolderName);
  paths.cache_dir = joined(cache_base, kAppFolderName);
  paths.legacy_config_dir = joined(config_base, kLegacyFolderName);
  paths.legacy_data_dir = joined(config_base, kLegacyFolderName);
  paths.legacy_cache_dir = joined(cache_base, kLegacyFolderName);
  return paths;
}

AppPaths resolve_app_paths() { return resolve_app_paths(user_folder_environment()); }

AppPaths isolated_app_paths(const fs::path& root) {
  AppPaths paths;
  paths.config_dir = root / "config";
  paths.data_dir = root / "data";
  paths.cache_dir = root / "cache";
  paths.isolated_root = root;
  return paths;
}

expected<void, IoError> check_isolated_root_ancestors(const fs::path& path) {
  for (fs::path current = path;; current = current.parent_path()) {
    if (auto checked = check_ordinary_directory(current); !checked) return checked;
    if (current == current.root_path() || !current.has_relative_path()) return {};
  }
}

AppPathsCell::AppPathsCell(std::function<AppPaths()> resolver) : resolver_(std::move(resolver)) {}

bool AppPathsCell::install(AppPaths paths) {
  if (set_.load(std::memory_order_acquire)) return false;
  paths_ = std::move(paths);
  set_.store(true, std::memory_order_release);
  return true;
}

const AppPaths& AppPathsCell::ensure() {
  if (!set_.load(std::memory_order_acquire)) {
    // A poisoned lock is taken all the same: resolving the ordinary folders is always safe.
    std::lock_guard guard(lock_);
    PoisonOnUnwind poison(poisoned_);
    if (!set_.load(std::memory_order_relaxed)) install(resolver_());
  }
  return *paths_;
}

expected<fs::path, IoError> AppPathsCell::select_isolated_root(std::string_view root) {
  std::lock_guard guard(lock_);
  if (poisoned_) return fail(error(IoErrorKind::other, kScopeFailed));
  PoisonOnUnwind poison(poisoned_);
  if (set_.load(std::memory_order_acquire)) return fail(error(IoErrorKind::already_exists, kAlreadySelected));

  if (root.empty() || root.front() != '/' || has_dot_segment_or_nul(root)) {
    return fail(error(IoErrorKind::invalid_input, kNotAbsolute));
  }
  // Trailing separators do not name anything: "/work/iso/" is the folder "iso".
  std::string_view trimmed = root;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
  const fs::path requested(trimmed);
  const fs::path name = requested.filename();
  if (name.empty() || trimmed == "/") return fail(error(IoErrorKind::invalid_input, kNeedsName));

  const fs::path parent = requested.parent_path();
  if (auto checked = check_isolated_root_ancestors(parent); !checked) return fail(checked.error());
  auto canonical_parent = real_path(parent);
  if (!canonical_parent) return fail(canonical_parent.error());

  const fs::path created = *canonical_parent / name;
  if (auto made = make_new_folder(created); !made) return fail(made.error());
  auto canonical_root = real_path(created);
  if (!canonical_root) return fail(canonical_root.error());
  if (*canonical_root != created) return fail(error(IoErrorKind::other, kChangedDuringCreation));
  if (auto checked = check_isolated_root_ancestors(*canonical_root); !checked) return fail(checked.error());

  AppPaths paths = isolated_app_paths(*canonical_root);
  for (const auto* folder : {&paths.config_dir, &paths.data_dir, &paths.cache_dir}) {
    if (auto made = make_new_folder(**folder); !made) return fail(made.error());
  }
  if (!install(std::move(paths))) return fail(error(IoErrorKind::other, kChangedDuringInstall));
  return *canonical_root;
}

AppPathsCell& process_app_paths_cell() {
  static AppPathsCell cell([] { return resolve_app_paths(); });
  return cell;
}

void ensure_app_paths() { process_app_paths_cell().ensure(); }

const AppPaths& app_paths() { return process_app_paths_cell().ensure(); }

expected<fs::path, IoError> select_isolated_root(std::string_view root) {
  return process_app_paths_cell().select_isolated_root(root);
}

}  // namespace velbrin
