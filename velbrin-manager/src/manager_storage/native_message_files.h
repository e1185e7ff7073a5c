#pragma once

// The numbered message files of a run's "messages" folder and the ledger keys of their decisions.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "manager_json/json_error.h"
#include "manager_records/native_message.h"
#include "manager_storage/receipt_directory.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

namespace storage_text {
inline constexpr std::string_view kInvalidInboxName = "invalid original inbox name";
inline constexpr std::string_view kMessageSourceOverflow = "message source sequence overflow";
}  // namespace storage_text

// The file of a message sequence or receipt slot: the number padded to at least eight digits, then ".json".
std::string sequence_file_name(std::uint64_t sequence);

// None when the file is absent. The file is read within its cap before it is parsed.
StorageResult<std::optional<NativeMessage>> read_native_message(const ReceiptDirectory& messages_folder,
                                                                std::uint64_t sequence);

// "native-message:<receipt folder leaf>:" and that prefix followed by the decimal sequence.
StorageResult<std::string> native_message_source_prefix(const std::filesystem::path& directory);
StorageResult<std::string> native_message_source(const std::filesystem::path& directory,
                                                 std::uint64_t sequence);

ManagerStorageError invalid_committed_native_message_error(const manager_json::JsonError& error);
ManagerStorageError message_source_overflow_error();

}  // namespace velbrin::manager
