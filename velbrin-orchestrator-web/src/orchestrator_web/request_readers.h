#pragma once
// Readers of the write requests of the web API: resolutions, message and run references, answers
// and outbox messages. Form only; the Manager services judge the values.

#include "manager_records/outbox_request.h"
#include "manager_records/plan_request.h"
#include "orchestrator_web/record_reader.h"

namespace velbrin::orchestrator_web {

RecordResult<manager::RunRef> read_resolve_run_ref(const Value& value);
// The run of the execution actions: the same members, but other member names are skipped.
RecordResult<manager::RunRef> read_run_ref(const Value& value);
RecordResult<manager::MessageAttribution> read_resolve_attribution(const Value& value);
RecordResult<manager::MessageRef> read_resolve_message_ref(const Value& value);
RecordResult<std::vector<manager::MessageRef>> read_resolve_message_ref_list(const Value& value);
RecordResult<std::vector<manager::ResolveAnswer>> read_resolve_answer_list(const Value& value);
RecordResult<manager::ResolveRequest> read_resolve_request(const Value& value);
RecordResult<manager::OutboxRequest> read_outbox_request(const Value& value);

}  // namespace velbrin::orchestrator_web
