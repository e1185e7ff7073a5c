#pragma once
// Readers of the execution requests of the web API: previewing a task's run, retiring a
// preparation and confirming a stop. Form only; the execution service judges the values.

#include "manager_records/saved_context.h"
#include "manager_storage/execution_close.h"
#include "manager_storage/execution_preview.h"
#include "orchestrator_web/record_reader.h"

namespace velbrin::orchestrator_web {

// "tui", "interactive" or "native_command", as a string or a one-member object with a null or
// empty payload.
RecordResult<manager::ExecutionTransport> read_run_transport(const Value& value);
RecordResult<manager::ExecutionRequest> read_execution_preview_request(const Value& value);
RecordResult<manager::RetirePreparationRequest> read_retire_preparation_request(const Value& value);
RecordResult<manager::ConfirmStoppedRequest> read_confirm_stopped_request(const Value& value);

}  // namespace velbrin::orchestrator_web
