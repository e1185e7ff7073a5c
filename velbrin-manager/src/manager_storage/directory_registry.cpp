/*
 * Starts a local run in a folder only when no other recorded session or run still holds that
 * folder. Opening takes the registry lock, then the Manager's lock; the start then checks the
 * request, compares the folder claim with the run, scans the other Managers if the run has no
 * folder yet, prepares the receipt location and commits. Folder identity is verified repeatedly,
 * because it can change on disk between steps. A doubtful answer ends in a refusal, so an
 * unreadable record blocks the start instead of being passed over.
 */
#include "manager_storage/directory_registry.h"

#include <algorithm>

#include "base/utf8.h"
#include "ledger/decision.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

namespace {

// Callers pass string literals, so the sentence outlives the error that carries it.
auto refuse(std::string_view sentence) {
  return fail(InteractiveLaunchError(launch_error::Refused{sentence}));
}
auto storage(ManagerStorageError error) {
  return fail(InteractiveLaunchError(launch_error::Storage{std::move(error)}));
}
auto io(IoError error) { return fail(InteractiveLaunchError(launch_error::Io{std::move(error)})); }

// True just for a run with no trace of a launch. Unlike has_launch_activity, it also looks at stop
// evidence: a run that was stopped is not launchable, even if nothing else happened.
bool launchable(const Run& run) {
  return !run.native_launch_attempted && run.delivery == DeliveryState::Pending && !run.input_control &&
         !run.started && !run.report && !run.stopped_evidence;
}

// Launch-side activity of a Run, its stop confirmation aside.
bool has_launch_activity(const Run& run) {
  return run.native_launch_attempted || run.delivery != DeliveryState::Pending || run.input_control ||
         run.started || run.report;
}

// Two identities name one folder: the same object, or equal canonical names.
LaunchResult<bool> same_folder(const LocalDirectoryIdentity& recorded,
                               const LocalDirectoryIdentity& claimed) {
  // Different kinds of object identity cannot be compared, so this is an error and not a "no",
  // which would let the folder be claimed.
  if (recorded.object.index() != claimed.object.index())
    return refuse("directory registry contains an unsupported local identity");
  // An equal object settles it. Otherwise the names decide, so a folder replaced by a new one
  // under the same name still counts as reserved.
  if (recorded.object == claimed.object) return true;
  auto equal = compare_claimed_directory_name(recorded.canonical_at_claim, claimed.canonical_at_claim);
  if (!equal) return refuse("recorded directory name cannot be compared");
  return *equal;
}

// Checks one Manager's ledger for anything that holds the claimed folder: first its own session,
// then its runs. The caller uses it for the open Manager and for each other one in the registry.
LaunchResult<> check_directory_reservations(const WorkspaceSnapshot& record, const ReceiptLaunch& launch,
                                            const LocalDirectoryClaim& claim) {
  const ManagerLedgerState& ledger = record.ledger;
  if (ledger.manager_session) {
    auto same = same_folder(ledger.manager_session->launch.directory, claim.identity);
    if (!same) return fail(std::move(same.error()));
    if (*same) return refuse("an original Manager session still reserves this local directory");
  }
  // A run is excused as the one being launched only within its own Manager; a run with the same id
  // elsewhere is still checked.
  const bool own_manager = record.id == launch.manager_id;
  for (const auto& [run_id, run] : ledger.runs) {
    // Remote runs and runs with stop evidence hold no local folder, and the launching run must not
    // block itself.
    if (!run.is_local() || run.stopped_evidence || (own_manager && run_id == launch.run.run_id)) continue;
    if (run.local_directory) {
      auto same = same_folder(*run.local_directory, claim.identity);
      if (!same) return fail(std::move(same.error()));
      if (*same) return refuse("another original Run still reserves this local directory");
    } else if (has_launch_activity(run)) {
      // Activity without a recorded folder could be in any folder, so it blocks the start whatever
      // the claim is. A run with neither folder nor activity passes.
      return refuse("legacy local activity has no verified directory scope");
    }
  }
  return {};
}

// The length 5 includes the dot, which the comparison skips. Case is ignored here so that "x.JSON"
// is not passed over as a foreign file; the canonical name test in the scan then refuses it.
bool json_extension(const std::filesystem::path& name) {
  const std::string extension = name.extension().native();
  return extension.size() == 5 && std::equal(extension.begin() + 1, extension.end(), "json",
                                             [](char a, char b) { return std::tolower(a) == b; });
}

// Looks through the whole registry for another holder of the folder. The open Manager is checked
// from its locked snapshot, the others from their records, and a single unreadable or badly named
// JSON record stops the start.
LaunchResult<> scan_directory_registry(const LockedDirectoryRegistry& registry, const ReceiptLaunch& launch,
                                       const LocalDirectoryClaim& claim) {
  if (auto own = check_directory_reservations(registry.open.snapshot, launch, claim); !own) return own;
  std::error_code error;
  std::filesystem::directory_iterator entries(registry.registry_root, error);
  if (error) return refuse("directory registry cannot be fully inspected");
  std::size_t taken = 0;
  std::size_t checked = 1;  // the open Manager
  for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) return refuse("directory registry entry unavailable");
    // Counts entries of every sort, including those skipped below. Exactly
    // kDirectoryRegistryEntries pass, and one more is refused.
    if (taken++ == kDirectoryRegistryEntries) return refuse("directory registry entry limit exceeded");
    const auto name = it->path().filename();
    if (!json_extension(name)) continue;
    const std::string stem = name.stem().native();
    if (!is_valid_utf8(stem) || !is_manager_id(stem)) return refuse("directory registry record name invalid");
    if (name.native() != stem + ".json") return refuse("directory registry record filename is not canonical");
    // Already checked at the top, from the snapshot held under lock.
    if (stem == registry.open.snapshot.id) continue;
    // The count starts at 1, so with a limit of 3 the open Manager and two others pass and a third
    // other is refused.
    if (checked++ == kDirectoryRegistryManagers) return refuse("directory registry Manager limit exceeded");
    auto other = open_manager(registry.registry_root, stem);
    if (!other) return refuse("directory registry contains an unverifiable Manager");
    if (auto reserved = check_directory_reservations(*other, launch, claim); !reserved) return reserved;
  }
  // A failed increment turns the iterator into the end iterator, which leaves the loop before its
  // own error test runs. Without this check a partial scan would look complete.
  if (error) return refuse("directory registry entry unavailable");
  return {};
}

