#include "sftp_browse/sftp_browse_ops.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>

#include "projects/text_rules.h"
#include "sftp_browse/sftp_handles.h"

namespace velbrin::sftp_browse {
namespace {

namespace rb = remote_browse;
using Handles = SftpBrowseSession::Handles;

std::optional<std::string> real_path(const Handles& handles, const std::string& path) {
  char* resolved = handles.lib.sftp_canonicalize_path(handles.sftp, path.c_str());
  if (!resolved) return std::nullopt;
  std::string out(resolved);
  handles.lib.ssh_string_free_char(resolved);
  return out;
}

// The failure's display text, worded so that the mapping above can tell its kind.
std::string sftp_failure_text(const Handles& handles) {
  switch (handles.lib.sftp_get_error(handles.sftp)) {
    case SSH_FX_NO_SUCH_FILE:
    case SSH_FX_NO_SUCH_PATH:
      return "No such file";
    case SSH_FX_PERMISSION_DENIED:
      return "Permission denied";
    default:
      return handles.lib.ssh_get_error(handles.ssh);
  }
}

bool is_folder_mode(std::uint32_t permissions) { return (permissions & S_IFMT) == S_IFDIR; }

std::string child_path(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

bool is_folder(const Handles& handles, const std::string& folder, sftp_attributes entry) {
  if (entry->flags & SSH_FILEXFER_ATTR_PERMISSIONS) return is_folder_mode(entry->permissions);
  sftp_attributes target = handles.lib.sftp_stat(handles.sftp, child_path(folder, entry->name).c_str());
  if (!target) return false;
  bool folder_found = (target->flags & SSH_FILEXFER_ATTR_PERMISSIONS) && is_folder_mode(target->permissions);
  handles.lib.sftp_attributes_free(target);
  return folder_found;
}

}  // namespace

std::string expand_home(const std::string& request, const std::string& home) {
  std::string base = home;
  while (base.ends_with('/')) base.pop_back();
  if (request.empty() || request == "~") return base.empty() ? "/" : base;
  if (request.starts_with("~/")) return base + "/" + request.substr(2);
  return request;
}

rb::RemoteBrowseError browse_error_from_text(const std::string& text) {
  if (text.find("No such file") != std::string::npos) return rb::PathNotFound{};
  if (text.find("Permission denied") != std::string::npos) return rb::PermissionDenied{};
  return rb::Other{text};
}

expected<RemoteFolderListing, rb::RemoteBrowseError> sftp_browse_ops(SftpBrowseSession& session,
                                                                     const std::string& path) {
  const Handles& handles = session.handles();
  const SshLibrary& lib = handles.lib;
  sftp_session sftp = handles.sftp;
  const std::string home = real_path(handles, ".").value_or(".");
  RemoteFolderListing listing{expand_home(path, home), {}};
  const std::string folder = real_path(handles, listing.path).value_or(listing.path);

  sftp_dir dir = lib.sftp_opendir(sftp, folder.c_str());
  if (!dir) return fail(browse_error_from_text(sftp_failure_text(handles)));
  while (sftp_attributes entry = lib.sftp_readdir(sftp, dir)) {
    std::string name = entry->name ? entry->name : "";
    if (name != "." && name != ".." && is_folder(handles, folder, entry))
      listing.folders.push_back(std::move(name));
    lib.sftp_attributes_free(entry);
  }
  const bool complete = lib.sftp_dir_eof(dir);
  std::string failure = complete ? std::string() : sftp_failure_text(handles);
  if (lib.sftp_closedir(dir) != SSH_NO_ERROR && complete) failure = sftp_failure_text(handles);
  if (!failure.empty()) return fail(browse_error_from_text(failure));

  std::stable_sort(listing.folders.begin(), listing.folders.end(), [](const auto& a, const auto& b) {
    return projects::lowercase(a) < projects::lowercase(b);
  });
  return listing;
}

expected<RemoteFolderListing, rb::RemoteBrowseError> run_ssh_blocking(SshBrowser& browser,
                                                                      const std::string& path) {
  if (!browser.connection) {
    auto opened = sftp_open_session(browser.target, browser.password, browser.ssh_folder);
    if (!opened) return fail(opened.error());
    if (browser.password) {
      sodium_memzero(browser.password->data(), browser.password->size());
      browser.password.reset();
    }
    browser.connection.emplace(std::move(*opened));
  }
  return sftp_browse_ops(*browser.connection, path);
}

}  // namespace velbrin::sftp_browse
