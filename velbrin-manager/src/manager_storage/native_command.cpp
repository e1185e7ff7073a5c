/*
 * Records what a native command did, as ledger decisions and as numbered receipt files, and reads
 * its logs back. Observations go through a locked manager, are checked against the run they name
 * and are committed as one transaction. Receipts are first written to their slot under the lock,
 * then collected and followed by notifications. Waiting for a busy lock is limited to
 * observations; publishing a receipt and recording a launch failure each make a single attempt to
 * open the manager for their write.
 */
#include "manager_storage/native_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "base/utf8.h"
#include "manager_records/receipt_files.h"
#include "manager_storage/native_message_files.h"
#include "manager_storage/receipt_collection.h"
#include "manager_storage/receipt_files_io.h"
#include "manager_storage/receipt_notifications.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage/shared_helpers.h"
#include "manager_storage/storage_paths.h"
#include "manager_storage/worker_input.h"
#include "os/unique_fd.h"
#include "os/unique_id.h"

namespace velbrin::manager {

namespace {

constexpr std::string_view kObservationRationale =
    "owned native command protocol observation; no TUI or cessation permit";
constexpr std::string_view kLaunchFailureRationale = "host could not start its original native command";
constexpr auto kLockPatience = std::chrono::seconds(3);
constexpr auto kLockRetry = std::chrono::milliseconds(30);

DecisionRequest command_decision(std::string id, std::uint64_t revision, std::string_view rationale,
                                 RunRef run, NativeCommandEvent event) {
  // Both leading fields carry the same string, and the copy has to be made before `id` is moved
  // from.
  std::string source = id;
  return DecisionRequest{std::move(source),
                         std::move(id),
                         revision,
                         std::string(rationale),
                         {change::NativeCommand{std::move(run), std::move(event)}}};
}

// The receipt's name depends on launch ID and sequence alone, with no clock or random part: launch
// `L` and sequence 3 give `native-command-L-3`. Publishing the same payload again therefore yields
// an equal receipt, which `holds_receipt` can recognise.
NativeReceipt slot_receipt(const NativeRunContext& context, std::uint32_t sequence, ReceiptPayload payload) {
  return NativeReceipt{1,
                       context.manager_id,
                       context.task_id,
                       context.run,
                       "native-command-" + context.run.launch_id + "-" + std::to_string(sequence),
                       sequence,
                       std::move(payload)};
}

// The entry's bytes, or none when the file does not exist, through the folder held open.
StorageResult<std::optional<std::string>> read_log_file(const ReceiptDirectory& folder,
                                                        std::string_view name) {
  auto bytes = read_receipt_file(folder, name, kCommandLogCap, ReceiptFileOpener::shared);
  if (!bytes) return storage_io(std::move(bytes.error()));
  return std::move(*bytes);
}

}  // namespace

std::string excerpt_output(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // `limit` must not be below kExcerptNoteRoom, because the subtraction is unsigned and would
  // wrap. The cut uses `utf8_prefix_length` rather than the raw byte count, which could split a
  // multi-byte character, and the note states the size before cutting.
  return std::string(text.substr(0, utf8_prefix_length(text, limit - kExcerptNoteRoom))) +
         "\n[Excerpt: original output " + std::to_string(text.size()) +
         " bytes; remaining output not included.]";
}

std::string cut_observation_text(std::string_view text) {
  return excerpt_output(text, kObservationTextLimit);
}

// A slot already holding this receipt, in the compact form or the indented one earlier versions wrote.
bool holds_receipt(std::string_view slot_bytes, const std::string& canonical) {
  auto stored = read_native_receipt(slot_bytes);
  if (!stored) return false;
  // Parsing and writing again removes layout differences, so a comparison of bytes becomes a
  // comparison of content.
  auto stored_canonical = native_receipt_bytes(*stored);
  return stored_canonical && *stored_canonical == canonical;
}

StorageResult<> observe_native_command(const NativeRunContext& context, OpenManager& open,
                                       NativeCommandEvent event) {
  // The context carries its own record path; if the manager now opens from another one, the
  // observation belongs to a different record and is refused.
  if (!same_path(context.manager_record_path, open.record_path))
    return storage_format(storage_text::kCommandRecordChanged);
  const auto run = open.snapshot.ledger.runs.find(context.run.run_id);
  if (run == open.snapshot.ledger.runs.end()) return storage_format(storage_text::kCommandRunMissing);
  if (auto checked =
          check_worker_input(context.manager_id, context.manager_record_path, context.run, run->second);
      !checked)
    return checked;
  // Read before the commit, since it is both the revision the decision is based on and the base
  // for the check below: starting at 7, just 8 counts as saved.
  const std::uint64_t revision = open.snapshot.ledger.revision();
  auto outcome = commit_receipt_transaction(
      open, ScopedDecision{context.manager_record_path, context.manager_id,
                           command_decision(os::unique_id("command-observation"), revision,
                                            kObservationRationale, context.run, std::move(event))});
  if (!outcome) return fail(std::move(outcome.error()));
  if (outcome->revision != revision + 1) return storage_format(storage_text::kObservationNotSaved);
  return {};
}

StorageResult<> wait_native_command_observation(const NativeRunContext& context, NativeCommandEvent event) {
  // With waits of 30 ms inside 3 s there are about 100 attempts at most. The deadline is tested
  // after a failed attempt, so at least one is made, and the last may begin slightly after the
  // deadline.
  const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
  for (;;) {
    auto open = open_locked_manager(context.registry_root, context.manager_id);
    // `event` is moved on the path that returns, so a retry still holds it intact.
    if (open) return observe_native_command(context, *open, std::move(event));
    if (!std::holds_alternative<storage_error::Busy>(open.error()) ||
        std::chrono::steady_clock::now() >= deadline)
      return fail(std::move(open.error()));
    std::this_thread::sleep_for(kLockRetry);
  }
}

// Best effort: the result is dropped, so a caller cannot learn whether the text was stored, and
// the call may block while waiting for the lock.
void record_observation_text(const NativeRunContext& context, std::string_view text) {
  (void)wait_native_command_observation(context, native_command::Failed{cut_observation_text(text)});
}

StorageResult<std::optional<std::string>> read_native_observation_file(const std::filesystem::path& path) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return storage_io(io_error_from_errno(errno, path.native()));
  }
  if (S_ISDIR(entry.st_mode) || S_ISLNK(entry.st_mode))
    return storage_format(storage_text::kObservationNotRegular);
  os::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return storage_io(io_error_from_errno(errno, path.native()));
  struct stat held {};
  if (::fstat(fd.get(), &held) != 0) return storage_io(io_error_from_errno(errno, path.native()));
  if (!S_ISREG(held.st_mode) || static_cast<std::uint64_t>(held.st_size) > kObservationFileCap)
    return storage_format(storage_text::kObservationUnbounded);
  // One byte beyond the cap is enough to notice a file that grew after `fstat`: filling it means
  // too long, and the read never has to go further.
  std::string bytes(kObservationFileCap + 1, '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return storage_io(io_error_from_errno(errno, path.native()));
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > kObservationFileCap) return storage_format(storage_text::kObservationTooLong);
  bytes.resize(filled);
  return std::optional<std::string>(std::move(bytes));
}

