#pragma once

// The text an agent run is started with: the Worker packet that tells it how to publish receipts and
// messages, the native command input, or the interactive task text, chosen by the protocol version.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "ledger/ledger_state.h"
#include "manager_records/native_message.h"
#include "manager_records/receipt_files.h"
#include "manager_records/task_records.h"
#include "manager_records/worker_protocol.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

namespace storage_text {
inline constexpr std::string_view kReceiptPathNotUtf8 = "Worker receipt path is not UTF-8";
inline constexpr std::string_view kUnsupportedPacketVersion = "unsupported Worker packet version";
inline constexpr std::string_view kWorkerInputForeign =
    "Worker packet belongs to another original Manager or Run";
inline constexpr std::string_view kWorkerInputMismatch =
    "saved Worker input does not match its original reporting contract";
inline constexpr std::string_view kLaunchRootDiffers =
    "native launch receipt root differs from saved Worker input";
}  // namespace storage_text

// Every form of agent input, its final line feed included, is at most this long.
inline constexpr std::size_t kAgentInputCap = 16'384;

struct WorkerPacket {
  TaskSpec task;
  std::string task_input;
  std::string receipt_directory;
  NativeReceipt started_template;
  NativeReceipt result_template;
  NativeMessage question_template;
};

NativeReceipt worker_receipt_template(std::string_view manager_id, std::string_view task_id,
                                      const RunRef& run, std::uint32_t slot, ReceiptPayload payload);

// The packet as indented JSON (two spaces per level), without the final line feed.
std::string write_worker_packet(const WorkerPacket& packet);

// The input of a run by its protocol's version: 1 the Worker packet, 2 the native command input, 3 or
// 4 the interactive task text; each ends with one line feed and is refused (TooLarge) over the cap.
StorageResult<std::string> build_native_command_input(const WorkerReceiptProtocol& protocol,
                                                      std::string_view task_id, const RunRef& run);

// The leaf name of a Run's receipt folder: "run-" and the SHA-256 of the length-prefixed
// Manager ID, run ID and launch ID.
std::string receipt_source(std::string_view manager_id, const RunRef& run);
std::filesystem::path receipt_directory_path(const std::filesystem::path& receipt_root,
                                             std::string_view manager_id, const RunRef& run);

// A Run's saved contract names this Manager, its record and this Run, and rebuilding the input from
// it gives the saved text byte for byte. A Run without a contract passes.
StorageResult<> check_worker_input(std::string_view manager_id, const std::filesystem::path& record_path,
                                   const RunRef& ref, const Run& run);
// The same, and the receipt root the launcher is about to use is the contract's, unmoved.
StorageResult<> verify_saved_worker_input(std::string_view manager_id,
                                          const std::filesystem::path& record_path, const RunRef& ref,
                                          const Run& run, const std::filesystem::path& receipt_root);

}  // namespace velbrin::manager
