#pragma once

// Opening paths strictly beneath a capability root: no component may be a link and no step may
// leave the root, checked by the kernel at open time so a link swapped in later cannot escape.

#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/expected.h"
#include "client_executor/executor_error.h"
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

// The capability root itself as an O_PATH directory descriptor, for opening beneath it.
expected<os::UniqueFd, ClientExecutorError> open_capability_root(const std::filesystem::path& root);

// What the executor reports for a folder it could not open beneath the root: a link or a step
// out of the root is outside it, anything else leaves the path unresolved.
ClientExecutorError executor_error(const BeneathError& error);

}  // namespace velbrin::client_executor
