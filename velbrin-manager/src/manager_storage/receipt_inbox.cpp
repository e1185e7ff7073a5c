/*
 * Binds a receipt folder to one run by comparing three things: the identity held in memory, the
 * run in the Manager's ledger and the identity.json in the folder. Opening starts from the
 * ledger's registered location, resolves the folders, compares them with the recorded objects and
 * then runs the same checks used for an inbox that is already open. An inbox with handles is
 * checked through its held folders; one without is checked by path. Ledger checks need the storage
 * lock held, while the identity check on disk can be repeated without the ledger, as file creation
 * does.
 */
#include "manager_storage/receipt_inbox.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "manager_storage/manager_file_io.h"
#include "manager_storage/receipt_location.h"
#include "manager_storage/storage_lock.h"
#include "manager_storage/storage_paths.h"
#include "manager_storage/text_hash.h"

namespace velbrin::manager {

namespace {

constexpr std::string_view kIdentityFile = "identity.json";
// The only names create_receipt_file accepts; a new host file must be added here first.
constexpr std::string_view kHostFiles[] = {"native-task.md",      "native-stderr.log",
                                           "native-stdout.jsonl", "native-command.json",
                                           "native-terminal.log", "native-interactive-hooks.json"};

// Unparsable content and a parsed but different identity are both format errors, though only the
// second says that the identity changed.
StorageResult<> compare_identity(std::string_view bytes, const ReceiptInbox& inbox) {
  auto found = read_inbox_identity(bytes);
  if (!found) return storage_format(found.error().text());
  if (!inbox_identity_equals(*found, inbox)) return storage_format(storage_text::kInboxIdentityChanged);
  return {};
}

// All three held folders are verified before identity.json is read, so the identity isn't taken
// from a folder that was replaced. The file is read as whole, which refuses one that changes
// during the read.
StorageResult<> verify_located(const ReceiptDirectoryHandles& handles, const ReceiptInbox& inbox) {
  for (const ReceiptDirectory* dir : {&handles.record_folder, &handles.root, &handles.folder}) {
    if (auto verified = verify_receipt_directory(*dir); !verified)
      return storage_io(std::move(verified.error()));
  }
  auto bytes = read_receipt_file(handles.folder, kIdentityFile, kManagerFileCap, ReceiptFileOpener::whole);
  if (!bytes) return storage_io(std::move(bytes.error()));
  // The read succeeded but found no file. For an inbox this is an error, not an empty state.
  if (!*bytes) return storage_format(storage_text::kReceiptIdentityMissing);
  return compare_identity(**bytes, inbox);
}

// Without held descriptors the path itself has to prove unchanged. lstat exposes a link in the
// last component, and comparing the canonical path with the stored one exposes a link higher up.
StorageResult<> verify_path_only(const ReceiptInbox& inbox) {
  struct stat info {};
  if (::lstat(inbox.directory.c_str(), &info) != 0)
    return storage_io(io_error_from_errno(errno, "receipt inbox"));
  if (!S_ISDIR(info.st_mode)) return storage_format(storage_text::kInboxReplaced);
  auto canonical = canonicalize(inbox.directory);
  if (!canonical) return storage_io(std::move(canonical.error()));
  if (!same_path(*canonical, inbox.directory)) return storage_format(storage_text::kInboxReplaced);
  const auto identity_path = inbox.directory / kIdentityFile;
  if (auto entry = check_regular_file_entry(identity_path); !entry) return entry;
  auto bytes = read_bounded_file(identity_path, kManagerFileCap, storage_error::TooLarge{});
  if (!bytes) return fail(std::move(bytes.error()));
  return compare_identity(*bytes, inbox);
}

// The Run's request must be the one the inbox was made for.
bool matches_run(const InboxIdentity& identity, const Run& entry) {
  // The ledger's input is hashed again and compared with the stored digest, so a run with the same
  // ids but different input doesn't match.
  return identity.task_id == entry.task_id && identity.location == entry.location &&
         identity.session == entry.session && identity.run.task_revision == entry.task_revision &&
         identity.input_sha256 == sha256_hex(entry.input);
}

// Both sides must agree on whether a location is registered: an inbox without handles is refused
// once the run has one, and an inbox with handles is refused if the run has none.
StorageResult<> check_location(const ReceiptInbox& inbox, const Run& entry, const OpenManager& open) {
  const ReceiptDirectoryHandles* handles = inbox.handles.get();
  if (!handles) {
    if (entry.receipt_location) return storage_format(storage_text::kInboxNotOriginalLocation);
    return {};
  }
  // The recorded folder identity is compared as an optional, so two absent values match, but an
  // identity recorded after this inbox was opened doesn't match its absent one. Such an inbox has
  // to be opened again.
  if (!entry.receipt_location || *entry.receipt_location != handles->location ||
      entry.receipt_directory != handles->confirmed ||
      !same_path(open.record_path, std::filesystem::path(handles->location.manager_record_path)))
    return storage_format(storage_text::kInboxNotOriginalLocation);
  return check_receipt_notification_scope(handles->record_folder, open);
}

// Compares only the object; the recorded path isn't considered here.
bool same_object(const ReceiptDirectory& dir, const LocalDirectoryIdentity& identity) {
  return dir.object() == identity.object;
}

}  // namespace

// The input goes in as a digest, so identity.json can be matched to the run without holding the
// input text.
InboxIdentity build_inbox_identity(std::string_view manager_id, const RunRef& run, const Run& entry) {
  return InboxIdentity{
      1, std::string(manager_id), entry.task_id, run, entry.location, entry.session, sha256_hex(entry.input)};
}

bool inbox_identity_equals(const InboxIdentity& found, const ReceiptInbox& inbox) {
  return found == inbox.identity;
}

// The ledger is consulted before the disk: right Manager, run still present, same request, same
// location. Only then are the folders and identity.json examined, so a foreign or stale inbox is
// refused without reading its files.
StorageResult<> open_receipt_inbox(const ReceiptInbox& inbox, const OpenManager& open) {
  if (open.snapshot.id != inbox.identity.manager_id)
    return storage_format(storage_text::kForeignReceiptManager);
  const auto run = open.snapshot.ledger.runs.find(inbox.identity.run.run_id);
  if (run == open.snapshot.ledger.runs.end()) return storage_format(storage_text::kReceiptRunGone);
  if (!matches_run(inbox.identity, run->second)) return storage_format(storage_text::kInboxNotOriginalRun);
  if (auto location = check_location(inbox, run->second, open); !location) return location;
  return verify_receipt_inbox_identity(inbox);
}

StorageResult<> verify_receipt_inbox_identity(const ReceiptInbox& inbox) {
  return inbox.handles ? verify_located(*inbox.handles, inbox) : verify_path_only(inbox);
}

// A located inbox returns a copy that shares its open handles. A path-only inbox is resolved anew
// at each call, and this call doesn't compare its identity.
StorageResult<ReceiptDirectory> inbox_receipt_folder(const ReceiptInbox& inbox) {
  if (inbox.handles) return inbox.handles->folder;
  auto resolved = resolve_receipt_directory(inbox.directory);
  if (!resolved) return storage_io(std::move(resolved.error()));
  return std::move(*resolved);
}

// The run must be in the ledger and have a registered location: `at` throws for an unknown run,
// and the location is dereferenced unchecked. open_original_receipt_inbox tests both before it
// calls this.
StorageResult<ReceiptInbox> open_registered_receipt_inbox(const OpenManager& open, const RunRef& run) {
  const Run& entry = open.snapshot.ledger.runs.at(run.run_id);
  const ReceiptLocationIntent& intent = *entry.receipt_location;
  auto root = resolve_receipt_directory(intent.root.canonical_at_claim);
  if (!root) return storage_io(std::move(root.error()));
  // Opened as a child of the root, so each later check of the folder also checks the root.
  auto folder = open_receipt_child(*root, intent.leaf_name);
  if (!folder) return storage_io(std::move(folder.error()));
  const std::filesystem::path record_path(intent.manager_record_path);
  auto record_folder = resolve_receipt_directory(record_path.parent_path());
  if (!record_folder) return storage_io(std::move(record_folder.error()));
  // The root must be the object recorded with the location. The folder is compared only if the
  // ledger has recorded its identity; until then the leaf name and identity.json have to identify
  // it.
  if (!same_object(*root, intent.root) ||
      (entry.receipt_directory && !same_object(*folder, *entry.receipt_directory)))
    return storage_format(storage_text::kInboxNotOriginalLocation);
  // Braced members are initialized left to right, so the folder's path is copied before the folder
  // is moved into the handles. Reordering these members would read a moved-from folder.
  ReceiptInbox inbox{
      build_inbox_identity(open.snapshot.id, run, entry), folder->canonical_path(),
      std::make_shared<const ReceiptDirectoryHandles>(ReceiptDirectoryHandles{
          intent, entry.receipt_directory, std::move(*root), std::move(*folder), std::move(*record_folder)}),
      0};
  if (auto opened = open_receipt_inbox(inbox, open); !opened) return fail(std::move(opened.error()));
  return inbox;
}

// `open` lives until this function returns, so the ledger checks and the opening of the folders
// happen under one hold of the lock.
StorageResult<ReceiptInbox> open_original_receipt_inbox(const std::filesystem::path& registry_root,
                                                        std::string_view manager_id, const RunRef& run) {
  auto open = open_locked_manager(registry_root, manager_id);
  if (!open) return fail(std::move(open.error()));
  const auto entry = open->snapshot.ledger.runs.find(run.run_id);
  if (entry == open->snapshot.ledger.runs.end()) return storage_format(storage_text::kUnknownReceiptRun);
  const Run& saved = entry->second;
  // The run must have been launched, and the caller's reference must name the same task revision
  // and launch. A reference to another launch is refused even if the run id matches.
  if (!saved.native_launch_attempted || saved.task_revision != run.task_revision ||
      saved.session.launch_id != run.launch_id)
    return storage_format(storage_text::kRecoveryNeedsLaunch);
  if (!saved.receipt_location) return storage_format(storage_text::kLegacyRecoveryRequired);
  return open_registered_receipt_inbox(*open, run);
}

// Returns a write-only descriptor for a file that didn't exist before. An existing file or link of
// that name makes the call fail, so earlier output is never truncated.
StorageResult<os::UniqueFd> create_receipt_file(const ReceiptInbox& inbox, std::string_view name) {
  if (std::ranges::find(kHostFiles, name) == std::end(kHostFiles))
    return fail(ManagerStorageError(storage_error::InvalidPath{}));
  if (auto before = verify_receipt_inbox_identity(inbox); !before) return fail(std::move(before.error()));
  const std::string file(name);
  // With handles the bare name is created relative to the held folder, whatever its path now leads
  // to. Without them the full path is used, and the checks before and after cover the folder.
  const int dir_fd = inbox.handles ? inbox.handles->folder.fd() : AT_FDCWD;
  const std::string target = inbox.handles ? file : (inbox.directory / file).native();
  os::UniqueFd created(
      ::openat(dir_fd, target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!created.valid()) return storage_io(io_error_from_errno(errno, "create receipt file"));
  if (auto after = verify_receipt_inbox_identity(inbox); !after) return fail(std::move(after.error()));
  return created;
}

}  // namespace velbrin::manager
