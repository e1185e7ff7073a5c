#include "self_update/prepared_file.h"

#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>

namespace velbrin::self_update {

IoResult<os::UniqueFd> create_unnamed_file(const std::filesystem::path& folder) {
  os::UniqueFd file(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600));
  if (file.valid()) return file;
  // EISDIR or EOPNOTSUPP: the kernel or the file system has no unnamed files.
  if (errno != EISDIR && errno != EOPNOTSUPP) return fail(io_error_from_errno(errno));
  std::string name = (folder / ".tmpXXXXXX").string();
  file.reset(::mkostemp(name.data(), O_CLOEXEC));
  if (!file.valid()) return fail(io_error_from_errno(errno));
  if (::unlink(name.c_str()) != 0) return fail(io_error_from_errno(errno));
  return file;
}

}  // namespace velbrin::self_update
