#pragma once

// Reading and writing one file beneath a capability root, through descriptors opened without
// following links, so nothing swapped in between check and use can lead outside the root.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "base/expected.h"
#include "client_executor/executor_error.h"
#include "relay/bridge_records.h"

namespace velbrin::client_executor {

struct LocalRead {
  relay::Bytes content;
  bool eof = false;  // the file had at most max_bytes bytes
};

expected<LocalRead, ClientExecutorError> read_local_file(const std::filesystem::path& root,
                                                         std::string_view path_relative,
                                                         std::uint64_t max_bytes);

// A non-overwriting write creates the file exclusively; an overwrite writes a temporary file
// beside the target and renames it over, so the old file stays whole until the new one is.
expected<std::uint64_t, ClientExecutorError> write_local_file(const std::filesystem::path& root,
                                                              std::string_view path_relative,
                                                              const relay::Bytes& content, bool overwrite);

}  // namespace velbrin::client_executor
