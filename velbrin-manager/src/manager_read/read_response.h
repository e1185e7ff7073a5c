#pragma once

// The answer of a read and its failures. Every answer, written as compact JSON, fits in
// 524,288 bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "manager_json/json_error.h"
#include "manager_json/json_value.h"
#include "manager_json/json_writer.h"

namespace velbrin::manager {

enum class ReadErrorKind { invalid_query, not_found, stale_revision, unavailable, too_large };

struct ReadError {
  ReadErrorKind kind = ReadErrorKind::unavailable;
  // Set for stale_revision.
  std::uint64_t expected = 0;
  std::uint64_t actual = 0;
  friend bool operator==(const ReadError&, const ReadError&) = default;
};

template <class T = void>
using ReadViewResult = expected<T, ReadError>;

// The code text callers send: "invalid_query", "not_found", "stale_revision", "unavailable",
// "too_large".
std::string_view read_error_code(ReadErrorKind kind);

inline ReadError read_error(ReadErrorKind kind) { return ReadError{kind, 0, 0}; }

namespace read_cursor {
struct AfterId {
  std::string after_id;
  friend bool operator==(const AfterId&, const AfterId&) = default;
};
struct AfterSequence {
  std::uint64_t after_sequence = 0;
  friend bool operator==(const AfterSequence&, const AfterSequence&) = default;
};
}  // namespace read_cursor
using ReadCursor = std::variant<read_cursor::AfterId, read_cursor::AfterSequence>;

struct ReadResponse {
  std::uint32_t view_version = 1;
  std::uint64_t config_revision = 0;
  std::uint64_t ledger_revision = 0;
  bool snapshot_only = true;
  manager_json::Value data;  // every object's members in ascending byte order of their keys
  std::optional<ReadCursor> next_cursor;
};

// The whole answer as one compact object, members in their fixed order.
manager_json::WriteResult write_read_response(manager_json::JsonWriter& writer, const ReadResponse& response);

// Counts the answer against 524,288 bytes without building it: too_large past the cap,
// unavailable for any other writer failure.
ReadViewResult<> measure_read_response(const ReadResponse& response);

}  // namespace velbrin::manager
