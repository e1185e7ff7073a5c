#include "project_catalog/location_picker/local_folder_listing.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "base/io_error.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "projects/text_rules.h"
#include "remote_browse/remote_browse_error.h"
#include "remote_browse/ssh_host_test.h"

namespace velbrin::project_catalog {
namespace {

namespace fs = std::filesystem;

std::string failure_text(const std::error_code& error) {
  return remote_browse::remote_browse_error_text(
      remote_browse::browse_error_from_io(io_error_from_errno(error.value())));
}

// By lower case, names equal in lower case kept in the order the folder gave them.
void sort_folder_names(std::vector<std::string>& names) {
  std::ranges::stable_sort(names, {}, [](const std::string& name) { return projects::lowercase(name); });
}

struct FolderNames {
  fs::path folder;
  std::vector<std::string> names;
  std::map<std::string, std::string> links;
};

// A path that reached, through a link, a folder it already passed on the way (a link to the folder
// itself or to one of its ancestors) is listed under the folder's real path: the loop is not gone
// round again, and entering the same link once more gives the same listing.
fs::path without_loop(const fs::path& folder) {
  std::error_code error;
  const fs::path named = folder.has_filename() ? folder : folder.parent_path();
  for (fs::path above = named.parent_path(); !above.empty(); above = above.parent_path()) {
    if (fs::equivalent(above, folder, error)) {
      fs::path real = fs::canonical(folder, error);
      return error ? folder : real;
    }
    if (above == above.root_path()) break;
  }
  return folder;
}

// The subfolders of the folder the text names, links to folders among them; none when it names no
// folder.
std::optional<runtime::Outcome<FolderNames>> list_if_folder(std::string_view text) {
  text = trim_unicode_white_space(text);
  if (text.empty()) return std::nullopt;
  std::error_code error;
  fs::path folder = fs::absolute(fs::path(text), error);
  if (error) return fail(failure_text(error));
  if (folder.filename() == ".") folder = folder.parent_path();
  if (!fs::is_directory(fs::status(folder, error))) return std::nullopt;
  folder = without_loop(folder);
  fs::directory_iterator entry(folder, error);
  if (error) return fail(failure_text(error));
  FolderNames listing{folder, {}, {}};
  for (; entry != fs::directory_iterator(); entry.increment(error)) {
    std::error_code type_error;
    std::string name = entry->path().filename().string();
    if (!is_valid_utf8(name) || !fs::is_directory(entry->status(type_error))) continue;
    if (entry->is_symlink(type_error)) {
      std::string target = fs::read_symlink(entry->path(), type_error).string();
      listing.links.emplace(name, is_valid_utf8(target) ? std::move(target) : std::string());
    }
    listing.names.push_back(std::move(name));
  }
  if (error) return fail(failure_text(error));
  sort_folder_names(listing.names);
  return listing;
}

runtime::Outcome<catalog_state::PickerFolderListing> listed(runtime::Outcome<FolderNames> listing,
                                                            std::optional<std::string> unmatched) {
  if (!listing) return fail(std::move(listing.error()));
  return catalog_state::PickerFolderListing{listing->folder.string(), std::move(unmatched),
                                            std::move(listing->names), std::move(listing->links)};
}

const std::string kPathNotFound = "Path not found";

}  // namespace

runtime::Outcome<catalog_state::PickerFolderListing> list_local_picker_folder(const std::string& typed) {
  if (auto listing = list_if_folder(typed)) return listed(std::move(*listing), std::nullopt);
  const std::string_view text = trim_unicode_white_space(typed);
  if (text.empty() || text.ends_with('/') || text.ends_with('\\')) return fail(kPathNotFound);
  const fs::path path(text);
  const std::string last = path.filename().string();
  if (last.empty() || !is_valid_utf8(last)) return fail(kPathNotFound);
  const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (auto listing = list_if_folder(parent.string())) return listed(std::move(*listing), last);
  return fail(kPathNotFound);
}

}  // namespace velbrin::project_catalog
