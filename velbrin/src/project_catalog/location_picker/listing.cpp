/*
 * Lists folders in tasks and fits each result back into the picker that asked. A browse goes
 * through await_listing, which stores the path, sets Loading and takes a new serial;
 * start_picker_folder_listing then builds the task for this computer, WSL or SSH. The result
 * returns as FolderListingLoaded, and apply_picker_listing drops it unless its serial is still the
 * picker's. Every change of path takes a new serial, so a slow old listing cannot overwrite a
 * newer one.
 */
#include "project_catalog/location_picker/listing.h"

#include <charconv>
#include <filesystem>
#include <functional>

#include "base/unicode_text.h"
#include "project_catalog/location_picker/local_folder_listing.h"
#include "project_catalog/location_picker/messages.h"
#include "remote_hosts/remote_folder_listing.h"
#include "runtime/task_future.h"
#include "ssh_config/alias_target.h"

namespace velbrin::project_catalog {

runtime::Task picker_listing_task(std::function<runtime::Outcome<catalog_state::PickerFolderListing>()> list,
                                  std::uint64_t serial) {
  using Listing = runtime::Outcome<catalog_state::PickerFolderListing>;
  // The callback captures the serial alone and no reference to the picker, which may be closed
  // before the job ends.
  return runtime::task_from_job<Listing>(std::move(list), [serial](runtime::JobOutcome<Listing> outcome) {
    return runtime::AppMessage(
        FolderListingLoaded{runtime::outcome_or_failure_text(std::move(outcome), ""), serial});
  });
}

namespace {

// A new listing is awaited: what the last one said no longer applies.
void await_listing(catalog_state::ProjectCatalogState& catalog, std::string path) {
  // A picker must be open: the optional is not tested here. The entries are kept, so a caller that
  // wants them gone clears them itself.
  catalog_state::LocationPicker& picker = *catalog.location_picker;
  picker.path = std::move(path);
  picker.status = catalog_state::PickerStatus::Loading;
  picker.failure.reset();
  picker.last_listed.reset();
  picker.listed_path.reset();
  picker.unmatched.reset();
  picker.listing_serial = take_listing_serial(catalog);
}

std::filesystem::path without_trailing_separator(std::filesystem::path path) {
  // "/work/" has no file name, and its parent_path is "/work". A bare root has no relative part
  // and stays as it is.
  if (!path.has_filename() && path.has_relative_path()) return path.parent_path();
  return path;
}

std::string local_entry_path(const std::string& base, const std::string& name) {
  // The separator goes first, since the parent of "/a/b/" would be "/a/b" and ".." would seem to
  // do nothing.
  const std::filesystem::path folder = without_trailing_separator(base);
  const std::filesystem::path next = name == ".." ? folder.parent_path() : folder / name;
  // The parent of a lone relative name such as "work" is empty; the base is then kept.
  return next.empty() ? base : next.string();
}

// Remote folders are '/'-separated whatever this machine uses; trailing slashes do not count.
std::string remote_entry_path(const std::string& path, const std::string& name) {
  std::string_view folder = path;
  while (folder.ends_with('/')) folder.remove_suffix(1);
  if (name == "..") {
    const std::size_t slash = folder.rfind('/');
    // "/srv/app/" gives "/srv". "/srv" has its one slash at 0 and gives "/", as does a path
    // without any slash.
    return slash == std::string::npos || slash == 0 ? "/" : std::string(folder.substr(0, slash));
  }
  if (path.empty() || path == "/") return "/" + name;
  return std::string(folder) + "/" + name;
}

// A typed port: decimal with an optional leading '+'; the default when blank or not a 16-bit number.
std::uint16_t typed_port_or_default(std::string_view text) {
  text = trim_unicode_white_space(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  // The 16-bit type makes from_chars itself refuse 70000, which then yields the default.
  std::uint16_t port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size())
    return sftp_browse::kDefaultSshPort;
  return port;
}

// The picker tells a missing and a refused sign-in apart from every other failure.
runtime::Outcome<catalog_state::PickerFolderListing> picker_listing_of(
    remote_hosts::RemoteFolderResult result) {
  // A remote listing reports no unmatched name, so its folder always replaces the typed path.
  if (result)
    return catalog_state::PickerFolderListing{std::move(result->path), std::nullopt,
                                              std::move(result->folders)};
  // kAuthRequired and kAuthFailed are markers that apply_picker_listing compares for, not text for
  // the user, so they must differ from every ordinary error text.
  if (std::holds_alternative<remote_browse::AuthenticationRequired>(result.error()))
    return fail(std::string(kAuthRequired));
  if (std::holds_alternative<remote_browse::IncorrectPassword>(result.error()))
    return fail(std::string(kAuthFailed));
  return fail(remote_browse::remote_browse_error_text(result.error()));
}

runtime::Task listing_job(std::function<remote_hosts::RemoteFolderResult()> list, std::uint64_t serial) {
  return picker_listing_task([list = std::move(list)] { return picker_listing_of(list()); }, serial);
}

}  // namespace

std::uint64_t take_listing_serial(catalog_state::ProjectCatalogState& catalog) {
  // Skips 0 when the counter wraps, so 0 is never handed out as a serial.
  if (++catalog.picker_listing_counter == 0) ++catalog.picker_listing_counter;
  return catalog.picker_listing_counter;
}

// Returns none when no alias is validly selected; a typed destination always gives a target.
std::optional<sftp_browse::SshBrowseTarget> picker_ssh_target(const catalog_state::LocationPicker& picker) {
  const std::string_view typed_user = trim_unicode_white_space(picker.ssh_user);
  if (picker.custom_destination)
    return sftp_browse::SshBrowseTarget{picker.ssh_host, std::string(typed_user),
                                        typed_port_or_default(picker.ssh_port)};
  if (!picker.ssh_alias_selection || *picker.ssh_alias_selection >= picker.ssh_aliases.size())
    return std::nullopt;
  sftp_browse::SshBrowseTarget target =
      ssh_config::alias_browse_target(picker.ssh_aliases[*picker.ssh_alias_selection]);
  // A user name typed into the sign-in form stands in for the configured one.
  if (!typed_user.empty()) target.user = typed_user;
  return target;
}

runtime::Task start_picker_folder_listing(const catalog_state::LocationPicker& picker, std::string path,
                                          std::uint64_t serial) {
  switch (picker.target) {
    case catalog_state::LocationTargetKind::Local:
      return picker_listing_task([path = std::move(path)] { return list_local_picker_folder(path); }, serial);
    case catalog_state::LocationTargetKind::Wsl: {
      if (!picker.wsl_selection || *picker.wsl_selection >= picker.wsl_distributions.size()) return {};
      return listing_job(
          [distribution = picker.wsl_distributions[*picker.wsl_selection], path = std::move(path)] {
            return remote_hosts::list_wsl_distribution_folder(distribution, path);
          },
          serial);
    }
    case catalog_state::LocationTargetKind::Ssh:
      break;
  }
  std::optional<sftp_browse::SshBrowseTarget> target = picker_ssh_target(picker);
  if (!target) return {};
  // The job owns its target, password and path, as the picker may change or close while it runs.
  return listing_job(
      [target = std::move(*target), password = picker.ssh_password, path = std::move(path)] {
        return remote_hosts::list_ssh_host_folder(target, password, path);
      },
      serial);
}

runtime::Task browse_from_home(catalog_state::ProjectCatalogState& catalog) {
  if (!catalog.location_picker) return {};
  // Besides showing the folders, this flag is needed by location_picker_can_start and turns off
  // the Enter and arrow keys of the SSH host step.
  catalog.location_picker->browsing = true;
  return browse_picker_folder(catalog, "~");
}

void leave_folder_browser(catalog_state::ProjectCatalogState& catalog) {
  if (!catalog.location_picker) return;
  catalog_state::LocationPicker& picker = *catalog.location_picker;
  picker.ssh_password.clear();
  // Taking a new serial here discards a listing still in flight. The call also sets Loading, so
  // Ready has to be set after it.
  await_listing(catalog, "");
  picker.browsing = false;
  picker.entries.clear();
  picker.entry_links.clear();
  picker.status = catalog_state::PickerStatus::Ready;
}

runtime::Task browse_picker_folder(catalog_state::ProjectCatalogState& catalog, std::string folder) {
  await_listing(catalog, std::move(folder));
  const catalog_state::LocationPicker& picker = *catalog.location_picker;
  // folder has been moved into the picker by now, so the path is read back from there.
  return start_picker_folder_listing(picker, picker.path, picker.listing_serial);
}

runtime::Task change_picker_path(catalog_state::ProjectCatalogState& catalog, std::string text) {
  if (!catalog.location_picker) return {};
  catalog_state::LocationPicker& picker = *catalog.location_picker;
  // A local path is listed at each edit; the serial sorts out the results that come too late.
  if (picker.target == catalog_state::LocationTargetKind::Local && !trim_unicode_white_space(text).empty())
    return browse_picker_folder(catalog, std::move(text));
  // Remote folders are listed on Enter only; a listing in flight no longer matches the path.
  await_listing(catalog, std::move(text));
  picker.status = catalog_state::PickerStatus::Ready;
  return {};
}

runtime::Task open_typed_path(catalog_state::ProjectCatalogState& catalog) {
  if (!catalog.location_picker) return {};
  return browse_picker_folder(catalog, catalog.location_picker->path);
}

runtime::Task open_folder_entry(catalog_state::ProjectCatalogState& catalog, const std::string& name) {
  if (!catalog.location_picker) return {};
  const catalog_state::LocationPicker& picker = *catalog.location_picker;
  // A local entry is joined to the folder last listed, not to the typed path. If "/work/sr" listed
  // "/work" with "sr" unmatched, opening "src" gives "/work/src" and not "/work/sr/src".
  std::string next = picker.target == catalog_state::LocationTargetKind::Local
                         ? local_entry_path(picker.last_listed.value_or(picker.path), name)
                         : remote_entry_path(picker.path, name);
  return browse_picker_folder(catalog, std::move(next));
}

void apply_picker_listing(catalog_state::ProjectCatalogState& catalog, FolderListingLoaded loaded) {
  if (!catalog.location_picker || loaded.serial != catalog.location_picker->listing_serial) return;
  catalog_state::LocationPicker& picker = *catalog.location_picker;
  if (!loaded.result) {
    const std::string& error = loaded.result.error();
    if (error == kAuthFailed) {
      // A refused password is cleared, so the form asks for it anew; the user name stays.
      picker.ssh_password.clear();
      picker.status = catalog_state::PickerStatus::AuthNeeded;
      picker.failure = "Authentication failed — check the username and password";
    } else if (error == kAuthRequired) {
      picker.status = catalog_state::PickerStatus::AuthNeeded;
      picker.failure = "Enter a username and password to retry";
    } else {
      picker.status = catalog_state::PickerStatus::Failed;
      picker.failure = std::move(loaded.result.error());
    }
    return;
  }
  catalog_state::PickerFolderListing& listing = *loaded.result;
  picker.entries = std::move(listing.names);
  picker.entry_links = std::move(listing.links);
  picker.status = catalog_state::PickerStatus::Ready;
  picker.failure.reset();
  // Copied, because the folder is still needed below, where it is moved from last.
  picker.last_listed = listing.folder;
  // With an unmatched last component the typed path stays as the user wrote it.
  if (!listing.unmatched) {
    // Path and listed_path become equal here, which is what allows a start. With an unmatched name
    // listed_path stays unset from await_listing, so a half-typed folder cannot be started in.
    picker.path = listing.folder;
    picker.listed_path = std::move(listing.folder);
  }
  picker.unmatched = std::move(listing.unmatched);
}

// An unset listed_path equals no string, so an edit to the path blocks the start until a listing
// confirms it.
bool location_picker_can_start(const catalog_state::LocationPicker& picker) {
  return picker.browsing && picker.status == catalog_state::PickerStatus::Ready &&
         !trim_unicode_white_space(picker.path).empty() && picker.listed_path == picker.path;
}

}  // namespace velbrin::project_catalog