StorageResult<> publish_native_command_receipt(const NativeRunContext& context, std::uint32_t sequence,
                                               ReceiptPayload payload) {
  const NativeReceipt receipt = slot_receipt(context, sequence, std::move(payload));
  std::filesystem::path slot;
  {
    // `open` lives in this inner block, so the lock covers checking and writing the slot as one
    // step and is given up before collection begins.
    auto open = open_locked_manager(context.registry_root, context.manager_id);
    if (!open) return fail(std::move(open.error()));
    auto inbox = open_registered_receipt_inbox(*open, context.run);
    if (!inbox) return fail(std::move(inbox.error()));
    if (receipt.manager_id != inbox->identity.manager_id || receipt.task_id != inbox->identity.task_id)
      return storage_format(storage_text::kForeignCommandReceipt);
    auto canonical = native_receipt_bytes(receipt);
    if (!canonical) return storage_format(canonical.error().message);
    // The same cap is applied when a slot is read back, so a larger receipt could be written but
    // never recognised.
    if (canonical->size() + 1 > kObservationFileCap)
      return fail(ManagerStorageError(storage_error::TooLarge{}));
    slot = inbox->directory / sequence_file_name(sequence);
    auto existing = read_native_observation_file(slot);
    // An absent slot is written. A slot with this very receipt is accepted, so a repeated publish
    // goes on to collection; an unreadable slot or different content is refused and left as it is.
    if (existing && !*existing) {
      if (auto written = write_native_receipt(slot, receipt); !written) return written;
    } else if (!existing || !holds_receipt(**existing, *canonical)) {
      return storage_format(storage_text::kSlotExists);
    }
  }
  auto inbox = open_original_receipt_inbox(context.registry_root, context.manager_id, context.run);
  if (!inbox) return fail(std::move(inbox.error()));
  if (auto collected = collect_native_receipts(*inbox, context.registry_root); !collected)
    return fail(std::move(collected.error()));
  (void)queue_receipt_notifications(context.registry_root, context.manager_id, context.run);
  return {};
}