// Shows that the claim still matches the folder named by the run. It verifies the claim, makes a
// fresh one from the run's recorded path, and requires both object and name to agree.
LaunchResult<> check_local_directory_guard(const Run& run, const LocalDirectoryClaim& claim) {
  if (!run.is_local()) return refuse("local directory guard cannot admit a remote Run");
  if (auto verified = verify_local_directory_identity(claim); !verified) return io(verified.error());
  auto fresh = claim_local_directory_identity(run.location.directory);
  if (!fresh) return io(fresh.error());
  if (fresh->identity.object == claim.identity.object) {
    auto equal =
        compare_claimed_directory_name(fresh->identity.canonical_at_claim, claim.identity.canonical_at_claim);
    if (!equal) return io(equal.error());
    if (*equal) {
      // The fresh claim is verified too, as the folder may have changed since it was taken.
      if (auto verified = verify_local_directory_identity(*fresh); !verified) return io(verified.error());
      return {};
    }
  }
  // Reached when either the object or the name differs.
  return refuse("verified directory does not match original Run path");
}

LaunchResult<> check_original_claim(const LocalDirectoryIdentity& binding, const LocalDirectoryClaim& claim) {
  if (binding.object != claim.identity.object) return refuse("original claimed directory changed");
  auto equal = compare_claimed_directory_name(binding.canonical_at_claim, claim.identity.canonical_at_claim);
  if (!equal) return io(equal.error());
  if (!*equal) return refuse("original claimed directory changed");
  return {};
}

// Prepares the location and also adds its registration to the caller's decision, so it must run
// before that decision is committed.
LaunchResult<ReceiptLocation> prepare_and_register(const ReceiptLaunch& launch, const OpenManager& open,
                                                   const std::filesystem::path& receipt_root,
                                                   ReceiptRootMode mode, DecisionRequest& decision) {
  auto location = prepare_receipt_location(receipt_root, launch, open.record_path, mode);
  if (!location) return storage(std::move(location.error()));
  insert_receipt_location_registration(decision, launch, *location);
  return std::move(*location);
}

}  // namespace

std::string interactive_launch_error_text(const InteractiveLaunchError& error) {
  if (const auto* stored = std::get_if<launch_error::Storage>(&error))
    return storage_error_text(stored->error);
  if (const auto* refused = std::get_if<launch_error::Refused>(&error)) return std::string(refused->sentence);
  // Relies on Io being the one kind left after the two tests above; for any other, std::get would
  // throw.
  return std::get<launch_error::Io>(error).error.message;
}

// Opens the registry for one Manager, holding the registry lock together with the Manager's. The
// caller passes the result on to register_directory_start.
LaunchResult<LockedDirectoryRegistry> open_directory_registry(const std::filesystem::path& registry_root,
                                                              std::string_view manager_id) {
  if (!registry_root.is_absolute()) return refuse("directory registry must be absolute");
  auto root = canonicalize(registry_root);
  if (!root) return io(std::move(root.error()));
  // The lock target comes from the canonical root, so different spellings of one folder lead to
  // the same lock. It is taken before the Manager's lock; other code taking both needs that order
  // to avoid a deadlock.
  auto lock = lock_manager_storage(registry_lock_target(*root));
  if (!lock) return storage(std::move(lock.error()));
  auto open = open_locked_manager(*root, manager_id);
  if (!open) return storage(std::move(open.error()));
  return LockedDirectoryRegistry{std::move(*lock), std::move(*open), std::move(*root)};
}

