#pragma once

// The records a Run's receipt folder holds: identity.json, which binds the folder to one Manager,
// Task, Run, location, session and input, and the numbered receipt slots the Run publishes.

#include <cstdint>
#include <string>
#include <string_view>

#include "manager_records/receipt_payload.h"
#include "manager_records/run_ref.h"
#include "manager_records/run_snapshots.h"

namespace velbrin::manager {

struct InboxIdentity {
  std::uint32_t version = 1;
  std::string manager_id;
  std::string task_id;
  RunRef run;
  LocationSnapshot location;
  SessionSnapshot session;
  std::string input_sha256;  // of the Run request's input
  friend bool operator==(const InboxIdentity&, const InboxIdentity&) = default;
};

struct NativeReceipt {
  std::uint32_t version = 1;
  std::string manager_id;
  std::string task_id;
  RunRef run;
  std::string event_id;
  std::uint32_t sequence = 0;
  ReceiptPayload payload;
  friend bool operator==(const NativeReceipt&, const NativeReceipt&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::InboxIdentity);
VELBRIN_JSON_CODEC(manager::NativeReceipt);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

// Whole documents: the record, then only white space.
manager_json::ReadResult<InboxIdentity> read_inbox_identity(std::string_view text);
manager_json::ReadResult<NativeReceipt> read_native_receipt(std::string_view text);

// The canonical compact form of a receipt, without a line feed: what is kept and compared.
expected<std::string, IoError> native_receipt_bytes(const NativeReceipt& receipt);

}  // namespace velbrin::manager
