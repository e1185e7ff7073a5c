/*
 * Classifies a folder by asking the caller's lookup first and, when that finds no Manager, by
 * reading the folder's entries as a registry. Links in the chosen path are resolved before either
 * step, so both work on the canonical folder. One unfit JSON entry fails the whole probe, so a
 * returned id list never hides a rejected file.
 */
#include "manager_probe/manager_folder_probe.h"

#include <algorithm>
#include <system_error>

#include "base/utf8.h"
#include "manager_records/home_location.h"

namespace velbrin::manager_probe {
namespace {

namespace fs = std::filesystem;
using Error = ManagerFolderProbeError;

// Folds ASCII case so that "Alpha.JSON" is taken as a JSON entry and then refused by the exact
// name check, instead of being skipped unnoticed.
bool has_json_extension(const fs::path& name) {
  std::string extension = name.extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".json";
}

}  // namespace

expected<ManagerFolderProbe, ManagerFolderProbeError> probe_manager_folder(const fs::path& path,
                                                                           const RegistrationLookup& locate) {
  if (!path.is_absolute()) return fail(Error::Invalid);
  std::error_code error;
  const fs::path folder = fs::canonical(path, error);
  if (error || !fs::is_directory(folder, error)) return fail(Error::Unreadable);
  auto registration = locate(folder);
  if (!registration) return fail(Error::Unreadable);
  if (*registration) return ManagerFolderProbe{std::move(**registration)};

  fs::directory_iterator entries(folder, error);
  if (error) return fail(Error::Unreadable);
  std::vector<std::string> ids;
  std::size_t count = 0;
  for (auto entry = entries; entry != fs::directory_iterator(); entry.increment(error)) {
    if (error) return fail(Error::Unreadable);
    // Entries of any kind count here, so 128 pass and the 129th fails even if none is JSON.
    if (++count > kMaxProbedEntries) return fail(Error::TooMany);
    const fs::path name = entry->path().filename();
    if (name.empty() || name == ".." || !has_json_extension(name)) continue;
    const std::string stem = name.stem().string();
    std::error_code type_error;
    // Reads the entry itself rather than a link's target; otherwise is_symlink could not recognise
    // a link.
    const fs::file_status status = entry->symlink_status(type_error);
    if (type_error) return fail(Error::Unreadable);
    if (!is_valid_utf8(stem) || !manager::is_manager_id(stem) || fs::is_directory(status) ||
        fs::is_symlink(status) || name.string() != stem + ".json") {
      return fail(Error::Invalid);
    }
    if (ids.size() == kMaxRegistryIds) return fail(Error::TooMany);
    ids.push_back(stem);
  }
  // A failed increment makes the iterator equal to the end iterator and so leaves the loop, which
  // is why the error is tested again here.
  if (error) return fail(Error::Unreadable);
  std::sort(ids.begin(), ids.end());
  return ManagerFolderProbe{RegistryIds{folder, std::move(ids)}};
}

}  // namespace velbrin::manager_probe
