#pragma once

// Listing a folder held open by a descriptor, without following any entry.

#include <functional>
#include <string>

#include "base/io_error.h"

namespace velbrin::manager {

struct FolderEntry {
  enum class Kind { directory, link, other, unknown };  // unknown: its type could not be read
  std::string name;
  Kind kind = Kind::unknown;
};

// Calls `visit` for every entry but "." and ".." until it returns false. Fails when the folder
// cannot be listed or reading the next entry fails.
IoResult<void> for_each_folder_entry(int folder_fd, const std::function<bool(const FolderEntry&)>& visit);

}  // namespace velbrin::manager
