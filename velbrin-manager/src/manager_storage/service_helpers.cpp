#include "manager_storage/service_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/utf8.h"
#include "ledger/ledger_text.h"
#include "manager_storage/folder_entries.h"
#include "os/unique_fd.h"
#include "remote_browse/ssh_host_test.h"

namespace velbrin::manager {

expected<std::vector<std::string>, remote_browse::RemoteBrowseError> list_subdirectory_names(
    const std::filesystem::path& folder) {
  const os::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid())
    return fail(remote_browse::browse_error_from_io(io_error_from_errno(errno, folder.native())));
  std::vector<std::string> names;
  // A link to a folder is not a sub-folder here; an entry whose kind cannot be read is skipped.
  (void)for_each_folder_entry(fd.get(), [&](const FolderEntry& entry) {
    if (entry.kind == FolderEntry::Kind::directory && is_valid_utf8(entry.name)) names.push_back(entry.name);
    return true;
  });
  std::ranges::sort(names);
  return names;
}

bool paths_differ(std::string_view a, std::string_view b) { return !paths_equal(a, b); }

std::string rewind_error_text(const IoError& error) {
  return "Failed to rewind prepared update: " + error.message;
}

}  // namespace velbrin::manager
