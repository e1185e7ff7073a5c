/*
 * Holds the host's own steps for a fresh run: checking the intent against record, ledger and
 * catalog, making identifiers, and building the change with its Worker input.
 * HostFreshIntentServices passes these steps on through the service interface, while
 * commit_fresh_command_intent calls them directly and commits native command runs itself. The
 * steps up to the commit leave the ledger as it is, so a refusal there records nothing.
 */
#include "manager_storage/fresh_local_intent.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/utf8.h"
#include "ledger/ledger_text.h"
#include "manager_storage/catalog_snapshot.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage/storage_paths.h"
#include "manager_storage/text_hash.h"
#include "manager_storage/worker_input.h"
#include "os/unique_id.h"

namespace velbrin::manager {

namespace {

// Outcomes are keyed by source event, so finding one by operation id takes a scan. The pointer
// refers into the ledger; copy the outcome before the ledger changes.
const DecisionOutcome* outcome_of_operation(const ManagerLedgerState& ledger, std::string_view operation_id) {
  for (const auto& [source, outcome] : ledger.outcomes)
    if (outcome.operation_id == operation_id) return &outcome;
  return nullptr;
}

// Uses lstat, so a link to a directory does not count as a directory.
bool is_plain_directory(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Derives a UUID from the launch id, so the same launch id gives the same session id. The first 32
// hex digits of the hash are split 8-4-4-4-12 after two of them are overwritten to mark version
// and variant.
std::string native_session_uuid(std::string_view launch_id) {
  std::string hex = sha256_hex(launch_id).substr(0, 32);
  constexpr std::string_view kDigits = "0123456789abcdef";
  hex[12] = '4';
  // Keeps the digit's low two bits and sets the high bit, giving 8, 9, a or b as the UUID variant
  // requires. For example, 'f' is 15, 15 & 3 is 3, and 3 | 8 is 11, which is 'b'.
  hex[16] = kDigits[(kDigits.find(hex[16]) & 0x3) | 0x8];
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

FreshIntentServices::Launch new_native_launch_id() {
  std::string launch_id = os::unique_id("native-launch");
  std::string session = native_session_uuid(launch_id);
  return FreshIntentServices::Launch{std::move(launch_id), std::move(session)};
}

// A session id is made for every launch and then dropped for agents other than Claude Code.
FreshIntentIds fresh_intent_ids(ManagerAgentKind agent) {
  FreshIntentIds ids{os::unique_id("manager-run"), new_native_launch_id(), os::unique_id("local-location")};
  if (agent != ManagerAgentKind::ClaudeCode) ids.launch.native_session_id.reset();
  return ids;
}

// Returns the project's canonical folder once the intent fits the held manager. The revisions come
// first, so an intent based on an older state is reported as stale before its contents are judged.
StorageResult<std::filesystem::path> check_fresh_intent_identity(const OpenManager& open,
                                                                 const projects::ProjectCatalog& catalog,
                                                                 const FreshLocalIntent& intent) {
  const WorkspaceSnapshot& record = open.snapshot;
  const ManagerLedgerState& ledger = record.ledger;
  if (record.revision != intent.expected_configuration_revision)
    return storage_workspace(
        ManagerError(manager_error::StaleRevision{intent.expected_configuration_revision, record.revision}));
  if (ledger.revision() != intent.expected_ledger_revision)
    return fail(ManagerStorageError(storage_error::Ledger{
        LedgerError(ledger_error::StaleRevision{intent.expected_ledger_revision, ledger.revision()})}));
  // The cap is compared with the input's size in bytes, and an input of exactly that size is
  // accepted. Blank keys are refused because outcomes are found by them later.
  if (is_blank(intent.input) || intent.input.size() > kTaskInputCap || is_blank(intent.operation_id) ||
      is_blank(intent.source_event))
    return storage_format(storage_text::kFreshIntentInput);
  if (ledger.outcomes.contains(intent.source_event))
    return storage_format(storage_text::kFreshIntentSourceTaken);
  const auto task = ledger.tasks.find(intent.task_id);
  if (task == ledger.tasks.end()) return storage_format(storage_text::kFreshIntentTask);
  // Only the task's current revision can be run. Zero is refused separately, so an unset field
  // can't pass as a revision.
  if (intent.task_revision == 0 || intent.task_revision != task->second.current_revision())
    return storage_format(storage_text::kFreshIntentRevision);
  const std::string& project_id = task->second.project_id;
  if (auto linked = check_project_link(record, project_id, CatalogSnapshotView(catalog)); !linked)
    return storage_workspace(std::move(linked.error()));
  const auto project = std::ranges::find(catalog.projects, project_id, &projects::CatalogProject::id);
  // The version test also guards the project lookup: the iterator is dereferenced only after it is
  // known not to be the end. Remote targets and relative paths are refused, since the run takes
  // place in a local folder.
  if (catalog.version != 2 || project == catalog.projects.end() ||
      !std::holds_alternative<projects::catalog_target::Local>(project->target) ||
      !std::filesystem::path(project->path).is_absolute())
    return storage_format(storage_text::kFreshIntentLocalProject);
  auto folder = canonicalize(project->path);
  if (!folder) return storage_io(std::move(folder.error()));
  // The path is already resolved, so a link found here was put in place afterwards. The text check
  // is needed because the path is stored as a string in the run's location.
  if (!is_plain_directory(*folder) || !is_valid_utf8(folder->native()))
    return storage_format(storage_text::kFreshIntentDirectory);
  return std::move(*folder);
}

// Changes `request`: its input is replaced by the text built from the protocol. `ref` must name
// the same run, since both the receipt folder and the input are derived from it.
StorageResult<Change> prepare_worker_packet(const OpenManager& open, const ReceiptDirectory* receipt_root,
                                            RunRequest& request, const RunRef& ref, std::uint32_t version) {
  // Without a receipt folder there is no protocol to build, and the input goes into the change as
  // it came.
  if (!receipt_root) return Change{change::PrepareOwnedLocalRun{request}};
  const std::string& manager_id = open.snapshot.id;
  const std::filesystem::path folder =
      receipt_directory_path(receipt_root->canonical_path(), manager_id, ref);
  const auto task = open.snapshot.ledger.tasks.find(request.task_id);
  if (task == open.snapshot.ledger.tasks.end() || task->second.spec_revisions.empty())
    return storage_format(storage_text::kWorkerSpecMissing);
  // The record path and the folder name become text fields of the protocol, so both must be UTF-8.
  if (!is_valid_utf8(open.record_path.native())) return storage_format(storage_text::kRecordNotUtf8);
  if (!is_valid_utf8(folder.filename().native())) return storage_format(storage_text::kInvalidWorkerLeaf);
  // Copies the input before it is replaced below. This copy is the user input from which
  // execution_run's replay reads the saved context, so the order of the two steps matters.
  WorkerReceiptProtocol protocol{version,
                                 manager_id,
                                 open.record_path.native(),
                                 receipt_root->canonical_path().native(),
                                 folder.filename().native(),
                                 task->second.spec_revisions.back(),
                                 request.input};
  auto input = build_native_command_input(protocol, request.task_id, ref);
  if (!input) return fail(std::move(input.error()));
  request.input = std::move(*input);
  // Checked after the input is built, so the folder is confirmed again just before the change
  // naming it is handed out.
  if (auto verified = verify_receipt_directory(*receipt_root); !verified)
    return storage_io(std::move(verified.error()));
  // Form 1 gives the local change and every other form the command change. Replay expects this
  // same pairing with the saved transport, so a new form has to be considered in both places.
  if (version == 1) return Change{change::PrepareReceiptAwareLocalRun{request, std::move(protocol)}};
  return Change{change::PrepareCommandRun{request, std::move(protocol)}};
}

StorageResult<PreparedIntent> commit_fresh_command_intent(OpenManager& open,
                                                          const projects::ProjectCatalog& catalog,
                                                          const FreshLocalIntent& intent,
                                                          const std::filesystem::path& receipt_root,
                                                          ManagerAgentKind agent) {
  // Searches by operation id, unlike the shared local routine, which uses the source event. If the
  // operation id is new but the source event is taken, the identity check below refuses the
  // intent.
  if (const DecisionOutcome* stored = outcome_of_operation(open.snapshot.ledger, intent.operation_id))
    return PreparedIntent{RunRef{}, *stored, true};
  auto folder = check_fresh_intent_identity(open, catalog, intent);
  if (!folder) return fail(std::move(folder.error()));
  auto root = resolve_receipt_directory(receipt_root);
  if (!root) return storage_io(std::move(root.error()));
  FreshIntentIds ids = fresh_intent_ids(agent);
  RunRequest request{ids.run_id,
                     intent.task_id,
                     intent.task_revision,
                     LocationSnapshot{ids.location_id, 1, LocalHost{}, folder->native()},
                     SessionSnapshot{agent, ids.launch.launch_id, ids.launch.native_session_id},
                     intent.input};
  const RunRef ref{request.id, request.task_revision, request.session.launch_id};
  // Form 2 is the native command input. The call rewrites `request.input`, but `ref` was taken
  // from fields it leaves alone.
  auto change = prepare_worker_packet(open, &*root, request, ref, 2);
  if (!change) return fail(std::move(change.error()));
  const std::uint64_t before = open.snapshot.ledger.revision();
  auto outcome = commit_fresh_intent(open, intent.expected_configuration_revision,
                                     DecisionRequest{intent.source_event,
                                                     intent.operation_id,
                                                     intent.expected_ledger_revision,
                                                     std::string(kFreshCommandRationale),
                                                     {std::move(*change)}});
  if (!outcome) return fail(std::move(outcome.error()));
  // Both numbers must be one above the revision read before the commit, for example 8 after 7;
  // otherwise the decision was not newly added and no run is returned.
  if (outcome->revision != before + 1 || open.snapshot.ledger.revision() != before + 1)
    return storage_format(storage_text::kNotNewlyCommitted);
  return PreparedIntent{ref, std::move(*outcome), false};
}

// The namespace prefix is needed: inside the class the plain name finds this member, which would
// then call itself.
StorageResult<std::filesystem::path> HostFreshIntentServices::check_fresh_intent_identity(
    const OpenManager& open, const projects::ProjectCatalog& catalog, const FreshLocalIntent& intent) const {
  return manager::check_fresh_intent_identity(open, catalog, intent);
}

FreshIntentServices::Launch HostFreshIntentServices::new_native_launch() const {
  return new_native_launch_id();
}

StorageResult<Change> HostFreshIntentServices::prepare_worker_packet(const OpenManager& open,
                                                                     const ReceiptDirectory& state_directory,
                                                                     const RunRequest& request,
                                                                     std::uint32_t version) const {
  // The free function rewrites the input, while the interface promises the caller an unchanged
  // request, so it works on a copy. The final text reaches the caller inside the returned change.
  RunRequest prepared = request;
  const RunRef ref{request.id, request.task_revision, request.session.launch_id};
  return manager::prepare_worker_packet(open, &state_directory, prepared, ref, version);
}

}  // namespace velbrin::manager
