#pragma once

// Opening paths strictly beneath a capability root: no component may be a link and no step may
// leave the root, checked by the kernel at open time so a link swapped in later cannot escape.

#include <string_view>
#include <system_error>

#include "base/expected.h"
#include "os/unique_fd.h"

namespace velbrin::client_executor {

enum class BeneathFailure { Escapes, Missing, Other };

struct BeneathError {
  BeneathFailure failure = BeneathFailure::Other;
  std::error_code error;
};

// Opens `relative` (a folder; "" is the root itself) beneath the open root folder as an O_PATH
// directory descriptor.
expected<os::UniqueFd, BeneathError> open_folder_beneath(int root_fd, std::string_view relative);

}  // namespace velbrin::client_executor
