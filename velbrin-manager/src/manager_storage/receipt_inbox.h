#pragma once

// A run's receipt folder as the host holds it, and the checks that bind it to the original run of
// this Manager and to the identity written into it before anything in it is read or written.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "ledger/ledger_state.h"
#include "manager_records/receipt_files.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/receipt_directory.h"
#include "os/unique_fd.h"

namespace velbrin::manager {

namespace storage_text {
inline constexpr std::string_view kForeignReceiptManager = "foreign receipt Manager";
inline constexpr std::string_view kReceiptRunGone = "receipt Run no longer exists";
inline constexpr std::string_view kInboxNotOriginalRun = "receipt inbox does not match original Run";
inline constexpr std::string_view kInboxNotOriginalLocation =
    "receipt access does not match the persisted original location";
inline constexpr std::string_view kReceiptIdentityMissing = "original receipt identity is missing";
inline constexpr std::string_view kInboxReplaced = "receipt inbox directory was replaced or redirected";
inline constexpr std::string_view kInboxIdentityChanged = "receipt inbox identity changed";
inline constexpr std::string_view kUnknownReceiptRun = "unknown original receipt Run";
inline constexpr std::string_view kRecoveryNeedsLaunch =
    "receipt recovery requires the original attempted launch";
inline constexpr std::string_view kLegacyRecoveryRequired =
    "original Run has no persistent receipt location; explicit legacy recovery required";
}  // namespace storage_text

// The registered location as it stood at opening, with its three folders held open.
struct ReceiptDirectoryHandles {
  ReceiptLocationIntent location;
  std::optional<LocalDirectoryIdentity> confirmed;  // the folder identity the ledger recorded
  ReceiptDirectory root;
  ReceiptDirectory folder;
  ReceiptDirectory record_folder;
};

// Located (with handles) for a run with a registered receipt location; path-only otherwise.
struct ReceiptInbox {
  InboxIdentity identity;
  std::filesystem::path directory;
  std::shared_ptr<const ReceiptDirectoryHandles> handles;
  std::uint64_t message_recheck_cursor = 0;  // where the next acceptance recheck of messages starts
};

InboxIdentity build_inbox_identity(std::string_view manager_id, const RunRef& run, const Run& entry);

// The identity.json found must equal the inbox's identity member by member.
bool inbox_identity_equals(const InboxIdentity& found, const ReceiptInbox& inbox);

// Needs the Manager's storage lock held by the caller: it reads the held record.
StorageResult<> open_receipt_inbox(const ReceiptInbox& inbox, const OpenManager& open);
StorageResult<> verify_receipt_inbox_identity(const ReceiptInbox& inbox);

// The located inbox of a run's original attempted launch; the storage lock is released on return.
StorageResult<ReceiptInbox> open_original_receipt_inbox(const std::filesystem::path& registry_root,
                                                        std::string_view manager_id, const RunRef& run);
// The located inbox of a run of the held Manager from its registered location.
StorageResult<ReceiptInbox> open_registered_receipt_inbox(const OpenManager& open, const RunRef& run);

// The receipt folder: held by a located inbox, resolved without following a link for a path-only one.
StorageResult<ReceiptDirectory> inbox_receipt_folder(const ReceiptInbox& inbox);

// One of the host's own files, created new inside the folder between two identity checks.
StorageResult<os::UniqueFd> create_receipt_file(const ReceiptInbox& inbox, std::string_view name);

}  // namespace velbrin::manager
