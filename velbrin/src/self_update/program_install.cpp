/*
 * Finds the file the program runs from, swaps new bytes in for it and starts a program apart from
 * this one. The three steps share no state, and the caller passes the path from one to the next.
 * The bytes are written as they come, so they must have been verified beforehand. Failures are
 * returned as text that names the path or the step.
 */
#include "self_update/program_install.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "os/child_environment.h"
#include "os/file_write.h"
#include "os/null_ended_texts.h"
#include "os/unique_fd.h"

namespace velbrin::self_update {
namespace {

// Takes the error number as an argument because calls made in between, such as an unlink, can
// change errno.
std::string errno_text(std::string_view what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

}  // namespace

// An APPIMAGE value that is empty or not an absolute path is passed over, and the process's own
// executable is used.
expected<std::filesystem::path, std::string> installed_program() {
  // The AppImage runtime names the image it mounted; its own executable is inside the mount.
  if (const char* image = std::getenv("APPIMAGE"); image && image[0] == '/')
    return std::filesystem::path(image);
  std::error_code error;
  std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return fail("cannot find the installed program: " + error.message());
  return self;
}

expected<void, std::string> replace_program(const std::filesystem::path& target, std::string_view bytes) {
  // The new file lies in the target's own folder, so the rename stays within one file system,
  // where it replaces the target in one step. For a target "app" the pattern is
  // ".app.update-XXXXXX"; mkostemp writes the real name back into the string, which the messages
  // and the removal then use.
  std::string name = (target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string();
  os::UniqueFd file(::mkostemp(name.data(), O_CLOEXEC));
  if (!file.valid()) return fail(errno_text("cannot create " + name, errno));
  const auto remove_new = [&] { ::unlink(name.c_str()); };
  if (auto written = os::write_all_file(file.get(), bytes); !written) {
    remove_new();
    return fail("cannot write " + name + ": " + written.error().message);
  }
  // mkostemp creates the file for its owner alone and not executable, hence the mode change. The
  // sync comes before the rename, so the new name cannot reach the disk ahead of the contents.
  if (::fchmod(file.get(), 0755) != 0 || ::fsync(file.get()) != 0) {
    const int error = errno;
    remove_new();
    return fail(errno_text("cannot finish " + name, error));
  }
  // Linux refuses to run a file that is still open for writing, so the descriptor is closed before
  // the file takes the program's place.
  file.reset();
  if (::rename(name.c_str(), target.c_str()) != 0) {
    const int error = errno;
    remove_new();
    return fail(errno_text("cannot replace " + target.string(), error));
  }
  // The rename itself reaches the disk with the folder.
  if (os::UniqueFd folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      folder.valid())
    ::fsync(folder.get());
  return {};
}

expected<void, std::string> start_detached(const std::filesystem::path& program,
                                           const std::vector<std::string>& arguments) {
  // The program's path goes first, as argv[0], and the caller's arguments follow.
  std::vector<std::string> texts{program.string()};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  const os::NullEndedTexts argv(std::move(texts));
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t child = 0;
  const os::InheritedEnvironment environment;
  // posix_spawn returns its error number instead of setting errno. The attributes are released
  // before it is looked at, so both outcomes free them.
  const int error =
      ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environment.entries());
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return fail(errno_text("cannot start " + program.string(), error));
  return {};
}

}  // namespace velbrin::self_update
