#pragma once

// One step of the remote folder walk: a host folder's sub-folder names over SFTP.

#include <optional>
#include <string>
#include <vector>

#include "sftp_browse/sftp_session.h"

namespace velbrin::sftp_browse {

struct RemoteFolderListing {
  std::string path;  // the request with "~" expanded
  std::vector<std::string> folders;
  friend bool operator==(const RemoteFolderListing&, const RemoteFolderListing&) = default;
};

// "" and "~" name the home folder, "~/x" a folder below it; other paths are used as given.
std::string expand_home(const std::string& request, const std::string& home);

// "No such file" → PathNotFound, "Permission denied" → PermissionDenied, else Other.
remote_browse::RemoteBrowseError browse_error_from_text(const std::string& text);

expected<RemoteFolderListing, remote_browse::RemoteBrowseError> sftp_browse_ops(SftpBrowseSession& session,
                                                                                const std::string& path);

// A browsing client: connects on its first listing and keeps the connection.
struct SshBrowser {
  SshBrowseTarget target;
  std::optional<std::string> password;  // wiped once a connection succeeded
  std::optional<std::filesystem::path> ssh_folder = user_ssh_folder();
  std::optional<SftpBrowseSession> connection;
};

expected<RemoteFolderListing, remote_browse::RemoteBrowseError> run_ssh_blocking(SshBrowser& browser,
                                                                                 const std::string& path);

}  // namespace velbrin::sftp_browse
