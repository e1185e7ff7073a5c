/*
 * Declares two records about a run's receipt, the protocol handed to the worker and the intent
 * that states the receipt's location, along with their JSON readers and writers. The protocol
 * carries the task brief and user input too, so it is the larger of the two. Both compare member
 * by member.
 */
#pragma once

#include <cstdint>
#include <string>

#include "manager_records/directory_identity.h"
#include "manager_records/task_records.h"

namespace velbrin::manager {

// The receipt contract a Worker run is given.
struct WorkerReceiptProtocol {
  std::uint32_t version = 0;
  std::string manager_id;
  std::string manager_record_path;
  // Text here, whereas ReceiptLocationIntent holds its root as a directory identity; the two
  // cannot be compared directly.
  std::string receipt_root;
  std::string receipt_leaf;
  // A full copy of the brief, so later edits to another TaskSpec do not reach it.
  TaskSpec task_spec;
  std::string user_input;

  friend bool operator==(const WorkerReceiptProtocol&, const WorkerReceiptProtocol&) = default;
};

// Where a run's receipt folder will be, registered before it is created.
struct ReceiptLocationIntent {
  std::string manager_record_path;
  LocalDirectoryIdentity root;
  std::string leaf_name;

  friend bool operator==(const ReceiptLocationIntent&, const ReceiptLocationIntent&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
// Declared before the functions below because a template specialization has to be seen before its
// first use.
VELBRIN_JSON_CODEC(manager::WorkerReceiptProtocol);
VELBRIN_JSON_CODEC(manager::ReceiptLocationIntent);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<WorkerReceiptProtocol> read_worker_receipt_protocol(
    manager_json::TextReader& reader);
manager_json::ReadResult<WorkerReceiptProtocol> read_worker_receipt_protocol_content(
    manager_json::Value& value);
// The member "protocol".
manager_json::WriteResult json_write_worker_receipt_protocol(manager_json::JsonWriter& writer,
                                                             const WorkerReceiptProtocol& protocol);

manager_json::ReadResult<ReceiptLocationIntent> read_receipt_location_intent(
    manager_json::TextReader& reader);
manager_json::ReadResult<ReceiptLocationIntent> read_receipt_location_intent_content(
    manager_json::Value& value);
// The member "intent".
manager_json::WriteResult json_write_receipt_location_intent(manager_json::JsonWriter& writer,
                                                             const ReceiptLocationIntent& intent);

}  // namespace velbrin::manager
