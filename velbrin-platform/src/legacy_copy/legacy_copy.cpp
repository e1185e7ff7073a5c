/*
 * Copies a fixed set of entries from the legacy folders into the current ones.
 * migrate_legacy_files picks the folder pairs, migrate_legacy_entries goes through the names, and
 * copy_if_absent copies one entry, calling itself for a folder's contents. Errors travel back as
 * values to migrate_legacy_entries, which logs them and goes on with the next name.
 */
#include "legacy_copy/legacy_copy.h"

#include "base/log.h"
#include "os/private_folder.h"

namespace velbrin::legacy_copy {
namespace {

IoError from_error_code(const std::error_code& error, const std::filesystem::path& path) {
  return io_error_from_errno(error.value(), path.string());
}

}  // namespace

expected<void, IoError> copy_if_absent(const std::filesystem::path& source,
                                       const std::filesystem::path& destination) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::file_status source_status = fs::status(source, error);
  // A source whose status cannot be read counts as missing, not as a failure.
  if (error || !fs::exists(source_status)) return {};
  // Anything at the destination, even a dangling link, is the user's and stays.
  if (fs::exists(fs::symlink_status(destination, error))) return {};

  // Reached only when the destination does not exist, so a folder already there is never merged
  // into, even if it lacks some of the source's files.
  if (fs::is_directory(source_status)) {
    if (auto created = os::create_private_folders(destination); !created) return fail(created.error());
    fs::directory_iterator it(source, error);
    if (error) return fail(from_error_code(error, source));
    for (; it != fs::directory_iterator(); it.increment(error)) {
      if (error) return fail(from_error_code(error, source));
      auto copied = copy_if_absent(it->path(), destination / it->path().filename());
      // The first failure ends this folder; entries copied before it stay.
      if (!copied) return copied;
    }
    // A failed increment can end the loop as if the folder were finished, so the error is tested
    // once more.
    if (error) return fail(from_error_code(error, source));
    return {};
  }
  if (auto created = os::create_private_folders(destination.parent_path()); !created)
    return fail(created.error());
  // With `none`, a file that appeared since the check above makes the copy fail instead of being
  // overwritten.
  fs::copy_file(source, destination, fs::copy_options::none, error);
  if (error) return fail(from_error_code(error, destination));
  return {};
}

void migrate_legacy_entries(const std::filesystem::path& source, const std::filesystem::path& destination,
                            std::span<const std::string_view> names) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::status(source, error))) return;
  for (auto name : names) {
    auto from = source / name;
    auto to = destination / name;
    auto copied = copy_if_absent(from, to);
    if (!copied) {
      log::info(log::kPlatform, "legacy migration skipped {} -> {}: {}", from.string(), to.string(),
                copied.error().message);
    }
  }
}

void migrate_legacy_files() {
  ensure_app_paths();
  migrate_legacy_files(app_paths());
}

void migrate_legacy_files(const AppPaths& paths) {
  if (paths.is_isolated()) return;
  // The two pairs are independent: an unknown configuration folder does not stop the data copy.
  if (paths.legacy_config_dir && paths.config_dir) {
    migrate_legacy_entries(*paths.legacy_config_dir, *paths.config_dir, kLegacyConfigEntries);
  }
  if (paths.legacy_data_dir && paths.data_dir) {
    migrate_legacy_entries(*paths.legacy_data_dir, *paths.data_dir, kLegacyDataEntries);
  }
}

}  // namespace velbrin::legacy_copy
