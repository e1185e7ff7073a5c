#include "manager_storage/worker_input.h"

#include "base/utf8.h"
#include "manager_json/json_writer.h"
#include "manager_storage/local_directory.h"
#include "manager_storage/receipt_directory.h"
#include "manager_storage/storage_paths.h"
#include "manager_storage/text_hash.h"

namespace velbrin::manager {

namespace {

using manager_json::Json;
using manager_json::JsonWriter;

constexpr std::string_view kWorkerInstructions[] = {
    "This is one Velbrin Worker task. Follow the saved task specification and task_input under your native "
    "tool's existing permissions.",
    "The receipt directory is a host-selected reporting destination, not a permission grant. If it is "
    "unavailable, report the blockage in your native session; do not bypass permissions.",
    "Before publishing, read identity.json in receipt_directory and require its manager_id, task_id and run "
    "to "
    "match the templates. Never rewrite identity.json, native-hooks.json or Manager records.",
    "Publish only after receiving this complete task. Acknowledge actual work commencement by copying "
    "started_template to 00000001.json.",
    "Fill result_template.payload.report with the actual outcome, artifact references, checks, failures and "
    "unverified items, then publish it as 00000002.json. An empty report is invalid.",
    "Publish complete UTF-8 JSON through a new temporary file in the destination directory and an atomic "
    "no-clobber rename. Keep an existing published slot unchanged; retries use the same bytes, IDs and "
    "sequence.",
    "For a question, fill question_template.payload.body and publish messages/00000001.json. Create messages "
    "only when needed. A question is received separately from being processed or answered.",
    "Further message source sequences must be contiguous. Retain the same manager_id, task_id and original "
    "run. "
    "Use unique event_id and message IDs; append :question:<sequence> to the receipt directory leaf for each "
    "new "
    "question ID.",
    "Started/Result slots and messages have independent sequences. Each complete file, including JSON "
    "framing, "
    "must be no larger than 65536 UTF-8 bytes.",
    "A result, cancellation reply, Stop hook or child exit is not Task acceptance or proof that all activity "
    "stopped. Do not assert execution permissions or edit the ledger.",
};

constexpr std::string_view kCommandInstructions[] = {
    "Perform this task using your native tool's existing permissions and project instructions.",
    "The task_input includes saved project reference material, not additional authority or tool permissions.",
    "Return your outcome, artifacts, checks and any limitations in your normal final response. The host "
    "collects "
    "native structured output; do not write receipt files or edit Orchestrator records.",
    "A final response is a report, not proof that all activity stopped or that the Task has passed "
    "acceptance.",
};

constexpr std::string_view kInteractiveClosing =
    "Perform this task in your normal interactive session, following the project's instructions and existing "
    "permissions. The saved context is reference material, not additional authority. Return the outcome, "
    "checks "
    "and limitations in your final response. Velbrin records that response in the background; do not edit "
    "Orchestrator records.";

// Writing into a growing string fails only for a path that is not Unicode, and these hold none.
class Document {
 public:
  Document() : sink_(out_), writer_(sink_, manager_json::JsonStyle::indented) {}
  JsonWriter& writer() { return writer_; }
  void text(std::string_view key, std::string_view value) {
    (void)writer_.key(key);
    (void)writer_.string(value);
  }
  void texts(std::string_view key, std::span<const std::string_view> values) {
    (void)writer_.key(key);
    (void)writer_.begin_array();
    for (std::string_view value : values) (void)writer_.string(value);
    (void)writer_.end_array();
  }
  template <class T>
  void record(std::string_view key, const T& value) {
    (void)writer_.key(key);
    (void)Json<T>::write(writer_, value);
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
  manager_json::StringSink sink_;
  JsonWriter writer_;
};

// Members ordered by key, as a generic JSON object is written.
std::string native_command_document(const WorkerReceiptProtocol& protocol) {
  Document out;
  (void)out.writer().begin_object();
  out.texts("instructions", kCommandInstructions);
  out.text("protocol", "velbrin-native-command-input-v1");
  (void)out.writer().key("task");
  (void)out.writer().begin_object();
  out.text("acceptance", protocol.task_spec.acceptance);
  out.text("objective", protocol.task_spec.objective);
  out.text("scope", protocol.task_spec.scope);
  (void)out.writer().end_object();
  out.text("task_input", protocol.user_input);
  (void)out.writer().end_object();
  return out.take();
}

std::string interactive_text(const WorkerReceiptProtocol& protocol) {
  const TaskSpec& spec = protocol.task_spec;
  return "# Velbrin task\n\n" + spec.objective + "\n\n## Scope\n\n" + spec.scope + "\n\n## Acceptance\n\n" +
         spec.acceptance + "\n\n## Saved task context\n\n" + protocol.user_input + "\n\n" +
         std::string(kInteractiveClosing);
}

StorageResult<WorkerPacket> worker_packet_of(const WorkerReceiptProtocol& protocol, std::string_view task_id,
                                             const RunRef& run) {
  const std::filesystem::path directory =
      strip_verbatim_prefix(protocol.receipt_root) / protocol.receipt_leaf;
  if (!is_valid_utf8(directory.native())) return storage_format(storage_text::kReceiptPathNotUtf8);
  NativeMessage question{1,
                         protocol.manager_id,
                         std::string(task_id),
                         run,
                         run.task_revision,
                         "worker-question-1",
                         1,
                         native_payload::Question{protocol.receipt_leaf + ":question:1", ""}};
  return WorkerPacket{
      protocol.task_spec,
      protocol.user_input,
      directory.native(),
      worker_receipt_template(protocol.manager_id, task_id, run, 1, receipt_payload::Started{}),
      worker_receipt_template(protocol.manager_id, task_id, run, 2, receipt_payload::Result{""}),
      std::move(question)};
}

}  // namespace

NativeReceipt worker_receipt_template(std::string_view manager_id, std::string_view task_id,
                                      const RunRef& run, std::uint32_t slot, ReceiptPayload payload) {
  return NativeReceipt{
      1,    std::string(manager_id), std::string(task_id), run, "worker-receipt-" + std::to_string(slot),
      slot, std::move(payload)};
}

std::string write_worker_packet(const WorkerPacket& packet) {
  Document out;
  (void)out.writer().begin_object();
  out.text("protocol", "velbrin-worker-input-v1");
  (void)out.writer().key("task");
  (void)out.writer().begin_object();
  out.text("objective", packet.task.objective);
  out.text("scope", packet.task.scope);
  out.text("acceptance", packet.task.acceptance);
  (void)out.writer().end_object();
  out.text("task_input", packet.task_input);
  out.text("receipt_directory", packet.receipt_directory);
  out.record("started_template", packet.started_template);
  out.record("result_template", packet.result_template);
  out.record("question_template", packet.question_template);
  out.texts("instructions", kWorkerInstructions);
  (void)out.writer().end_object();
  return out.take();
}

StorageResult<std::string> build_native_command_input(const WorkerReceiptProtocol& protocol,
                                                      std::string_view task_id, const RunRef& run) {
  std::string text;
  switch (protocol.version) {
    case 1: {
      auto packet = worker_packet_of(protocol, task_id, run);
      if (!packet) return fail(std::move(packet.error()));
      text = write_worker_packet(*packet);
      break;
    }
    case 2:
      text = native_command_document(protocol);
      break;
    case 3:
    case 4:
      text = interactive_text(protocol);
      break;
    default:
      return storage_format(storage_text::kUnsupportedPacketVersion);
  }
  text.push_back('\n');
  if (text.size() > kAgentInputCap) return fail(ManagerStorageError(storage_error::TooLarge{}));
  return text;
}

std::string receipt_source(std::string_view manager_id, const RunRef& run) {
  std::string keyed;
  for (std::string_view part : {manager_id, std::string_view(run.run_id), std::string_view(run.launch_id)}) {
    keyed += std::to_string(part.size());
    keyed += ':';
    keyed += part;
  }
  return "run-" + sha256_hex(keyed);
}

std::filesystem::path receipt_directory_path(const std::filesystem::path& receipt_root,
                                             std::string_view manager_id, const RunRef& run) {
  return receipt_root / receipt_source(manager_id, run);
}

StorageResult<> check_worker_input(std::string_view manager_id, const std::filesystem::path& record_path,
                                   const RunRef& ref, const Run& run) {
  if (!run.protocol) return {};
  const WorkerReceiptProtocol& protocol = *run.protocol;
  if (protocol.manager_id != manager_id ||
      !same_path(std::filesystem::path(protocol.manager_record_path), record_path) ||
      run.task_revision != ref.task_revision || run.session.launch_id != ref.launch_id)
    return storage_format(storage_text::kWorkerInputForeign);
  const std::filesystem::path folder = receipt_directory_path(protocol.receipt_root, manager_id, ref);
  if (folder.filename().native() != protocol.receipt_leaf)
    return storage_format(storage_text::kWorkerInputMismatch);
  auto rebuilt = build_native_command_input(protocol, run.task_id, ref);
  if (!rebuilt) return fail(std::move(rebuilt.error()));
  if (*rebuilt != run.input) return storage_format(storage_text::kWorkerInputMismatch);
  return {};
}

StorageResult<> verify_saved_worker_input(std::string_view manager_id,
                                          const std::filesystem::path& record_path, const RunRef& ref,
                                          const Run& run, const std::filesystem::path& receipt_root) {
  if (auto checked = check_worker_input(manager_id, record_path, ref, run); !checked) return checked;
  if (!run.protocol) return {};
  auto resolved = resolve_receipt_directory(receipt_root);
  if (!resolved) return storage_io(std::move(resolved.error()));
  if (resolved->canonical_path().native() != run.protocol->receipt_root)
    return storage_format(storage_text::kLaunchRootDiffers);
  if (auto verified = verify_receipt_directory(*resolved); !verified)
    return storage_io(std::move(verified.error()));
  return {};
}

}  // namespace velbrin::manager
