/*
 * Finds, reads and replaces the files behind the stores. Reads tell three outcomes apart: an
 * error, an absent file, and the content. A replacement first follows a link to the real file,
 * then checks whether the content there still loads, keeps it aside if not, and only then writes
 * the new bytes. That order matters, because after the write the old content could no longer be
 * rescued.
 */
#include "stores/store_file.h"

#include <unistd.h>

#include <cerrno>

#include "base/file_read.h"
#include "base/log.h"
#include "base/utf8.h"
#include "os/atomic_write.h"
#include "os/link_target.h"
#include "os/private_folder.h"

namespace velbrin::stores {
namespace fs = std::filesystem;

void create_store_folder(const fs::path& folder, std::string_view what) {
  if (auto created = os::create_private_folders(folder); !created) {
    log::info(log::kPlatform, "failed to create {} dir {}: {}", what, folder.string(),
              created.error().message);
  }
}

fs::path store_file_in(const fs::path& folder, std::string_view what, std::string_view file_name) {
  create_store_folder(folder, what);
  return folder / file_name;
}

std::optional<fs::path> data_store_path(const AppPaths& paths, std::string_view what,
                                        std::string_view file_name) {
  if (!paths.data_dir) return std::nullopt;
  return store_file_in(*paths.data_dir, what, file_name);
}

std::optional<fs::path> data_store_path(std::string_view what, std::string_view file_name) {
  // Has to run before app_paths() is used on the next line.
  ensure_app_paths();
  return data_store_path(app_paths(), what, file_name);
}

expected<std::optional<std::string>, IoError> read_file_bytes(const fs::path& path) {
  return read_small_file(path);
}

expected<std::optional<std::string>, IoError> read_text_file(const fs::path& path) {
  auto bytes = read_file_bytes(path);
  // The outer test is for a read error and the inner one for an absent file; both pass through
  // unchanged, and only real content is checked.
  if (bytes && *bytes && !is_valid_utf8(**bytes)) {
    return fail(IoError{IoErrorKind::invalid_data, "stream did not contain valid UTF-8"});
  }
  return bytes;
}

std::optional<std::string> load_store_text(const std::optional<fs::path>& path, std::string_view what) {
  if (!path) return std::nullopt;
  auto text = read_text_file(*path);
  if (!text) {
    log::info(log::kPlatform, "{} load failed at {}: {}", what, path->string(), text.error().message);
    return std::nullopt;
  }
  // Moves out the inner optional, so an absent file comes back as nullopt without a log line.
  return std::move(*text);
}

fs::path damaged_copy_path(const fs::path& path) {
  fs::path copy = path;
  copy += ".bad";
  return copy;
}

namespace {

// Keeps the file's current content at the damaged-copy path: a second name for the same file
// where the file system allows it (the store keeps its old content until the rename), else
// the file itself is moved there.
expected<void, IoError> keep_damaged(const fs::path& path) {
  const fs::path copy = damaged_copy_path(path);
  // An older copy must go first, because link fails when the new name already exists. ENOENT only
  // means there was no older copy.
  if (::unlink(copy.c_str()) != 0 && errno != ENOENT)
    return fail(io_error_from_errno(errno, "remove " + copy.string()));
  // The rename is tried only if the link fails. After a link both names share one file, so this
  // relies on the later write putting a new file in place; writing into the old one would change
  // the copy as well.
  if (::link(path.c_str(), copy.c_str()) != 0 && ::rename(path.c_str(), copy.c_str()) != 0) {
    return fail(io_error_from_errno(errno, "keep " + path.string() + " as " + copy.string()));
  }
  log::info(log::kPlatform, "kept unreadable {} as {}", path.string(), copy.string());
  return {};
}

}  // namespace

expected<void, IoError> replace_store_file(const fs::path& path, std::string_view bytes,
                                           const std::function<bool(std::string_view)>& loads) {
  // A linked store (kept elsewhere) is written where the link leads, and the link stays.
  const fs::path destination = os::write_destination(path);
  std::error_code error;
  // The error_code form reports a problem without throwing. If nothing is there, or it is not a
  // regular file, there is no content to keep and the check is skipped.
  const bool regular = fs::is_regular_file(fs::symlink_status(destination, error));
  if (regular) {
    auto current = read_text_file(destination);
    // A failed read counts as damaged, but a file that vanished since the check above does not:
    // current then holds an empty optional.
    const bool damaged = !current || (*current && !loads(**current));
    if (damaged) {
      // Returning here leaves the new bytes unwritten, so content that could not be kept aside is
      // not overwritten.
      if (auto kept = keep_damaged(destination); !kept) return kept;
    }
  }
  return os::write_file_atomically(destination, bytes, os::kPrivateFileMode);
}

bool save_store_text(const fs::path& path, std::string_view what, std::string_view bytes,
                     const std::function<bool(std::string_view)>& loads) {
  auto written = replace_store_file(path, bytes, loads);
  if (!written) log::info(log::kPlatform, "{} save failed: {}", what, written.error().message);
  return written.has_value();
}

}  // namespace velbrin::stores
