#pragma once

// What the host's owned runtime records about a native command it runs: observations as ledger
// decisions, receipt slots it publishes on the agent's behalf, launch failures, and the command's
// output read back for the execution log.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "manager_records/native_command_event.h"
#include "manager_records/receipt_payload.h"
#include "manager_storage/receipt_inbox.h"

namespace velbrin::manager {

namespace storage_text {
inline constexpr std::string_view kCommandRecordChanged = "native command original record changed";
inline constexpr std::string_view kCommandRunMissing = "native command Run missing";
inline constexpr std::string_view kObservationNotSaved = "command observation was not newly saved";
inline constexpr std::string_view kForeignCommandReceipt = "foreign native command receipt";
inline constexpr std::string_view kSlotExists = "native receipt slot already exists";
inline constexpr std::string_view kObservationNotRegular = "native observation must be a regular file";
inline constexpr std::string_view kObservationUnbounded = "native observation is not a bounded regular file";
inline constexpr std::string_view kObservationTooLong = "native observation exceeds 64 KiB";
inline constexpr std::string_view kLogNeedsRegisteredFolder =
    "command log requires its registered original directory";
}  // namespace storage_text

inline constexpr std::size_t kObservationTextLimit = 4'096;
// What an excerpt keeps below its limit for the line naming the original length.
inline constexpr std::size_t kExcerptNoteRoom = 100;
inline constexpr std::uint64_t kObservationFileCap = 65'536;
inline constexpr std::uint64_t kCommandLogCap = 4'194'304;

// The launcher's record of one running run.
struct NativeRunContext {
  std::string manager_id;
  RunRef run;
  std::filesystem::path manager_record_path;  // as recorded at launch
  std::string task_id;
  std::filesystem::path registry_root;
};

// Whole up to `limit` bytes (at least 100); otherwise its first `limit` - 100 bytes, cut back to a
// character boundary, and a line naming the original length.
std::string excerpt_output(std::string_view text, std::size_t limit);
// The excerpt with the observation limit, 4,096 bytes.
std::string cut_observation_text(std::string_view text);

// The caller holds the Manager's storage lock.
StorageResult<> observe_native_command(const NativeRunContext& context, OpenManager& open,
                                       NativeCommandEvent event);
// Opens the Manager itself, retrying a held lock every 30 ms for up to 3 seconds.
StorageResult<> wait_native_command_observation(const NativeRunContext& context, NativeCommandEvent event);
// A failed event with the cut text; failures are dropped (observer threads have nobody to tell).
void record_observation_text(const NativeRunContext& context, std::string_view text);

// Writes the slot once as indented JSON (the same bytes again pass), then collects the run's
// receipts and queues their notifications.
StorageResult<> publish_native_command_receipt(const NativeRunContext& context, std::uint32_t sequence,
                                               ReceiptPayload payload);

// The bytes of a plain file of at most 64 KiB, or none when there is no entry.
StorageResult<std::optional<std::string>> read_native_observation_file(const std::filesystem::path& path);

// Best effort: records that the host could not start the run's command, once.
void record_command_launch_failure(const std::filesystem::path& registry_root, std::string_view manager_id,
                                   const RunRef& run, std::string_view error_text);

// The command's output from the run's registered receipt folder, its standard error appended.
StorageResult<std::string> read_execution_log(const std::filesystem::path& registry_root,
                                              std::string_view manager_id, const RunRef& run);

}  // namespace velbrin::manager
