/*
 * Commits changes to a held Manager record through one shared sequence: check the registration,
 * change a copy, validate it, check again, write the file, then replace the held snapshot. The
 * public functions differ in which changes they let through before reaching that sequence. Receipt
 * and creation commits demand one exact change and a matching scope, directory starts demand a
 * fixed order, and the host path refuses whole groups of changes. On an error the held snapshot
 * stays as it was, so callers may go on reading it.
 */
#include "manager_storage/record_transactions.h"

#include <algorithm>
#include <functional>

#include "ledger/decision.h"
#include "manager_storage/manager_files.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

namespace {

constexpr std::string_view kRewroteIdentity = "transaction rewrote Manager identity or history";
constexpr std::string_view kForeignObservation = "foreign native command observation";
constexpr std::string_view kForeignCreation = "receipt creation has a foreign original scope";
constexpr std::string_view kInvalidStart = "invalid registered receipt start";

// Matches number, kinds and order exactly. The size test comes first to keep the indexing in
// range, and the && fold runs left to right, so i++ pairs the first kind with the first change.
template <class... Variants>
bool changes_are(const std::vector<Change>& changes) {
  constexpr std::size_t count = sizeof...(Variants);
  if (changes.size() != count) return false;
  std::size_t i = 0;
  return (std::holds_alternative<Variants>(changes[i++]) && ...);
}

// Both parts must match: the same manager id under another record path is still a foreign scope.
bool in_scope(const OpenManager& open, const ScopedDecision& scoped) {
  return same_path(scoped.manager_record_path, open.record_path) && scoped.manager_id == open.snapshot.id;
}

// Decisions may only be added at the end. With 3 held decisions the copy needs at least 3, and its
// first 3 must be equal. The size test must precede the prefix comparison, which would otherwise
// read past a shorter list. The creation receipt must be absent in both or equal in both, and the
// workspace path may not move.
bool keeps_identity_and_history(const WorkspaceSnapshot& held, const WorkspaceSnapshot& copy) {
  const bool receipts_kept =
      held.creation_receipt.has_value() == copy.creation_receipt.has_value() &&
      (!held.creation_receipt || creation_receipt_equals(*held.creation_receipt, *copy.creation_receipt));
  const auto& before = held.ledger.decisions;
  const auto& after = copy.ledger.decisions;
  return copy.id == held.id && receipts_kept && same_path(copy.settings.workspace, held.settings.workspace) &&
         after.size() >= before.size() && decision_prefix_equals(before, after, before.size());
}

// The shared sequence; `apply` changes the copy and yields what the operation returns.
template <class T>
StorageResult<T> transact(OpenManager& open,
                          const std::function<ManagerResult<T>(WorkspaceSnapshot&)>& apply) {
  if (auto registered = open_registered_manager_directory(open); !registered) return fail(registered.error());
  // Working on a copy means that a refused change or a failed validation leaves the held record
  // untouched.
  WorkspaceSnapshot copy = open.snapshot;
  auto applied = apply(copy);
  if (!applied) return storage_workspace(std::move(applied.error()));
  // The held record was proven when it was loaded or written; only what the copy adds is replayed.
  if (auto valid = validate_extended_workspace_snapshot(open.snapshot, copy); !valid)
    return storage_workspace(std::move(valid.error()));
  if (!keeps_identity_and_history(open.snapshot, copy)) return storage_format(kRewroteIdentity);
  // Checked again right before the write, because the registration could have changed while the
  // copy was being built and validated.
  if (auto registered = open_registered_manager_directory(open); !registered) return fail(registered.error());
  // An unchanged copy, as after a replay, returns its result without rewriting the file.
  if (workspace_snapshot_equals(copy, open.snapshot)) return std::move(*applied);
  if (auto written = write_manager_record(open.record_path, copy, WriteMode::replace); !written)
    return fail(std::move(written.error()));
  // Comes after the write, so a failed write cannot leave the held record ahead of what was
  // stored.
  open.snapshot = std::move(copy);
  return std::move(*applied);
}

StorageResult<DecisionOutcome> commit(OpenManager& open, std::optional<std::uint64_t> expected_revision,
                                      DecisionRequest decision) {
  return transact<DecisionOutcome>(open, [&](WorkspaceSnapshot& copy) {
    // With no expected revision the copy's own is passed, so the caller need not know the current
    // one.
    return commit_decision(copy, expected_revision.value_or(copy.revision), std::move(decision));
  });
}

// Unlike changes_are, this looks at one change and accepts any of the listed kinds. Its
// instantiations serve as the member tests in the table below.
template <class... Variants>
bool holds_any(const Change& change) {
  return (std::holds_alternative<Variants>(change) || ...);
}

// Host-only change kinds by group, in the order they are reported: a decision mixing several
// groups is refused with the first group's sentence, whatever the order of its changes.
struct HostOnlyGroup {
  bool (*member)(const Change&);
  std::string_view refusal;
};
// The order of rows decides the message. A decision holding [BindLocalDirectory, NativeCommand]
// gets the native command sentence, because that group comes first here. A new change kind that
// only the host may commit has to be added to a row, or commit_host_decision will let it through.
constexpr HostOnlyGroup kHostOnlyGroups[] = {
    {holds_any<change::NativeCommand>, "native command facts require an owned runtime"},
    {holds_any<change::RegisterReceiptLocation, change::ConfirmReceiptLocation>,
     "receipt locations require the original host launch registration"},
    {holds_any<change::BeginManagerSession, change::RecordManagerSessionChild,
               change::ObserveManagerSessionBinding, change::ObserveManagerSessionExit>,
     "new Manager actor events require coordinated start or owned runtime observation"},
    {holds_any<change::BindLocalDirectory>,
     "new directory binding requires the verified registry coordinator"},
    {holds_any<change::PrepareCommandRun, change::PrepareOwnedLocalRun, change::PrepareReceiptAwareLocalRun>,
     "new owned local intent requires the host identity factory"},
};

// Groups form the outer loop and changes the inner one, which is what makes the table's order win
// over the decision's.
std::optional<std::string_view> host_only_refusal(const std::vector<Change>& changes) {
  for (const HostOnlyGroup& group : kHostOnlyGroups)
    if (std::ranges::any_of(changes, group.member)) return group.refusal;
  return std::nullopt;
}

}  // namespace

