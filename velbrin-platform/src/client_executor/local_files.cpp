#include "client_executor/local_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "client_executor/beneath_root.h"
#include "os/file_write.h"
#include "os/unique_fd.h"
#include "os/unique_id.h"

namespace velbrin::client_executor {

namespace {

constexpr std::size_t kReadChunk = 65536;

ClientExecutorError runtime(const char* message) { return RuntimeFailure{message}; }

ClientExecutorError unavailable() {
  return WorkspaceUnresolved{std::make_error_code(std::errc::no_such_file_or_directory)};
}

// The file's folder, opened beneath the root, and its final name.
struct Located {
  os::UniqueFd folder;
  std::string name;
  bool exists = false;
};

expected<Located, ClientExecutorError> locate(const std::filesystem::path& root, std::string_view relative,
                                              bool may_be_missing) {
  auto slash = relative.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
  std::string name(slash == std::string_view::npos ? relative : relative.substr(slash + 1));
  if (name.empty() || name == "." || name == "..") return fail(runtime("local file path is invalid"));

  auto root_fd = open_capability_root(root);
  if (!root_fd) return fail(root_fd.error());
  auto opened = open_folder_beneath(root_fd->get(), folder);
  if (!opened) return fail(executor_error(opened.error()));

  struct stat entry {};
  if (::fstatat(opened->get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT)
      return fail(ClientExecutorError{WorkspaceUnresolved{std::error_code(errno, std::system_category())}});
    if (!may_be_missing) return fail(unavailable());
    return Located{std::move(*opened), std::move(name), false};
  }
  // A link is refused wherever it points.
  if (S_ISLNK(entry.st_mode)) return fail(ClientExecutorError{OutsideCapabilityRoot{}});
  if (S_ISDIR(entry.st_mode)) return fail(runtime("local file path is not a regular file"));
  if (!S_ISREG(entry.st_mode)) return fail(runtime("local file path is not a regular file"));
  return Located{std::move(*opened), std::move(name), true};
}

// An entry that turned into a link after `locate` makes O_NOFOLLOW fail with ELOOP.
ClientExecutorError open_failure(int error, const char* message) {
  if (error == ELOOP) return OutsideCapabilityRoot{};
  return runtime(message);
}

expected<void, ClientExecutorError> check_opened_file(int fd) {
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) return fail(runtime("local file could not be read"));
  if (S_ISDIR(opened.st_mode)) return fail(runtime("local file path is a directory"));
  if (!S_ISREG(opened.st_mode)) return fail(runtime("local file path is not a regular file"));
  return {};
}

}  // namespace

expected<LocalRead, ClientExecutorError> read_local_file(const std::filesystem::path& root,
                                                         std::string_view path_relative,
                                                         std::uint64_t max_bytes) {
  auto located = locate(root, path_relative, false);
  if (!located) return fail(located.error());
  // Non-blocking open: a fifo swapped in must not hang the executor; it fails the type check.
  os::UniqueFd file(
      ::openat(located->folder.get(), located->name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) return fail(open_failure(errno, "local file could not be read"));
  if (auto ok = check_opened_file(file.get()); !ok) return fail(ok.error());

  LocalRead result;
  result.content.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(max_bytes, kReadChunk)));
  const std::uint64_t wanted = max_bytes + 1;
  std::uint8_t chunk[kReadChunk];
  while (result.content.size() < wanted) {
    auto room =
        static_cast<std::size_t>(std::min<std::uint64_t>(wanted - result.content.size(), sizeof chunk));
    auto count = ::read(file.get(), chunk, room);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail(runtime("local file could not be read"));
    if (count == 0) break;
    result.content.insert(result.content.end(), chunk, chunk + count);
  }
  result.eof = result.content.size() <= max_bytes;
  if (!result.eof) result.content.resize(static_cast<std::size_t>(max_bytes));
  return result;
}

namespace {

std::string_view as_text(const relay::Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

expected<void, ClientExecutorError> create_exclusively(const Located& at, const relay::Bytes& content) {
  os::UniqueFd file(
      ::openat(at.folder.get(), at.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!file.valid()) return fail(runtime("local file could not be written"));
  if (!os::write_all_file(file.get(), as_text(content)))
    return fail(runtime("local file could not be written"));
  return {};
}

expected<void, ClientExecutorError> replace_by_rename(const Located& at, const relay::Bytes& content) {
  std::string temporary = "." + at.name + "." + os::unique_id("velbrin-write") + ".tmp";
  os::UniqueFd file(::openat(at.folder.get(), temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!file.valid()) return fail(runtime("local file could not be written"));
  bool written = os::write_all_file(file.get(), as_text(content)).has_value() && ::fsync(file.get()) == 0;
  file.reset();
  // rename replaces the directory entry itself: a link swapped in at the name is replaced, never
  // followed, and the old file is never deleted before the new one is in place.
  if (!written || ::renameat(at.folder.get(), temporary.c_str(), at.folder.get(), at.name.c_str()) != 0) {
    ::unlinkat(at.folder.get(), temporary.c_str(), 0);
    return fail(runtime("local file could not be written"));
  }
  return {};
}

}  // namespace

expected<std::uint64_t, ClientExecutorError> write_local_file(const std::filesystem::path& root,
                                                              std::string_view path_relative,
                                                              const relay::Bytes& content, bool overwrite) {
  auto located = locate(root, path_relative, true);
  if (!located) return fail(located.error());
  if (located->exists && !overwrite) return fail(runtime("local file already exists"));
  auto done = overwrite ? replace_by_rename(*located, content) : create_exclusively(*located, content);
  if (!done) return fail(done.error());
  return static_cast<std::uint64_t>(content.size());
}

}  // namespace velbrin::client_executor
