#pragma once

// The one entry of every read of a Manager: opens it without a lock, answers the view and
// guarantees that the answer fits in 524,288 bytes. Nothing is written.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "manager_read/read_answer_memo.h"
#include "manager_read/read_query.h"
#include "manager_read/read_response.h"
#include "manager_storage/manager_load_memo.h"

namespace velbrin::manager {

ReadViewResult<ReadResponse> handle_manager_read(const std::filesystem::path& registry_root,
                                                 std::string_view manager_id, ReadQuery query);

// A fresh answer in the caller's wire form; none when it cannot be written.
using ReadAnswerWriter = std::function<std::optional<std::string>(ReadResponse)>;

// The read of a long-lived reader, as it writes it: the Manager opened through the file memo (every
// file read again and every check made, only unchanged files not parsed again), then the text kept
// for this record and query, or the fresh answer through `write`, kept for the next read. Null when
// `write` gave none.
ReadViewResult<std::shared_ptr<const std::string>> written_manager_read(
    ManagerReadMemo& memo, const std::filesystem::path& registry_root, std::string_view manager_id,
    ReadQuery query, const ReadAnswerWriter& write);

}  // namespace velbrin::manager
