#pragma once

// Tag readers of tagged records whose variants other parts of the system read: each turns the tag
// member's string into the variant's index and refuses any other name with the list of names.
// The reader refuses bytes that are not UTF-8, so the same reader serves text and raw bytes.

#include <cstddef>
#include <string_view>

#include "manager_json/json_record.h"

namespace velbrin::manager {

inline constexpr std::string_view kHelperResponseTypes[] = {"hello_ok",
                                                            "sessions",
                                                            "stat",
                                                            "dir_entries",
                                                            "upload_started",
                                                            "upload_accepted",
                                                            "upload_committed",
                                                            "download_started",
                                                            "download_chunk",
                                                            "dock_stats",
                                                            "error",
                                                            "shutdown_ack"};
inline constexpr std::string_view kPlanOperationResultKinds[] = {"create_goal", "create_task", "revise_task",
                                                                 "revise_task_dependencies"};
inline constexpr std::string_view kProjectTargetKinds[] = {"local", "wsl", "ssh"};

manager_json::ReadResult<std::size_t> helper_response_type_from_text(manager_json::TextReader& reader);
manager_json::ReadResult<std::size_t> native_command_event_kind_from_text(manager_json::TextReader& reader);
// A held tag may also be the variant's index.
manager_json::ReadResult<std::size_t> native_command_event_kind_from_content(
    const manager_json::Value& value);
manager_json::ReadResult<std::size_t> plan_operation_result_kind_from_text(manager_json::TextReader& reader);
manager_json::ReadResult<std::size_t> receipt_payload_kind_from_text(manager_json::TextReader& reader);
manager_json::ReadResult<std::size_t> project_target_kind_from_text(manager_json::TextReader& reader);

}  // namespace velbrin::manager
