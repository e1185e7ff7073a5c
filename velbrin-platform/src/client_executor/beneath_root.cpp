/*
 * Opens folders under a root descriptor, so that lookups start from an already opened folder
 * instead of a path that could be renamed meanwhile. The root is opened first, its descriptor goes
 * into the beneath lookup, and a failure there is translated for the executor. The lookup is one
 * openat2 call, with a walk by components as the fallback.
 */
#include "client_executor/beneath_root.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace velbrin::client_executor {

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

BeneathError classify(int error) {
  auto code = std::error_code(error, std::system_category());
  // ELOOP: a link on the way (refused, wherever it points); EXDEV: a step out of the root.
  if (error == ELOOP || error == EXDEV) return {BeneathFailure::Escapes, code};
  if (error == ENOENT) return {BeneathFailure::Missing, code};
  return {BeneathFailure::Other, code};
}

long call_openat2(int dir_fd, const char* path, open_how* how) {
  // The structure's size tells the kernel which version of it the caller uses.
  return ::syscall(SYS_openat2, dir_fd, path, how, sizeof(open_how));
}

// Kernels without openat2: one component at a time, each opened without following links.
expected<os::UniqueFd, BeneathError> open_by_components(int root_fd, std::string_view relative) {
  // Opening "." gives the walk a descriptor of its own, so the caller's root_fd is neither taken
  // over nor closed.
  os::UniqueFd current(::openat(root_fd, ".", kFolderFlags));
  if (!current.valid()) return fail(classify(errno));
  std::size_t start = 0;
  // The position passes the end only after the last part: "a/" yields "a", then an empty part that
  // is skipped. An empty path yields one empty part and so the root itself.
  while (start <= relative.size()) {
    auto end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    std::string part(relative.substr(start, end - start));
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // Refused even in "a/../b", which would stay beneath the root.
    if (part == "..")
      return fail(BeneathError{BeneathFailure::Escapes, std::make_error_code(std::errc::cross_device_link)});
    os::UniqueFd next(::openat(current.get(), part.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!next.valid()) return fail(classify(errno));
    current = std::move(next);
  }
  return current;
}

}  // namespace

expected<os::UniqueFd, BeneathError> open_folder_beneath(int root_fd, std::string_view relative) {
  // The kernel rejects an empty path with ENOENT, so "." stands for the root.
  std::string path = relative.empty() ? std::string(".") : std::string(relative);
  open_how how{};
  how.flags = static_cast<__u64>(kFolderFlags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  // EAGAIN: a rename raced the lookup; a few more tries, then the error stands.
  for (int attempt = 0;; ++attempt) {
    long fd = call_openat2(root_fd, path.c_str(), &how);
    if (fd >= 0) return os::UniqueFd(static_cast<int>(fd));
    if ((errno == EINTR || errno == EAGAIN) && attempt < 8) continue;
    // EPERM counts as absence too, because a seccomp filter may answer an unlisted system call
    // with it instead of ENOSYS.
    if (errno == ENOSYS || errno == EPERM) return open_by_components(root_fd, relative);
    return fail(classify(errno));
  }
}

expected<os::UniqueFd, ClientExecutorError> open_capability_root(const std::filesystem::path& root) {
  os::UniqueFd root_fd(::open(root.c_str(), kFolderFlags));
  if (!root_fd.valid())
    return fail(ClientExecutorError{WorkspaceUnresolved{std::error_code(errno, std::system_category())}});
  return root_fd;
}

ClientExecutorError executor_error(const BeneathError& error) {
  if (error.failure == BeneathFailure::Escapes) return OutsideCapabilityRoot{};
  return WorkspaceUnresolved{error.error};
}

}  // namespace velbrin::client_executor