StorageResult<DecisionOutcome> commit_host_decision(OpenManager& open, std::uint64_t expected_revision,
                                                    DecisionRequest decision) {
  // The registration is checked before the stored outcomes are consulted, so a Manager that is no
  // longer registered gets that error first. The shared sequence then repeats the check.
  if (auto registered = open_registered_manager_directory(open); !registered) return fail(registered.error());
  // A replay returns its stored outcome whatever it carries.
  if (!open.snapshot.ledger.outcomes.contains(decision.source_event)) {
    if (auto refused = host_only_refusal(decision.changes)) return storage_format(*refused);
  }
  return commit(open, expected_revision, std::move(decision));
}

// Both lists must hold at least `count` decisions, since neither length is checked here. A count
// of 0 is true for any two lists.
bool decision_prefix_equals(const std::vector<DecisionRequest>& a, const std::vector<DecisionRequest>& b,
                            std::size_t count) {
  return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(count), b.begin());
}

StorageResult<DecisionOutcome> commit_receipt_transaction(OpenManager& open, ScopedDecision scoped) {
  // The scope is compared before the decision is used, so an observation registered under another
  // record or Manager never reaches the ledger.
  if (!in_scope(open, scoped) || !changes_are<change::NativeCommand>(scoped.decision.changes))
    return storage_format(kForeignObservation);
  return commit(open, std::nullopt, std::move(scoped.decision));
}

StorageResult<DecisionOutcome> commit_receipt_creation(OpenManager& open, std::uint64_t expected_revision,
                                                       ScopedDecision scoped) {
  // Takes a single ConfirmReceiptLocation; a confirmation bundled with any other change is refused
  // as a whole.
  if (!in_scope(open, scoped) || !changes_are<change::ConfirmReceiptLocation>(scoped.decision.changes))
    return storage_format(kForeignCreation);
  return commit(open, expected_revision, std::move(scoped.decision));
}

StorageResult<DecisionOutcome> commit_fresh_intent(OpenManager& open, std::uint64_t expected_revision,
                                                   DecisionRequest decision) {
  // No change kind is filtered here, so the caller answers for what the decision contains. Callers
  // without that authority go through commit_host_decision.
  return commit(open, expected_revision, std::move(decision));
}

StorageResult<DecisionOutcome> commit_directory_start(OpenManager& open, std::uint64_t expected_revision,
                                                      DecisionRequest decision) {
  const auto& changes = decision.changes;
  // [RegisterReceiptLocation, BeginNativeLaunch] passes, with or without a leading
  // BindLocalDirectory. The same two changes reversed, or a launch with no registration, are
  // refused, so a launch cannot be recorded here without its receipt location.
  if (!changes_are<change::BindLocalDirectory, change::RegisterReceiptLocation, change::BeginNativeLaunch>(
          changes) &&
      !changes_are<change::RegisterReceiptLocation, change::BeginNativeLaunch>(changes))
    return storage_format(kInvalidStart);
  return commit(open, expected_revision, std::move(decision));
}

StorageResult<> commit_configuration_change(OpenManager& open, std::uint64_t expected_revision,
                                            const std::vector<ConfigurationEdit>& edits,
                                            const ProjectCatalogView& catalog) {
  // The shared sequence needs a value to return, so the lambda yields a bool that is dropped
  // below. The expected revision goes to apply_configuration_change along with the copy, and an
  // error there ends the sequence before anything is written.
  auto done = transact<bool>(open, [&](WorkspaceSnapshot& copy) -> ManagerResult<bool> {
    if (auto applied = apply_configuration_change(copy, expected_revision, edits, catalog); !applied)
      return fail(std::move(applied.error()));
    return true;
  });
  if (!done) return fail(std::move(done.error()));
  return {};
}

}  // namespace velbrin::manager