// Takes the registry by value, so a refusal on any path gives up the locks it carries. The order
// matters: tests on the request come first, then the folder, then the receipt location, and the
// commit last.
LaunchResult<DirectoryStart> register_directory_start(LockedDirectoryRegistry registry,
                                                      const ReceiptLaunch& launch,
                                                      const LocalDirectoryClaim& claim,
                                                      const std::filesystem::path& receipt_root,
                                                      DecisionRequest decision) {
  OpenManager& open = registry.open;
  if (decision.changes.size() != 1 ||
      !std::holds_alternative<change::BeginNativeLaunch>(decision.changes.front()))
    return refuse("registered receipt start requires one native launch");
  if (open.snapshot.id != launch.manager_id ||
      open.snapshot.revision != launch.expected_configuration_revision)
    return refuse("directory start Manager scope changed");
  // The type test above makes this std::get valid. It has to happen before the folder binding is
  // inserted, after which the launch is no longer at the front.
  if (std::get<change::BeginNativeLaunch>(decision.changes.front()).run != launch.run)
    return refuse("directory start references another Run");
  // An event that already has an outcome was handled before; going on would prepare folders and
  // launch a second time for it.
  if (open.snapshot.ledger.outcomes.contains(decision.source_event))
    return refuse("replayed directory start is not I/O permission");

  const auto found = open.snapshot.ledger.runs.find(launch.run.run_id);
  if (found == open.snapshot.ledger.runs.end()) return refuse("directory original Run missing");
  // Refers into the open snapshot, so it is not used once the commit may have changed the ledger.
  const Run& run = found->second;
  if (run.task_revision != launch.run.task_revision || run.session.launch_id != launch.run.launch_id)
    return refuse("directory original Run identity changed");
  if (auto guarded = check_local_directory_guard(run, claim); !guarded)
    return fail(std::move(guarded.error()));
  // A run without a folder gets one now, which needs the registry lock and a full scan. A run that
  // has one must present that same folder again, and no scan is made.
  if (!run.local_directory) {
    if (!registry.registry_lock || !launchable(run))
      return refuse("legacy or attempted Run cannot gain a directory claim");
    if (auto scanned = scan_directory_registry(registry, launch, claim); !scanned)
      return fail(std::move(scanned.error()));
    // Goes in front so that the folder is bound before the launch change is applied.
    decision.changes.insert(decision.changes.begin(), change::BindLocalDirectory{launch.run, claim.identity});
  } else if (auto original = check_original_claim(*run.local_directory, claim); !original) {
    return fail(std::move(original.error()));
  }
  // The scan can open many records, so the claim is verified again after it.
  if (auto verified = verify_local_directory_identity(claim); !verified) return io(verified.error());

  // A run with a protocol expects its receipt root to exist, so its location is prepared and
  // registered before the trial. For other runs the root may have to be created, which waits until
  // the trial has passed.
  const bool receipt_aware = run.protocol.has_value();
  std::optional<ReceiptLocation> location;
  if (receipt_aware) {
    auto prepared = prepare_and_register(launch, open, receipt_root, ReceiptRootMode::existing, decision);
    if (!prepared) return fail(std::move(prepared.error()));
    location.emplace(std::move(*prepared));
  }
  // A trial on a copy first, so that a refused start creates no receipt folder.
  {
    // The trial result is thrown away and open.snapshot stays as it was. For a run without a
    // protocol, the trial decision does not yet hold the receipt registration.
    WorkspaceSnapshot trial = open.snapshot;
    if (auto tried = commit_decision(trial, open.snapshot.revision, decision); !tried)
      return storage(ManagerStorageError(storage_error::Workspace{std::move(tried.error())}));
  }
  if (!receipt_aware) {
    auto prepared =
        prepare_and_register(launch, open, receipt_root, ReceiptRootMode::create_missing, decision);
    if (!prepared) return fail(std::move(prepared.error()));
    location.emplace(std::move(*prepared));
  }
  if (auto verified = verify_local_directory_identity(claim); !verified) return io(verified.error());
  // The location is set by now, since exactly one of the two branches above filled it.
  if (auto scope = check_receipt_location_scope(*location, open); !scope)
    return storage(std::move(scope.error()));

  const std::uint64_t before = open.snapshot.ledger.revision();
  auto outcome = commit_directory_start(open, launch.expected_configuration_revision, std::move(decision));
  if (!outcome) return storage(std::move(outcome.error()));
  // The ledger must move by exactly one: from 7, both the outcome and the snapshot have to say 8.
  // An outcome that is merely repeated would leave it at 7 and must not count as leave to launch.
  if (outcome->revision != before + 1 || open.snapshot.ledger.revision() != before + 1)
    return refuse("registered launch was not newly committed");
  // Other starts may scan again now that the binding is recorded. The opened Manager is handed to
  // the caller along with the location.
  registry.registry_lock.reset();
  return DirectoryStart{std::move(open), std::move(*location)};
}

}  // namespace velbrin::manager
