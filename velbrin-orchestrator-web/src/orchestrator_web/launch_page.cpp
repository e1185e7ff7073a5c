/*
 * Writes a short-lived HTML page that sends the browser on to an address, and ties the file's life
 * to a LaunchPage object. write_launch_page first makes sure of the folder, then creates a new
 * file relative to the opened folder and fills it. The LaunchPage holds the path and unlinks it
 * when destroyed, so the caller must keep it until the browser has read the page.
 */
#include "orchestrator_web/launch_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "orchestrator_web/server_state.h"
#include "os/private_folder.h"
#include "os/unique_fd.h"

namespace velbrin::orchestrator_web {
namespace {

constexpr char kFailure[] = "Could not write the page that opens the workbench.";

// No script and no referrer: the page only moves on, and the code stays out of every header.
std::string page_text(std::string_view address) {
  const std::string target(address);
  return "<!doctype html>\n<meta charset=\"utf-8\">\n<meta name=\"referrer\" content=\"no-referrer\">\n"
         "<meta http-equiv=\"refresh\" content=\"0; url=" +
         target + "\">\n<title>Velbrin</title>\n<a href=\"" + target + "\">Orchestrator</a>\n";
}

// The folder, opened without following a link, and only when it is the user's alone.
expected<os::UniqueFd, std::string> private_folder(const std::filesystem::path& folder) {
  if (!os::create_private_folders(folder)) return fail(std::string(kFailure));
  os::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  // Owner and mode are read from the open descriptor, not from the path, so they describe the very
  // folder the page is later created in.
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || info.st_uid != ::geteuid())
    return fail(std::string(kFailure));
  // A folder of the user's that others may enter is tightened, not refused: 0755 & 077 leaves 055,
  // so the mode is reset; 0700 leaves 0 and is kept.
  if ((info.st_mode & 077) != 0 && ::fchmod(fd.get(), os::kPrivateFolderMode) != 0)
    return fail(std::string(kFailure));
  return fd;
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, as retrying it could loop forever; a short write
    // only drops the part already written.
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

// The exchange leaves the source's path empty, so only one object unlinks the file.
LaunchPage::LaunchPage(LaunchPage&& other) noexcept : path_(std::exchange(other.path_, {})) {}

LaunchPage& LaunchPage::operator=(LaunchPage&& other) noexcept {
  if (this != &other) {
    // The page held so far is deleted before the new one is taken over. Without the self-check
    // above, assigning a page to itself would delete its own file.
    remove();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

LaunchPage::~LaunchPage() { remove(); }

void LaunchPage::remove() {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

expected<LaunchPage, std::string> write_launch_page(const std::optional<std::filesystem::path>& folder,
                                                    std::string_view address) {
  if (!folder) return fail(std::string(kFailure));
  auto directory = private_folder(*folder);
  if (!directory) return fail(std::move(directory.error()));
  // A name nobody can guess, so nobody can have put anything there first.
  auto random = new_access_key();
  if (!random) return fail(std::move(random.error()));
  const std::string name = "open-" + random->substr(0, 32) + ".html";
  os::UniqueFd file(::openat(directory->get(), name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, os::kPrivateFileMode));
  if (!file.valid()) return fail(std::string(kFailure));
  // Ownership starts only once the file exists and before it is filled, so a failed write removes
  // the partial page on return.
  LaunchPage page(*folder / name);
  if (!write_all(file.get(), page_text(address))) return fail(std::string(kFailure));
  return page;
}

}  // namespace velbrin::orchestrator_web
