#include "handlers/local_folder_listing.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/io_error.h"
#include "remote_browse/remote_browse_error.h"
#include "remote_browse/ssh_host_test.h"

namespace velbrin::handlers {
namespace {

namespace fs = std::filesystem;

std::string failure_text(const std::error_code& error) {
  return remote_browse::remote_browse_error_text(
      remote_browse::browse_error_from_io(io_error_from_errno(error.value())));
}

// The subfolder names of the path when it names a folder; none when it does not.
std::optional<app::Outcome<std::vector<std::string>>> list_if_folder(const fs::path& path) {
  std::error_code error;
  if (!fs::is_directory(path, error)) return std::nullopt;
  fs::directory_iterator entry(path, error);
  if (error) return fail(failure_text(error));
  std::vector<std::string> names;
  for (; entry != fs::directory_iterator(); entry.increment(error)) {
    std::error_code type_error;
    if (entry->is_directory(type_error)) names.push_back(entry->path().filename().string());
  }
  if (error) return fail(failure_text(error));
  std::ranges::sort(names);
  return names;
}

app::Outcome<app::PickerFolderListing> listed(const fs::path& folder, std::optional<std::string> unmatched,
                                              app::Outcome<std::vector<std::string>> names) {
  if (!names) return fail(std::move(names.error()));
  return app::PickerFolderListing{folder.string(), std::move(unmatched), std::move(*names)};
}

}  // namespace

app::Outcome<app::PickerFolderListing> list_local_picker_folder(const std::string& text) {
  const fs::path path(text);
  if (auto names = list_if_folder(path)) return listed(path, std::nullopt, std::move(*names));
  if (text.empty() || text.ends_with('/') || text.ends_with('\\') || !path.has_parent_path())
    return fail(std::string("Path not found"));
  const fs::path parent = path.parent_path();
  if (auto names = list_if_folder(parent)) return listed(parent, path.filename().string(), std::move(*names));
  return fail(std::string("Path not found"));
}

}  // namespace velbrin::handlers
