/*
 * Writes a read's answer as one JSON object and measures it with the very same writing code, sent
 * to a counting sink. A member added to the envelope is therefore counted too. The first failed
 * writer call ends the writing and is returned to the caller.
 */
#include "manager_read/read_response.h"

namespace velbrin::manager {

using namespace manager_json;

std::string_view read_error_code(ReadErrorKind kind) {
  // Indexed by the enum's numeric value, so the order must follow ReadErrorKind; a new kind needs
  // its text at the same position.
  static constexpr std::string_view kCodes[] = {"invalid_query", "not_found", "stale_revision", "unavailable",
                                                "too_large"};
  return kCodes[static_cast<std::size_t>(kind)];
}

namespace {

WriteResult write_cursor(JsonWriter& writer, const std::optional<ReadCursor>& cursor) {
  // An absent cursor is written as null, so next_cursor appears even on a last page or a
  // single-item view.
  if (!cursor) return writer.null();
  if (auto r = writer.begin_object(); !r) return r;
  if (const auto* id = std::get_if<read_cursor::AfterId>(&*cursor)) {
    if (auto r = writer.key("after_id"); !r) return r;
    if (auto r = writer.string(id->after_id); !r) return r;
  } else {
    if (auto r = writer.key("after_sequence"); !r) return r;
    if (auto r = writer.unsigned_integer(std::get<read_cursor::AfterSequence>(*cursor).after_sequence); !r)
      return r;
  }
  return writer.end_object();
}

}  // namespace

WriteResult write_read_response(JsonWriter& writer, const ReadResponse& response) {
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = writer.key("view_version"); !r) return r;
  if (auto r = writer.unsigned_integer(response.view_version); !r) return r;
  if (auto r = writer.key("config_revision"); !r) return r;
  if (auto r = writer.unsigned_integer(response.config_revision); !r) return r;
  if (auto r = writer.key("ledger_revision"); !r) return r;
  if (auto r = writer.unsigned_integer(response.ledger_revision); !r) return r;
  if (auto r = writer.key("snapshot_only"); !r) return r;
  if (auto r = writer.boolean(response.snapshot_only); !r) return r;
  if (auto r = writer.key("data"); !r) return r;
  if (auto r = writer.value(response.data); !r) return r;
  if (auto r = writer.key("next_cursor"); !r) return r;
  if (auto r = write_cursor(writer, response.next_cursor); !r) return r;
  return writer.end_object();
}

ReadViewResult<> measure_read_response(const ReadResponse& response) {
  // Kept apart from the sink because its exceeded flag is read after a failed write, to tell an
  // oversized answer from another failure.
  CountingWriter counter = read_view_counter();
  CountingSink sink(counter);
  JsonWriter writer(sink);
  if (write_read_response(writer, response)) return {};
  return fail(read_error(counter.exceeded ? ReadErrorKind::too_large : ReadErrorKind::unavailable));
}

}  // namespace velbrin::manager
