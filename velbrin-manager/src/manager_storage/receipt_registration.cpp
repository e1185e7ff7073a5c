/*
 * Creates the receipt folder for a Run whose intent is already saved, and returns it as an open
 * inbox once the ledger has confirmed it. Ownership is checked before the folder is made and again
 * after identity.json is written, so the commit rests on a fresh look at the record and folders.
 * The caller must hold the Manager open throughout, since the commit replaces its snapshot.
 */
#include "manager_storage/receipt_registration.h"

#include "manager_storage/receipt_files_io.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage/storage_paths.h"
#include "manager_storage/text_hash.h"
#include "os/unique_id.h"

namespace velbrin::manager {

namespace {

constexpr std::string_view kIdentityFile = "identity.json";

// Reads through the held folder, not by path, and compares parsed values, so the file just written
// is shown to be in the folder that will be confirmed.
StorageResult<> read_back(const ReceiptDirectory& directory, const InboxIdentity& written) {
  auto bytes = read_receipt_file(directory, kIdentityFile, kManagerFileCap, ReceiptFileOpener::whole);
  if (!bytes) return storage_io(std::move(bytes.error()));
  if (!*bytes) return storage_format("original receipt identity is missing");
  auto identity = read_inbox_identity(**bytes);
  if (!identity) return storage_format(identity.error().text());
  if (*identity != written) return storage_format("receipt inbox identity changed");
  return {};
}

}  // namespace

StorageResult<ReceiptInbox> register_run_receipt(const ReceiptLocation& location, OpenManager& open) {
  if (auto owner = check_receipt_intent_owner(location, open); !owner) return fail(std::move(owner.error()));
  // The lookup needs no end() test because the owner check has just found this Run. The reference
  // points into the held snapshot and must not be used after the commit replaces it.
  const Run& run = open.snapshot.ledger.runs.find(location.run.run_id)->second;
  auto directory = create_receipt_child(location.root_folder, location.leaf_name);
  if (!directory) return storage_io(std::move(directory.error()));
  // Only a hash of the Run's input goes into the identity, so the input text is not written to the
  // receipt folder.
  InboxIdentity identity{1,           location.manager_id,  run.task_id, location.run, run.location,
                         run.session, sha256_hex(run.input)};
  if (auto written = write_inbox_identity(directory->canonical_path() / kIdentityFile, identity); !written)
    return fail(std::move(written.error()));
  if (auto owner = check_receipt_intent_owner(location, open); !owner) return fail(std::move(owner.error()));
  if (auto proved = read_back(*directory, identity); !proved) return fail(std::move(proved.error()));

  const std::uint64_t before = open.snapshot.ledger.revision();
  // A new key for each call makes the confirmation a new decision instead of a repeat of an
  // earlier one.
  const std::string key = os::unique_id("native-receipt-created");
  DecisionRequest decision{
      key,
      key,
      before,
      std::string(kReceiptCreatedRationale),
      {change::ConfirmReceiptLocation{
          location.run, LocalDirectoryIdentity{directory->canonical_text(), directory->object()}}}};
  auto outcome =
      commit_receipt_creation(open, open.snapshot.revision,
                              ScopedDecision{open.record_path, location.manager_id, std::move(decision)});
  if (!outcome) return fail(std::move(outcome.error()));
  // If the ledger was at revision 7, a real commit leaves both the outcome and the held ledger at
  // 8. A replay returns a stored outcome and adds no revision, so it fails this test.
  if (outcome->revision != before + 1 || open.snapshot.ledger.revision() != before + 1)
    return storage_format("replayed receipt creation is not launch permission");
  // Opened from the location the ledger now records; it must be the folder just created and named.
  auto inbox = open_registered_receipt_inbox(open, location.run);
  if (!inbox) return fail(std::move(inbox.error()));
  if (inbox->identity != identity || !same_path(inbox->directory, directory->canonical_path()))
    return storage_format(storage_text::kInboxIdentityChanged);
  return std::move(*inbox);
}

}  // namespace velbrin::manager
