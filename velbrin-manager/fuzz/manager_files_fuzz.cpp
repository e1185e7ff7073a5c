// Feeds arbitrary bytes to the whole-file readers of Manager storage. The first byte picks the
// reader; a file is either refused or read into a record whose written form reads back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ledger/workspace_json.h"
#include "manager_records/context_records.h"
#include "manager_records/home_anchor.h"
#include "manager_records/native_message.h"
#include "manager_records/outbox_request.h"
#include "manager_records/plan_request.h"
#include "manager_records/receipt_files.h"
#include "manager_records/result_records.h"
#include "manager_records/variant_tags.h"
#include "manager_storage/native_message_checks.h"
#include "manager_storage/registry_entry.h"

namespace {

using namespace velbrin;
using namespace velbrin::manager;

template <class T, class Write>
std::string written(const T& value, Write write) {
  std::string out;
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink);
  if (!write(writer, value)) std::abort();
  return out;
}

void manager_record(std::string_view text) {
  auto record = read_workspace_snapshot(text);
  if (!record) return;
  auto again = read_workspace_snapshot(written(*record, write_workspace_snapshot));
  if (!again || !workspace_snapshot_equals(*again, *record)) std::abort();
}

void registration(std::string_view text) {
  auto anchor = read_home_anchor(text);
  if (!anchor) return;
  auto again = read_home_anchor(written(*anchor, [](auto& writer, const HomeAnchor& a) {
    return manager_json::Json<HomeAnchor>::write(writer, a);
  }));
  if (!again || *again != *anchor) std::abort();
}

// Both forms of an entry: the index is read the same by the index-only reader and written back
// equal; a whole record must read back equal.
void registry_entry(std::string_view text) {
  auto entry = read_registry_entry(text);
  if (!entry) return;
  if (const auto* index = std::get_if<HomeIndex>(&*entry)) {
    auto direct = read_home_index(text);
    if (!direct || *direct != *index) std::abort();
    auto again = read_home_index(written(*index, [](auto& writer, const HomeIndex& i) {
      return manager_json::Json<HomeIndex>::write(writer, i);
    }));
    if (!again || *again != *index) std::abort();
    return;
  }
  const WorkspaceSnapshot& record = *std::get<std::unique_ptr<WorkspaceSnapshot>>(*entry);
  auto again = read_workspace_snapshot(written(record, write_workspace_snapshot));
  if (!again || !workspace_snapshot_equals(*again, record)) std::abort();
}

// identity.json and the receipt slots: read, written compactly, read back equal.
template <class T>
void receipt_file(std::string_view text, manager_json::ReadResult<T> (*read)(std::string_view)) {
  auto record = read(text);
  if (!record) return;
  auto again = read(
      written(*record, [](auto& writer, const T& r) { return manager_json::Json<T>::write(writer, r); }));
  if (!again || *again != *record) std::abort();
}

// A published message: its compact form is what the ledger keeps, so it must read back equal and
// write again byte for byte; deriving its change never fails for a question or answer.
void native_message(std::string_view text) {
  auto message = read_native_message_record(text);
  if (!message) return;
  const std::string kept = write_native_message_record(*message);
  auto again = read_native_message_record(kept);
  if (!again || *again != *message || write_native_message_record(*again) != kept) std::abort();
  auto change = native_message_change(*message);
  if (!change && message->payload.index() < 4) std::abort();
}

// A plan request and a stored plan record read back equal from their written forms; an accepted
// plan result tag is one of the names.
void plan_documents(std::string_view text) {
  if (auto request = manager_json::read_document<PlanRequest>(text)) {
    auto again = manager_json::read_document<PlanRequest>(*manager_json::to_json_string(*request));
    if (!again || *again != *request) std::abort();
  }
  manager_json::TextReader reader(text);
  auto index = plan_operation_result_kind_from_text(reader);
  if (index && *index >= std::size(kPlanOperationResultTags)) std::abort();
  auto record = read_plan_record_document(text);
  if (!record) return;
  auto again = read_plan_record_document(write_plan_record(*record));
  if (!again || *again != *record) std::abort();
}

// A stored outbox request record reads back equal from the form the transaction writes.
void request_record(std::string_view text) {
  auto record = read_request_record_document(text);
  if (!record) return;
  auto again = read_request_record_document(write_request_record(*record));
  if (!again || *again != *record) std::abort();
}

// A project-context document reads back equal from its compact form.
void context_document(std::string_view text) {
  auto document = read_context_document(text);
  if (!document) return;
  auto again = read_context_document(*manager_json::to_json_string(*document));
  if (!again || *again != *document) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The corpus picks readers with the digits "0" to "8".
  switch (static_cast<std::uint8_t>(data[0] - '0') % 9) {
    case 0:
      manager_record(text);
      break;
    case 1:
      registration(text);
      break;
    case 2:
      registry_entry(text);
      break;
    case 3:
      receipt_file(text, &read_inbox_identity);
      break;
    case 4:
      receipt_file(text, &read_native_receipt);
      break;
    case 5:
      native_message(text);
      break;
    case 6:
      plan_documents(text);
      break;
    case 7:
      request_record(text);
      break;
    default:
      context_document(text);
      break;
  }
  return 0;
}
