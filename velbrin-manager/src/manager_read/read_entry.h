#pragma once

// The one entry of every read of a Manager: opens it without a lock, answers the view and
// guarantees that the answer fits in 524,288 bytes. Nothing is written.

#include <filesystem>
#include <string_view>

#include "manager_read/read_query.h"
#include "manager_read/read_response.h"
#include "manager_storage/manager_load_memo.h"

namespace velbrin::manager {

// Long-lived readers pass the memo they keep, so that files unchanged since their last read are
// not parsed again; every file is still read and every check made on each call.
ReadViewResult<ReadResponse> handle_manager_read(ManagerLoadMemo& memo,
                                                 const std::filesystem::path& registry_root,
                                                 std::string_view manager_id, ReadQuery query);
ReadViewResult<ReadResponse> handle_manager_read(const std::filesystem::path& registry_root,
                                                 std::string_view manager_id, ReadQuery query);

}  // namespace velbrin::manager
