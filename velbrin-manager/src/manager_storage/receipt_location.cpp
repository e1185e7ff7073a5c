/*
 * Resolves the folders a Run's receipts depend on, turns them into a registrable intent, and later
 * proves that intent still belongs to the held Manager and Run. A location is prepared first, its
 * registration is put into the launch decision, and the owner check passes only once that decision
 * is in the ledger. The three checks build on one another: the notification scope compares
 * manager.json with the held snapshot, the location scope adds both folders, and the intent owner
 * adds the Run's saved facts.
 */
#include "manager_storage/receipt_location.h"

#include "base/utf8.h"
#include "ledger/workspace_json.h"
#include "manager_storage/execution_access.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

namespace {

auto invalid_path() { return fail(ManagerStorageError(storage_error::InvalidPath{})); }

// The record folder is verified first, so its error is the one reported when both folders have
// changed.
StorageResult<> verify_both(const ReceiptLocation& location) {
  if (auto record = verify_receipt_directory(location.record_folder); !record)
    return storage_io(record.error());
  if (auto root = verify_receipt_directory(location.root_folder); !root) return storage_io(root.error());
  return {};
}

}  // namespace

StorageResult<ReceiptLocation> prepare_receipt_location(const std::filesystem::path& receipt_root,
                                                        const ReceiptLaunch& launch,
                                                        const std::filesystem::path& manager_record_path,
                                                        ReceiptRootMode mode) {
  // A bare file name such as "manager.json" has no parent path and is refused, because there would
  // be no folder to hold open.
  if (!manager_record_path.has_parent_path()) return invalid_path();
  // The record folder is only resolved, whatever the mode. Doing it first means a missing record
  // folder fails before create_missing can make a receipt root.
  auto record_folder = resolve_receipt_directory(manager_record_path.parent_path());
  if (!record_folder) return storage_io(std::move(record_folder.error()));
  auto root_folder = mode == ReceiptRootMode::create_missing ? ensure_receipt_directory(receipt_root)
                                                             : resolve_receipt_directory(receipt_root);
  if (!root_folder) return storage_io(std::move(root_folder.error()));
  if (!is_valid_utf8(manager_record_path.native())) return invalid_path();
  // Braced initialisers run left to right, so the root's text and object are read before
  // root_folder is moved from. Keep the two moved folders last.
  return ReceiptLocation{LocalDirectoryIdentity{root_folder->canonical_text(), root_folder->object()},
                         manager_record_path.native(),
                         receipt_source(launch.manager_id, launch.run),
                         launch.manager_id,
                         launch.run,
                         launch.expected_configuration_revision,
                         std::move(*root_folder),
                         std::move(*record_folder)};
}

ReceiptLocationIntent receipt_location_intent(const ReceiptLocation& location) {
  return ReceiptLocationIntent{location.manager_record_path, location.root, location.leaf_name};
}

void insert_receipt_location_registration(DecisionRequest& decision, const ReceiptLaunch& launch,
                                          const ReceiptLocation& location) {
  // With [BindLocalDirectory, BeginNativeLaunch] the registration lands between the two, giving
  // the three-change order commit_directory_start accepts. An empty list has no last element to
  // step back to, so the registration becomes its only change.
  auto before_last = decision.changes.empty() ? decision.changes.end() : decision.changes.end() - 1;
  decision.changes.insert(before_last,
                          change::RegisterReceiptLocation{launch.run, receipt_location_intent(location)});
}

StorageResult<> check_receipt_notification_scope(const ReceiptDirectory& record_folder,
                                                 const OpenManager& open) {
  if (auto registered = open_registered_manager_directory(open); !registered) return registered;
  const auto& record_path = open.record_path;
  if (!record_path.has_filename() || !is_valid_utf8(record_path.filename().native())) return invalid_path();
  // The file is read through record_folder below, so that folder must be the very parent of the
  // held record path. Otherwise a matching file name in another folder would be compared.
  if (!record_path.has_parent_path() || !same_path(record_path.parent_path(), record_folder.canonical_path()))
    return storage_format("original Manager registry scope changed");
  auto bytes = read_receipt_file(record_folder, record_path.filename().native(), kManagerFileCap,
                                 ReceiptFileOpener::whole);
  if (!bytes) return storage_io(std::move(bytes.error()));
  // A successful read can still hold no bytes object, which is treated as the record being gone
  // and not as an empty record.
  if (!*bytes) return storage_format("original Manager record disappeared");
  auto record = read_workspace_snapshot(**bytes);
  // The whole snapshot is compared, not just its revision, so an edit that left the revision alone
  // is noticed too.
  if (!record || !workspace_snapshot_equals(*record, open.snapshot))
    return storage_format("original Manager record changed outside its lock");
  return {};
}

StorageResult<> check_receipt_location_scope(const ReceiptLocation& location, const OpenManager& open) {
  if (auto scope = check_receipt_notification_scope(location.record_folder, open); !scope) return scope;
  return verify_both(location);
}

StorageResult<> check_receipt_intent_owner(const ReceiptLocation& location, const OpenManager& open) {
  if (auto scope = check_receipt_notification_scope(location.record_folder, open); !scope) return scope;
  if (auto verified = verify_both(location); !verified) return verified;
  if (!same_path(std::filesystem::path(location.manager_record_path), open.record_path) ||
      location.manager_id != open.snapshot.id)
    return storage_format("receipt intent belongs to another original record");
  // The Run is looked up in the held snapshot, which the scope check above has just matched with
  // the file.
  const auto run = open.snapshot.ledger.runs.find(location.run.run_id);
  if (run == open.snapshot.ledger.runs.end()) return storage_format("original receipt Run missing");
  const Run& saved = run->second;
  // The saved intent must equal one rebuilt from this location, so a different record path, root
  // or leaf name is refused. A Run whose launch was not attempted, or that has no registered
  // location, fails as well.
  if (saved.task_revision != location.run.task_revision ||
      saved.session.launch_id != location.run.launch_id || !saved.native_launch_attempted ||
      !saved.receipt_location || *saved.receipt_location != receipt_location_intent(location))
    return storage_format("receipt creation requires the saved original intent only");
  return {};
}

}  // namespace velbrin::manager
