/*
 * Defines the reasons a folder listing can fail as separate small types joined in one variant, so
 * that just the reasons that need a detail carry one. A default-constructed RemoteBrowseError
 * holds the first alternative, PathNotFound.
 */
#pragma once

#include <string>
#include <variant>

namespace velbrin::remote_browse {

// Why a remote or WSL folder could not be listed.
struct PathNotFound {
  // Comparing two RemoteBrowseError values needs this operator on each alternative.
  friend bool operator==(const PathNotFound&, const PathNotFound&) = default;
};
struct PermissionDenied {
  friend bool operator==(const PermissionDenied&, const PermissionDenied&) = default;
};
struct AuthenticationRequired {
  friend bool operator==(const AuthenticationRequired&, const AuthenticationRequired&) = default;
};
struct IncorrectPassword {
  friend bool operator==(const IncorrectPassword&, const IncorrectPassword&) = default;
};
struct CannotReachHost {
  // Appended as is after "Cannot reach host: ".
  std::string detail;
  friend bool operator==(const CannotReachHost&, const CannotReachHost&) = default;
};
struct WslNotInstalled {
  friend bool operator==(const WslNotInstalled&, const WslNotInstalled&) = default;
};
struct WslDistroUnavailable {
  std::string name;
  friend bool operator==(const WslDistroUnavailable&, const WslDistroUnavailable&) = default;
};
// Catch-all for failures without a type of their own; its text is shown unchanged, so it should
// already read as a sentence.
struct Other {
  std::string text;
  friend bool operator==(const Other&, const Other&) = default;
};

using RemoteBrowseError =
    std::variant<PathNotFound, PermissionDenied, AuthenticationRequired, IncorrectPassword, CannotReachHost,
                 WslNotInstalled, WslDistroUnavailable, Other>;

// The sentence shown to the user.
std::string remote_browse_error_text(const RemoteBrowseError& error);

}  // namespace velbrin::remote_browse
