#pragma once

// The one entry of every read of a Manager: opens it without a lock, answers the view and
// guarantees that the answer fits in 524,288 bytes. Nothing is written.

#include <filesystem>
#include <string_view>

#include "manager_read/read_query.h"
#include "manager_read/read_response.h"

namespace velbrin::manager {

ReadViewResult<ReadResponse> handle_manager_read(const std::filesystem::path& registry_root,
                                                 std::string_view manager_id, ReadQuery query);

}  // namespace velbrin::manager
