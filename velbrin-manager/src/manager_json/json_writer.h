#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "manager_json/json_error.h"
#include "manager_json/json_value.h"
#include "os/file_write.h"

namespace velbrin::manager_json {

// Where written bytes go. Every piece is offered whole; a sink refuses a piece entirely or
// takes it entirely.
class JsonSink {
 public:
  virtual ~JsonSink() = default;
  virtual WriteResult append(std::string_view bytes) = 0;
};

inline constexpr std::uint64_t kManagerFileLimit = 16'777'216;
inline constexpr std::uint64_t kResultLimit = 524'288;
inline constexpr std::string_view kReadViewLimit = "read view limit";
inline constexpr std::string_view kPlanSizeLimit = "Manager plan size limit";
inline constexpr std::string_view kOutboxSizeLimit = "Manager outbox size limit";
inline constexpr std::string_view kResolutionResultLimit = "Manager resolution result limit";

// A capped buffer (os::LimitedBuffer). The ledger buffer of every Manager file fails with
// "ledger serialization limit"; the read-view buffer is the same structure failing with
// "read view limit".
class CappedSink final : public JsonSink {
 public:
  explicit CappedSink(os::LimitedBuffer& buffer,
                      std::string_view failure_text = os::kLedgerSerializationLimit)
      : buffer_(buffer), failure_text_(failure_text) {}
  WriteResult append(std::string_view bytes) override;

 private:
  os::LimitedBuffer& buffer_;
  std::string_view failure_text_;
};

// A growing buffer without a limit.
class StringSink final : public JsonSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  WriteResult append(std::string_view bytes) override {
    out_.append(bytes);
    return {};
  }

 private:
  std::string& out_;
};

// Measures compact JSON without storing it. A count equal to the cap is allowed; the first
// piece past it sets `exceeded` and fails with the writer's text.
struct CountingWriter {
  std::uint64_t count = 0;
  std::uint64_t cap = kResultLimit;
  bool exceeded = false;
  std::string_view failure_text = kReadViewLimit;
};

CountingWriter read_view_counter();
CountingWriter plan_counter(std::uint64_t start_count, std::uint64_t cap);
CountingWriter outbox_counter(std::uint64_t start_count, std::uint64_t cap);
CountingWriter resolution_result_counter();

class CountingSink final : public JsonSink {
 public:
  explicit CountingSink(CountingWriter& state) : state_(state) {}
  WriteResult append(std::string_view bytes) override;

 private:
  CountingWriter& state_;
};

enum class JsonStyle { compact, indented };

// Writes one JSON document into a sink: compact (no white space at all) or indented (two
// spaces per level, ": " after keys). Separators are placed by the writer: `key` writes the
// comma before every member but the first of its object, and values inside an array get the
// comma before every element but the first.
class JsonWriter {
 public:
  explicit JsonWriter(JsonSink& sink, JsonStyle style = JsonStyle::compact) : sink_(sink), style_(style) {}

  WriteResult begin_object();
  WriteResult end_object();
  WriteResult begin_array();
  WriteResult end_array();
  WriteResult key(std::string_view name);

  WriteResult string(std::string_view text);
  WriteResult path(const std::filesystem::path& path);
  WriteResult unsigned_integer(std::uint64_t value);
  WriteResult signed_integer(std::int64_t value);
  WriteResult floating(double value);
  WriteResult boolean(bool value);
  WriteResult null();
  WriteResult value(const Value& value);

 private:
  struct Level {
    bool array = false;
    bool empty = true;
  };
  WriteResult before_value();
  WriteResult newline_indent(std::size_t depth);
  WriteResult close(char bracket);

  JsonSink& sink_;
  JsonStyle style_;
  std::vector<Level> levels_;
};

// The escaped string literal: a double quote and a backslash get a backslash, 0x08, 0x09,
// 0x0A, 0x0C and 0x0D their short escapes, every other byte below 0x20 \u00XX; everything else
// is written as it stands. Runs of plain bytes are appended in one piece.
WriteResult write_string_literal(JsonSink& sink, std::string_view text);

// The shared string writers into the ledger buffer and into the read-view buffer.
WriteResult json_write_str(os::LimitedBuffer& buffer, std::string_view text);
WriteResult json_limited_write_str(os::LimitedBuffer& read_view_buffer, std::string_view text);

// Counts a text as a JSON string into a counting writer.
WriteResult count_json_string(CountingWriter& counter, std::string_view text);

// Shortest round-trip decimal form of a finite double, as written in JSON.
std::string format_json_double(double value);

}  // namespace velbrin::manager_json
