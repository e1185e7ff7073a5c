/*
 * Applies changes that tie a Run to directories on disk, and the change that retires a Run. The
 * receipt steps have a fixed order: the location is registered before the launch attempt, and the
 * created directory is confirmed after it, once. Both receipt rules run their check on a copy of
 * the Run, since the check writes its result into the Run it is given, and store the copy only on
 * success.
 */
#include "ledger/change_rules.h"
#include "ledger/ledger_text.h"
#include "ledger/run_checks.h"

namespace velbrin::manager {

LedgerResult<> check_receipt_location(Run& run, const ReceiptLocationIntent& intent) {
  if (auto root = check_recorded_directory_path(intent.root); !root) return root;
  // The record path has no directory object of its own in the intent, so the root's object is lent
  // to it to pass the same check.
  if (auto record = check_recorded_directory_path(
          LocalDirectoryIdentity{intent.manager_record_path, intent.root.object});
      !record)
    return record;
  if (!is_receipt_leaf_name(intent.leaf_name)) return invalid("invalid receipt leaf name");
  const std::string_view path = intent.manager_record_path;
  // Splits at both kinds of separator on either platform and compares whole pieces: "a/../b"
  // yields "a" and then "..", which is refused, while "a/..b" passes. The last piece sets `i` past
  // the end, which ends the loop.
  for (std::size_t i = 0; i <= path.size();) {
    std::size_t j = path.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = path.size();
    const std::string_view piece = path.substr(i, j - i);
    if (piece == "." || piece == "..")
      return invalid("receipt record path must retain its original canonical scope");
    i = j + 1;
  }
  if (!run.is_local() || run.receipt_location || run.native_launch_attempted || run.retired_by ||
      run.delivery != DeliveryState::Pending || run.input_control || run.started || run.report ||
      run.stopped_evidence)
    return invalid("receipt location cannot be rebound or backfilled after launch");
  // A Run with a saved protocol already fixes all three values, so the intent may only repeat them
  // exactly.
  if (run.protocol && (intent.manager_record_path != run.protocol->manager_record_path ||
                       intent.root.canonical_at_claim != run.protocol->receipt_root ||
                       intent.leaf_name != run.protocol->receipt_leaf))
    return invalid("receipt registration differs from the saved Worker input contract");
  run.receipt_location = intent;
  // A confirmed directory belongs to one location, so a new location starts without one.
  run.receipt_directory.reset();
  return {};
}

LedgerResult<> check_receipt_directory_creation(Run& run, const LocalDirectoryIdentity& directory) {
  if (!run.native_launch_attempted) return invalid("receipt creation requires the committed launch attempt");
  if (!run.receipt_location) return invalid("missing receipt location intent");
  if (run.receipt_directory) return invalid("receipt directory creation already recorded");
  if (auto path = check_recorded_directory_path(directory); !path) return path;
  const LocalDirectoryIdentity& root = run.receipt_location->root;
  const bool unix_root = std::holds_alternative<UnixDirectoryObject>(root.object);
  const char separator = unix_root ? '/' : '\\';
  // Trailing separators go first so that exactly one stands before the leaf: root "/" becomes
  // empty and then "/leaf", and "/data/" becomes "/data/leaf". The comparison below is by exact
  // text.
  std::string expected = root.canonical_at_claim;
  while (!expected.empty() && expected.back() == separator) expected.pop_back();
  expected.push_back(separator);
  expected += run.receipt_location->leaf_name;
  if (directory.canonical_at_claim != expected)
    return invalid("receipt directory is not the registered original leaf");
  // Stays false when root and directory are objects of different platforms. Otherwise the
  // filesystem must be the same and the file identity different, so the root itself cannot pass as
  // its own leaf.
  bool distinct = false;
  if (const auto* u = std::get_if<UnixDirectoryObject>(&directory.object); u && unix_root) {
    const auto& r = std::get<UnixDirectoryObject>(root.object);
    distinct = u->device == r.device && u->inode != r.inode;
  } else if (const auto* w = std::get_if<WindowsDirectoryObject>(&directory.object); w && !unix_root) {
    const auto& r = std::get<WindowsDirectoryObject>(root.object);
    distinct = w->volume_serial_number == r.volume_serial_number && w->file_id != r.file_id;
  }
  if (!distinct) return invalid("receipt leaf requires a distinct directory on the original filesystem");
  run.receipt_directory = directory;
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::RetireUnattemptedRun& c) {
  const ManagerLedgerState& s = ctx.w.view();
  auto found = s.runs.find(c.run.run_id);
  if (found == s.runs.end()) return invalid("unknown Run");
  const Run& run = found->second;
  if (run.retired_by) return invalid("Run intent already retired; replay its original decision");
  if (auto ok = check_retire_unattempted(run, c.run.run_id, s); !ok) return ok;
  if (run.session.launch_id != c.run.launch_id || run.task_revision != c.run.task_revision)
    return invalid("receipt identity does not match execution");
  // Copied because `run` refers into the state that the next line changes.
  const std::string task_id = run.task_id;
  ctx.w.run(c.run.run_id).retired_by = ctx.decision.source_event;
  const bool other_live = live_run_of_task(s, task_id) != nullptr;
  auto task = s.tasks.find(task_id);
  if (task == s.tasks.end()) return invalid("unknown task");
  // The task becomes ready again only if no other Run of it is live, the retired Run is its
  // latest, and it is not accepted yet. Retiring an older Run leaves the phase alone.
  if (!other_live && task->second.latest_run == c.run.run_id && task->second.phase != TaskPhase::accepted)
    ctx.w.task(task_id).phase = TaskPhase::ready;
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::BindLocalDirectory& c) {
  if (auto path = check_recorded_directory_path(c.identity); !path) return path;
  auto run = check_run_receipt_identity(ctx.w.view(), c.run);
  if (!run) return fail(std::move(run.error()));
  const Run& r = **run;
  if (!r.is_local()) return invalid("directory binding requires an original local Run");
  // An existing binding also refuses, so a second one fails even when it names the same directory.
  if (r.retired_by || r.local_directory || r.native_launch_attempted || r.input_control ||
      r.delivery != DeliveryState::Pending || r.started || r.report || r.stopped_evidence)
    return invalid("directory identity cannot be rebound or backfilled after an execution attempt");
  ctx.w.set_local_directory(c.run.run_id, c.identity);
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::RegisterReceiptLocation& c) {
  auto run = check_run_receipt_identity(ctx.w.view(), c.run);
  if (!run) return fail(std::move(run.error()));
  Run updated = **run;
  if (auto ok = check_receipt_location(updated, c.intent); !ok) return ok;
  ctx.w.run(c.run.run_id) = std::move(updated);
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::ConfirmReceiptLocation& c) {
  auto run = check_run_receipt_identity(ctx.w.view(), c.run);
  if (!run) return fail(std::move(run.error()));
  Run updated = **run;
  if (auto ok = check_receipt_directory_creation(updated, c.directory); !ok) return ok;
  ctx.w.run(c.run.run_id) = std::move(updated);
  return {};
}

}  // namespace velbrin::manager
