#pragma once
// Readers of the read action's query, its pages, message filter and context question.

#include "manager_read/read_query.h"
#include "orchestrator_web/record_reader.h"

namespace velbrin::orchestrator_web {

RecordResult<manager::IdPage> read_id_page(const Value& value);
RecordResult<manager::MessagePage> read_message_page(const Value& value);
RecordResult<manager::MessageFilter> read_message_filter(const Value& value);
RecordResult<manager::ContextQuery> read_context_query(const Value& value);
RecordResult<manager::ReadQuery> read_read_query(const Value& value);

}  // namespace velbrin::orchestrator_web