void record_command_launch_failure(const std::filesystem::path& registry_root, std::string_view manager_id,
                                   const RunRef& run, std::string_view error_text) {
  auto open = open_locked_manager(registry_root, manager_id);
  if (!open) return;
  const auto found = open->snapshot.ledger.runs.find(run.run_id);
  // An existing failure is left alone, so the first recorded cause stays; a run without a command
  // has nothing to attach one to.
  if (found == open->snapshot.ledger.runs.end() || !found->second.command || found->second.command->failure)
    return;
  if (!check_worker_input(manager_id, open->record_path, run, found->second)) return;
  const std::uint64_t revision = open->snapshot.ledger.revision();
  const std::filesystem::path record_path = open->record_path;
  (void)commit_receipt_transaction(
      *open, ScopedDecision{
                 record_path, std::string(manager_id),
                 command_decision(os::unique_id("command-launch-failure"), revision, kLaunchFailureRationale,
                                  run, native_command::Failed{cut_observation_text(error_text)})});
}

StorageResult<std::string> read_execution_log(const std::filesystem::path& registry_root,
                                              std::string_view manager_id, const RunRef& run) {
  auto inbox = open_original_receipt_inbox(registry_root, manager_id, run);
  if (!inbox) return fail(std::move(inbox.error()));
  // Identity is verified before and after the reads, so text gathered while the inbox changed
  // identity is not returned.
  if (auto verified = verify_receipt_inbox_identity(*inbox); !verified)
    return fail(std::move(verified.error()));
  if (!inbox->handles) return storage_format(storage_text::kLogNeedsRegisteredFolder);
  const ReceiptDirectory& folder = inbox->handles->folder;
  auto output = read_log_file(folder, "native-stdout.jsonl");
  if (!output) return fail(std::move(output.error()));
  auto terminal = read_log_file(folder, "native-terminal.log");
  if (!terminal) return fail(std::move(terminal.error()));
  auto errors = read_log_file(folder, "native-stderr.log");
  if (!errors) return fail(std::move(errors.error()));
  // A stdout file wins even when empty; the terminal log is used just when stdout does not exist,
  // and with neither the text starts empty.
  const std::string& primary = *output ? **output : *terminal ? **terminal : std::string();
  std::string text = utf8_lossy(primary);
  // An empty stderr file adds no heading.
  if (*errors && !(*errors)->empty()) text += "\n--- native stderr ---\n" + utf8_lossy(**errors);
  if (auto verified = verify_receipt_inbox_identity(*inbox); !verified)
    return fail(std::move(verified.error()));
  return text;
}

}  // namespace velbrin::manager
