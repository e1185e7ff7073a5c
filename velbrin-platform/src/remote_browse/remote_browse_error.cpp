/*
 * Turns a browse error into one sentence by testing the variant's alternatives in turn, adding the
 * stored detail where there is one.
 */
#include "remote_browse/remote_browse_error.h"

namespace velbrin::remote_browse {

std::string remote_browse_error_text(const RemoteBrowseError& error) {
  if (std::holds_alternative<PathNotFound>(error)) return "Path not found";
  if (std::holds_alternative<PermissionDenied>(error)) return "Permission denied";
  if (std::holds_alternative<AuthenticationRequired>(error)) return "Authentication required";
  if (std::holds_alternative<IncorrectPassword>(error)) return "Incorrect password";
  if (const auto* unreachable = std::get_if<CannotReachHost>(&error)) {
    return "Cannot reach host: " + unreachable->detail;
  }
  if (std::holds_alternative<WslNotInstalled>(error)) return "WSL is not installed";
  if (const auto* unavailable = std::get_if<WslDistroUnavailable>(&error)) {
    return "WSL distro '" + unavailable->name + "' is not available";
  }
  // Other is the last alternative left; a new one without its own branch above would make std::get
  // throw here.
  return std::get<Other>(error).text;
}

}  // namespace velbrin::remote_browse
