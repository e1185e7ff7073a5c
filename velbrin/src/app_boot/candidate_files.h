#pragma once

// Trying the candidate paths of a configuration file in order until one gives entries.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "base/io_error.h"

namespace velbrin::app_boot {

// Gives each readable candidate's path and text, in order, to `reload`, which returns how many
// entries its record holds afterwards; stops at the first candidate that leaves at least one
// and returns its path. A missing candidate is passed over; one that is there but cannot be read
// as text (a folder, a FIFO, a device, no permission, not UTF-8) goes to `unreadable` with why.
std::optional<std::filesystem::path> first_candidate_with_entries(
    const std::vector<std::filesystem::path>& candidates,
    const std::function<std::size_t(const std::filesystem::path& candidate, std::string_view text)>& reload,
    const std::function<void(const std::filesystem::path& candidate, const IoError& why)>& unreadable);

}  // namespace velbrin::app_boot
