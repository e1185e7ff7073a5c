/*
 * Maps a message sequence to its file name and to its ledger key, and reads and parses the file.
 * Reading separates three outcomes: an absent file is an empty optional, while an unreadable file
 * and a malformed record are different kinds of error.
 */
#include "manager_storage/native_message_files.h"

#include <fmt/format.h>

#include "base/utf8.h"

namespace velbrin::manager {

// Eight is a minimum width, not a limit: 7 gives 00000007.json and 123456789 gives 123456789.json.
std::string sequence_file_name(std::uint64_t sequence) { return fmt::format("{:08}.json", sequence); }

StorageResult<std::optional<NativeMessage>> read_native_message(const ReceiptDirectory& messages_folder,
                                                                std::uint64_t sequence) {
  auto bytes = read_receipt_file(messages_folder, sequence_file_name(sequence), kNativeMessageFileCap,
                                 ReceiptFileOpener::whole);
  if (!bytes) return storage_io(std::move(bytes.error()));
  if (!*bytes) return std::optional<NativeMessage>();
  auto message = read_native_message_record(**bytes);
  if (!message) return storage_format(message.error().text());
  return std::optional<NativeMessage>(std::move(*message));
}

StorageResult<std::string> native_message_source_prefix(const std::filesystem::path& directory) {
  const std::string leaf = directory.filename().native();
  // A path ending in a separator has an empty file name and is refused here.
  if (leaf.empty() || leaf == "." || leaf == ".." || !is_valid_utf8(leaf))
    return storage_format(storage_text::kInvalidInboxName);
  // The closing colon keeps one folder's prefix from matching another's: "native-message:a:" does
  // not match a key of folder "ab".
  return "native-message:" + leaf + ":";
}

StorageResult<std::string> native_message_source(const std::filesystem::path& directory,
                                                 std::uint64_t sequence) {
  auto prefix = native_message_source_prefix(directory);
  if (!prefix) return prefix;
  // Unlike the file name, the number is not padded; the ledger replay compares it with the same
  // plain decimal text.
  return *prefix + std::to_string(sequence);
}

ManagerStorageError invalid_committed_native_message_error(const manager_json::JsonError& error) {
  return storage_error::Format{"invalid committed native message: " + error.text()};
}

ManagerStorageError message_source_overflow_error() {
  return storage_error::Format{std::string(storage_text::kMessageSourceOverflow)};
}

}  // namespace velbrin::manager
