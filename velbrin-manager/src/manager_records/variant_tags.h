#pragma once

// Tag readers of tagged records: each turns the tag member's string into the variant's index and
// refuses any other name with the list of names. The text reader refuses bytes that are not UTF-8,
// so the readers of raw bytes and of text are the same code.

#include <cstddef>

#include "manager_json/json_record.h"

namespace velbrin::manager {

manager_json::ReadResult<std::size_t> native_command_event_kind_from_bytes(manager_json::TextReader& reader);
// A held tag may also be the variant's index.
manager_json::ReadResult<std::size_t> native_command_event_kind_from_content(
    const manager_json::Value& value);
manager_json::ReadResult<std::size_t> plan_operation_result_kind_from_text(manager_json::TextReader& reader);
manager_json::ReadResult<std::size_t> receipt_payload_kind_from_bytes(manager_json::TextReader& reader);

}  // namespace velbrin::manager
