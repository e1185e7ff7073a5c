/*
 * Lists the subfolders for a path typed into the folder picker. The typed text is first tried as a
 * folder itself; if it is not one, its parent is listed and the last component is returned as the
 * unmatched part. File system errors travel as failure text rather than exceptions, and a folder
 * that is found but cannot be read is reported instead of falling back to its parent.
 */
#include "handlers/local_folder_listing.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/io_error.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "projects/text_rules.h"
#include "remote_browse/remote_browse_error.h"
#include "remote_browse/ssh_host_test.h"

namespace velbrin::handlers {
namespace {

namespace fs = std::filesystem;

std::string failure_text(const std::error_code& error) {
  return remote_browse::remote_browse_error_text(
      remote_browse::browse_error_from_io(io_error_from_errno(error.value())));
}

// A link to a folder is not a folder here: listing through it would leave the tree the user typed.
bool is_real_folder(const fs::file_status& status) {
  return fs::is_directory(status) && !fs::is_symlink(status);
}

// By lower case, names equal in lower case kept in the order the folder gave them.
void sort_folder_names(std::vector<std::string>& names) {
  std::ranges::stable_sort(names, {}, [](const std::string& name) { return projects::lowercase(name); });
}

struct FolderNames {
  fs::path folder;
  std::vector<std::string> names;
};

// The subfolders of the folder the text names; none when it names no folder (or a link to one).
std::optional<app::Outcome<FolderNames>> list_if_folder(std::string_view text) {
  text = trim_unicode_white_space(text);
  if (text.empty()) return std::nullopt;
  std::error_code error;
  fs::path folder = fs::absolute(fs::path(text), error);
  if (error) return fail(failure_text(error));
  // Making "." absolute leaves a trailing "." component, as in "/srv/data/."; dropping it gives
  // "/srv/data" as the folder to show.
  if (folder.filename() == ".") folder = folder.parent_path();
  // symlink_status describes a link itself rather than its target, which is_real_folder relies on.
  // A path that does not exist also ends here.
  if (!is_real_folder(fs::symlink_status(folder, error))) return std::nullopt;
  fs::directory_iterator entry(folder, error);
  if (error) return fail(failure_text(error));
  std::vector<std::string> names;
  // A failed increment turns the iterator into the end iterator, so the loop stops and the check
  // after it reports the error in place of a partial list.
  for (; entry != fs::directory_iterator(); entry.increment(error)) {
    // A separate error code keeps one entry whose type cannot be read from failing the whole
    // listing; that entry is merely left out, as are names that are not valid UTF-8.
    std::error_code type_error;
    std::string name = entry->path().filename().string();
    if (is_real_folder(entry->symlink_status(type_error)) && is_valid_utf8(name))
      names.push_back(std::move(name));
  }
  if (error) return fail(failure_text(error));
  sort_folder_names(names);
  return FolderNames{folder, std::move(names)};
}

app::Outcome<app::PickerFolderListing> listed(app::Outcome<FolderNames> listing,
                                              std::optional<std::string> unmatched) {
  if (!listing) return fail(std::move(listing.error()));
  return app::PickerFolderListing{listing->folder.string(), std::move(unmatched), std::move(listing->names)};
}

const std::string kPathNotFound = "Path not found";

}  // namespace

app::Outcome<app::PickerFolderListing> list_local_picker_folder(const std::string& typed) {
  // This tests the optional and not the outcome, so a read failure is returned here too.
  if (auto listing = list_if_folder(typed)) return listed(std::move(*listing), std::nullopt);
  const std::string_view text = trim_unicode_white_space(typed);
  // Text that ends in a separator has no partial name to split off, so there is no parent to fall
  // back to.
  if (text.empty() || text.ends_with('/') || text.ends_with('\\')) return fail(kPathNotFound);
  const fs::path path(text);
  const std::string last = path.filename().string();
  if (last.empty() || !is_valid_utf8(last)) return fail(kPathNotFound);
  // For "/srv/da" the parent is "/srv" and the unmatched part "da". A bare "da" has no parent, so
  // the current folder is listed through ".".
  const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (auto listing = list_if_folder(parent.string())) return listed(std::move(*listing), last);
  return fail(kPathNotFound);
}

}  // namespace velbrin::handlers
