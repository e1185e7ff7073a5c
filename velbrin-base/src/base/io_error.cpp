/*
 * Turns errno values into an IoError: a kind callers can branch on and a text for people.
 */
#include "base/io_error.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace velbrin {

IoErrorKind io_error_kind_from_errno(int error_number) {
  switch (error_number) {
    case ENOENT:
    // A parent in the path is not a directory, so nothing can exist there.
    case ENOTDIR:
      return IoErrorKind::not_found;
    case EACCES:
    case EPERM:
    case EROFS:
      return IoErrorKind::permission_denied;
    case EEXIST:
      return IoErrorKind::already_exists;
    case EINVAL:
    case ENAMETOOLONG:
      return IoErrorKind::invalid_input;
    case EINTR:
      return IoErrorKind::interrupted;
    // On Linux EOPNOTSUPP has the same value, so it lands here too and a separate case would not
    // compile.
    case ENOTSUP:
      return IoErrorKind::unsupported;
    default:
      return IoErrorKind::other;
  }
}

IoError io_error_from_errno(int error_number) {
  return IoError{io_error_kind_from_errno(error_number), std::strerror(error_number)};
}

IoError io_error_from_errno(int error_number, std::string_view context) {
  return IoError{io_error_kind_from_errno(error_number),
                 fmt::format("{}: {}", context, std::strerror(error_number))};
}

}  // namespace velbrin
