/*
 * Opens, creates and reads receipt folders so that a path can't be redirected through a symbolic
 * link or a swapped folder unnoticed. A path is walked from "/" one component at a time, and the
 * result keeps the open descriptors together with the object identity and canonical name seen at
 * that moment. Child operations and file reads first verify that this recorded state still holds,
 * then work relative to the held descriptor, and verify again before they report success. A child
 * keeps its parent's state alive, so verification climbs the whole chain.
 */
#include "manager_storage/receipt_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "manager_storage/local_directory.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

namespace {

IoError invalid(std::string_view text) { return IoError{IoErrorKind::invalid_data, std::string(text)}; }

constexpr std::string_view kTraversal = "receipt directory requires an absolute path without traversal";
constexpr std::string_view kReparse = "receipt access rejects reparse points";
constexpr std::string_view kWrongType = "receipt entry has the wrong file type";
constexpr std::string_view kNotOrdinary = "receipt child requires one ordinary name";
constexpr std::string_view kChanged = "receipt directory object or canonical path changed";
constexpr std::string_view kExceeds = "receipt file exceeds bound";

// Device and inode together identify the folder itself, so a different folder put under the same
// name compares unequal.
UnixDirectoryObject object_of(const struct stat& info) {
  return UnixDirectoryObject{static_cast<std::uint64_t>(info.st_dev),
                             static_cast<std::uint64_t>(info.st_ino)};
}

// One folder level under an open parent, the entry itself examined and never followed.
IoResult<os::UniqueFd> open_level(int parent_fd, const char* name) {
  // The entry can be swapped between this inspection and the open below, so the open repeats both
  // demands through O_NOFOLLOW and O_DIRECTORY. The inspection gives the precise error in the
  // ordinary case.
  struct stat info {};
  if (::fstatat(parent_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
    return fail(io_error_from_errno(errno, std::string("inspect ") + name));
  if (S_ISLNK(info.st_mode)) return fail(invalid(kReparse));
  if (!S_ISDIR(info.st_mode)) return fail(invalid(kWrongType));
  os::UniqueFd fd(::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    // A link or a non-folder that appeared after the inspection gets the same error text as one
    // found by it.
    if (errno == ELOOP) return fail(invalid(kReparse));
    if (errno == ENOTDIR) return fail(invalid(kWrongType));
    return fail(io_error_from_errno(errno, std::string("open ") + name));
  }
  return fd;
}

// Builds the recorded state from the open descriptor rather than from the path that led to it. A
// resolved folder passes its upper levels as `ancestors` and no parent; a child passes no
// ancestors, because its parent's state already holds them open.
IoResult<ReceiptDirectory> check_receipt_entry(os::UniqueFd handle, std::vector<os::UniqueFd> ancestors,
                                               std::shared_ptr<const ReceiptDirectoryState> parent) {
  struct stat info {};
  if (::fstat(handle.get(), &info) != 0) return fail(io_error_from_errno(errno, "inspect receipt folder"));
  if (!S_ISDIR(info.st_mode)) return fail(invalid(kWrongType));
  auto canonical = canonical_directory_name(handle.get());
  if (!canonical) return fail(std::move(canonical.error()));
  auto state = std::make_shared<ReceiptDirectoryState>();
  state->object = object_of(info);
  // The text is copied before the next line moves the path out of `canonical`.
  state->canonical_text = canonical->native();
  state->canonical_path = std::move(*canonical);
  state->ancestors = std::move(ancestors);
  state->handle = std::move(handle);
  state->parent = std::move(parent);
  return ReceiptDirectory(std::move(state));
}

// The components of an absolute path without "." or ".."; none when it has them or is relative.
std::optional<std::vector<std::string>> plain_components(const std::filesystem::path& path) {
  // The path "/" yields an empty list, which is distinct from none: callers treat it as the root
  // folder itself.
  if (!path.is_absolute()) return std::nullopt;
  std::vector<std::string> components;
  for (const auto& part : path.relative_path()) {
    const std::string& text = part.native();
    if (text.empty()) continue;  // a trailing separator
    if (text == "." || text == "..") return std::nullopt;
    components.push_back(text);
  }
  return components;
}

}  // namespace

// Trailing separators are cut first, so "logs//" becomes "logs", while a lone "/" keeps its one
// character and is refused by the separator test. An embedded null is refused because the system
// calls would see a shorter name. The returned view points into the caller's characters.
std::optional<std::string_view> ordinary_receipt_name(std::string_view name) {
  while (name.size() > 1 && name.ends_with('/')) name.remove_suffix(1);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return std::nullopt;
  return name;
}

// Walks the path from "/" and keeps every level open. For "/a/b" it opens "/", then "a" under it,
// then "b" under that; "b" becomes the handle, and "/" and "a" become the ancestors, root first.
IoResult<ReceiptDirectory> resolve_receipt_directory(const std::filesystem::path& path) {
  auto components = plain_components(path);
  if (!components) return fail(invalid(kTraversal));
  // The added one counts "/" itself, so with a bound of 128 a path may have at most 127
  // components.
  if (components->size() + 1 > kReceiptLevelBound)
    return fail(invalid("receipt directory ancestor bound exceeded"));
  std::vector<os::UniqueFd> levels;
  levels.emplace_back(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!levels.back().valid()) return fail(io_error_from_errno(errno, "open /"));
  for (const std::string& component : *components) {
    // Each component is opened relative to the descriptor just obtained, so renaming an upper
    // level during the walk can't lead it elsewhere.
    auto level = open_level(levels.back().get(), component.c_str());
    if (!level) return fail(std::move(level.error()));
    levels.push_back(std::move(*level));
  }
  os::UniqueFd handle = std::move(levels.back());
  levels.pop_back();
  return check_receipt_entry(std::move(handle), std::move(levels), nullptr);
}

// Checks parents first, ending at a resolved folder, which has none. It then walks the canonical
// path anew: the name must still lead to the recorded object. A folder that was moved away or
// replaced therefore fails although its descriptor is still usable.
IoResult<void> verify_receipt_directory(const ReceiptDirectory& dir) {
  if (auto parent = dir.parent()) {
    if (auto verified = verify_receipt_directory(*parent); !verified) return verified;
  }
  auto fresh = resolve_receipt_directory(dir.canonical_path());
  if (!fresh) return fail(std::move(fresh.error()));
  if (fresh->canonical_text() != dir.canonical_text() || fresh->object() != dir.object())
    return fail(invalid(kChanged));
  // The walk above tested the name; this tests that the held descriptor also reports the recorded
  // object.
  struct stat info {};
  if (::fstat(dir.fd(), &info) != 0) return fail(io_error_from_errno(errno, "inspect receipt folder"));
  if (LocalDirectoryObject(object_of(info)) != dir.object()) return fail(invalid(kChanged));
  return {};
}

// Opens a child by name under the held descriptor. The parent is verified before the open, and
// verifying the finished child at the end covers the parent again through the recorded chain.
IoResult<ReceiptDirectory> open_receipt_child(const ReceiptDirectory& dir, std::string_view name) {
  auto plain = ordinary_receipt_name(name);
  if (!plain) return fail(invalid(kNotOrdinary));
  if (auto verified = verify_receipt_directory(dir); !verified) return fail(std::move(verified.error()));
  // The view need not end in a null character, so the name is copied before it goes to a system
  // call.
  const std::string child_name(*plain);
  auto handle = open_level(dir.fd(), child_name.c_str());
  if (!handle) return fail(std::move(handle.error()));
  auto child = check_receipt_entry(std::move(*handle), {}, dir.state());
  if (!child) return child;
  // The canonical name taken from the child's descriptor must be exactly the parent's path plus
  // the name asked for.
  if (!same_path(child->canonical_path(), dir.canonical_path() / child_name))
    return fail(invalid("redirected receipt child"));
  if (auto verified = verify_receipt_directory(*child); !verified) return fail(std::move(verified.error()));
  return child;
}

// An entry that already exists is an error here, since mkdirat fails on it. The new folder goes
// through open_receipt_child like any other, so it is returned only once verified.
IoResult<ReceiptDirectory> create_receipt_child(const ReceiptDirectory& dir, std::string_view name) {
  auto plain = ordinary_receipt_name(name);
  if (!plain) return fail(invalid(kNotOrdinary));
  if (auto verified = verify_receipt_directory(dir); !verified) return fail(std::move(verified.error()));
  const std::string child_name(*plain);
  if (::mkdirat(dir.fd(), child_name.c_str(), 0700) != 0)
    return fail(io_error_from_errno(errno, "create " + (dir.canonical_path() / child_name).string()));
  return open_receipt_child(dir, child_name);
}

// Recurses upward to the deepest existing folder and creates the missing levels on the way back.
// With only "/a" present, "/a/b/c" recurses to "/a/b" and then "/a", resolves "/a", creates "b"
// and then "c".
IoResult<ReceiptDirectory> ensure_receipt_directory(const std::filesystem::path& path) {
  auto components = plain_components(path);
  if (!components || components->size() + 1 > kReceiptLevelBound)
    return fail(invalid("invalid receipt root"));
  struct stat info {};
  // An existing entry of any type ends the recursion; resolving it refuses a link or a non-folder.
  // Only ENOENT leads on to creation.
  if (::lstat(path.c_str(), &info) == 0) return resolve_receipt_directory(path);
  if (errno != ENOENT) return fail(io_error_from_errno(errno, "inspect " + path.string()));
  if (components->empty()) return fail(invalid("missing receipt parent"));
  std::filesystem::path parent("/");
  for (std::size_t i = 0; i + 1 < components->size(); ++i) parent /= (*components)[i];
  auto ensured = ensure_receipt_directory(parent);
  if (!ensured) return ensured;
  return create_receipt_child(*ensured, components->back());
}

// Reads a child file between two folder checks. `bound` is inclusive: a file of exactly `bound`
// bytes is accepted, one byte more is refused.
IoResult<std::optional<std::string>> read_receipt_file(const ReceiptDirectory& dir, std::string_view name,
                                                       std::uint64_t bound, ReceiptFileOpener opener) {
  auto plain = ordinary_receipt_name(name);
  if (!plain) return fail(invalid(kNotOrdinary));
  if (auto verified = verify_receipt_directory(dir); !verified) return fail(std::move(verified.error()));
  const std::string file_name(*plain);
  // O_NONBLOCK keeps the open of a pipe from waiting for a writer; the type check on the
  // descriptor then refuses it.
  os::UniqueFd fd(::openat(dir.fd(), file_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    const int error = errno;
    if (error == ENOENT) {
      // Absence counts only if the folder is still the verified one; otherwise the file may be
      // missing merely because the folder was replaced.
      if (auto verified = verify_receipt_directory(dir); !verified) return fail(std::move(verified.error()));
      return std::optional<std::string>();
    }
    if (error == ELOOP) return fail(invalid(kReparse));
    return fail(io_error_from_errno(error, "open " + file_name));
  }
  struct stat before {};
  if (::fstat(fd.get(), &before) != 0) return fail(io_error_from_errno(errno, "inspect " + file_name));
  if (!S_ISREG(before.st_mode)) return fail(invalid(kWrongType));
  if (static_cast<std::uint64_t>(before.st_size) > bound) return fail(invalid(kExceeds));
  // The spare byte lets an unchanged file reach end of file without growing the buffer: for 4
  // bytes the buffer holds 5, and the second read returns 0.
  std::string bytes(static_cast<std::size_t>(before.st_size) + 1, '\0');
  std::size_t filled = 0;
  while (true) {
    // A full buffer means the file grew after it was inspected. Its size doubles up to `bound` +
    // 1: with a bound of 10 it goes from 5 to 10 to 11, and filling all 11 proves the file too
    // large.
    if (filled == bytes.size()) {
      if (bytes.size() > bound) return fail(invalid(kExceeds));
      bytes.resize(std::min<std::uint64_t>(bound + 1, bytes.size() * 2));
    }
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      // A read interrupted by a signal delivered nothing and is repeated.
      if (errno == EINTR) continue;
      return fail(io_error_from_errno(errno, "read " + file_name));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > bound) return fail(invalid(kExceeds));
  bytes.resize(filled);
  // A shared file skips this and returns what was read up to end of file. For a whole file, size
  // and modification time must match the first inspection, and the size must equal the bytes read.
  if (opener == ReceiptFileOpener::whole) {
    struct stat after {};
    if (::fstat(fd.get(), &after) != 0) return fail(io_error_from_errno(errno, "inspect " + file_name));
    if (after.st_size != before.st_size || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
        after.st_mtim.tv_nsec != before.st_mtim.tv_nsec ||
        static_cast<std::uint64_t>(after.st_size) != filled)
      return fail(IoError{IoErrorKind::other, file_name + " changed while it was read"});
  }
  fd.reset();
  if (auto verified = verify_receipt_directory(dir); !verified) return fail(std::move(verified.error()));
  return std::optional<std::string>(std::move(bytes));
}

}  // namespace velbrin::manager
