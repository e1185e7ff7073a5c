/*
 * Finds Managers from two directions: from a working folder through the registration stored in it,
 * and from a registry root by walking its JSON entries. Both paths end in `open_manager`, so a
 * summary is built just from a record that passed the whole load. Nothing here takes a lock or
 * writes. Damage is reported as an error, while a folder without a Manager or a registry root that
 * does not exist gives an empty result.
 */
#include "manager_storage/manager_discovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "base/utf8.h"
#include "manager_records/home_location.h"
#include "manager_storage/manager_files.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

namespace {

// The ID is the one the record was opened by; loading has already matched it with the record's own
// `id`.
ManagerSummary summary_of(std::string manager_id, const WorkspaceSnapshot& record) {
  return ManagerSummary{std::move(manager_id), record.settings.name, record.settings.workspace,
                        record.settings.agent, record.revision,      record.projects.size()};
}

// Examines an entry without following a link: present, absent, or the system's error.
expected<bool, IoError> entry_exists(const std::filesystem::path& path) {
  struct stat info {};
  // A dangling link counts as present, because `lstat` looks at the link itself; just ENOENT means
  // absent.
  if (::lstat(path.c_str(), &info) == 0) return true;
  if (errno == ENOENT) return false;
  return fail(io_error_from_errno(errno, "inspect " + path.string()));
}

}  // namespace

StorageResult<std::optional<LocatedManager>> locate_manager_registration(
    const std::filesystem::path& directory) {
  if (!directory.is_absolute()) return fail(ManagerStorageError(storage_error::InvalidPath{}));
  auto canonical = canonicalize(directory);
  if (!canonical) return storage_io(std::move(canonical.error()));
  const auto registration = manager_registration_path(*canonical);
  auto present = entry_exists(registration);
  if (!present) return storage_io(std::move(present.error()));
  if (!*present) {
    // A record without its registration is damage, not absence.
    auto record = entry_exists(manager_record_path(*canonical));
    // Neither file means no Manager lives here; a record that exists, or cannot be inspected,
    // falls through to the error.
    if (record && !*record) return std::optional<LocatedManager>();
    return storage_format(storage_text::kRegistrationMissing);
  }
  auto anchor = read_manager_registration_file(registration);
  if (!anchor) return fail(std::move(anchor.error()));
  const HomeLocation& location = anchor->location;
  // A registration travels with its folder when that is copied or moved, so the workspace it names
  // must still be this one.
  if (!same_path(location.workspace, *canonical)) return storage_format(storage_text::kDirectoryMoved);
  auto record = open_manager(location.registry_root, location.manager_id);
  if (!record) return fail(std::move(record.error()));
  return std::optional<LocatedManager>(
      LocatedManager{location.registry_root, summary_of(location.manager_id, *record)});
}

StorageResult<std::vector<ManagerSummary>> list_registered_managers(
    const std::filesystem::path& registry_root) {
  if (!registry_root.is_absolute()) return fail(ManagerStorageError(storage_error::InvalidPath{}));
  std::error_code error;
  std::filesystem::directory_iterator entries(registry_root, error);
  if (error == std::errc::no_such_file_or_directory) return std::vector<ManagerSummary>();
  if (error) return storage_io(io_error_from_errno(error.value(), "list " + registry_root.string()));
  std::vector<ManagerSummary> summaries;
  for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) return storage_io(io_error_from_errno(error.value(), "list " + registry_root.string()));
    const auto& name = it->path().filename();
    // `abc.json` passes with stem `abc`; a file named just `.json` has no extension and is
    // skipped.
    if (name.extension() != ".json") continue;
    const std::string stem = name.stem().native();
    if (!is_valid_utf8(stem)) return storage_format(storage_text::kInvalidFilename);
    if (auto id = parse_manager_id(stem); !id) return storage_workspace(std::move(id.error()));
    auto record = open_manager(registry_root, stem);
    if (!record) return fail(std::move(record.error()));
    summaries.push_back(summary_of(stem, *record));
  }
  // A failed `increment` turns the iterator into the end one, so the loop simply stops; without
  // this check a partial list would pass as complete.
  if (error) return storage_io(io_error_from_errno(error.value(), "list " + registry_root.string()));
  std::sort(summaries.begin(), summaries.end(),
            [](const ManagerSummary& a, const ManagerSummary& b) { return a.manager_id < b.manager_id; });
  return summaries;
}

}  // namespace velbrin::manager
