/*
 * Answers one probe request at a time against the table of open sessions. handle_probe_request
 * copies the id, deals with shutdown itself and passes other ops on by session name. Each op
 * checks its fields before it touches the child, and problems come back as error texts in the
 * outcome. Opening adds a table entry, closing removes it, and the entry owns the child in
 * between.
 */
#include "session_probe/probe_protocol.h"

#include <utility>

#include "session_probe/probe_json.h"
#include "session_probe/probe_request.h"

namespace velbrin::session_probe {
namespace {

using Result = expected<Value, std::string>;

Result error(std::string_view text) { return fail(std::string(text)); }

// Claims only that the bytes were written to the terminal. Whether the child read them or acted on
// them is not known, hence the fixed false.
Value delivery_value(const DeliveryResult& delivery) {
  return json_object({{"acknowledged", json_bool(false)},
                      {"delivery", json_text("written_to_pty")},
                      {"written", json_number(delivery.written)}});
}

Value pid_value(const std::optional<std::uint32_t>& pid) { return pid ? json_number(*pid) : Value{}; }

// Readiness is a constant because nothing here judges whether the child is ready for input. A
// missing pid or reader error is written as null, so the members are the same in every reply.
Value inspection_value(const ProbeInspection& inspection) {
  return json_object(
      {{"alive", json_bool(inspection.alive)},
       {"cols", json_number(inspection.cols)},
       {"cursor", json_object({{"col", json_number(inspection.cursor_col)},
                               {"row", json_number(inspection.cursor_row)}})},
       {"modes",
        json_object({{"alternate_screen", json_bool(inspection.alternate_screen)},
                     {"bracketed_paste", json_bool(inspection.modes.bracketed_paste)},
                     {"cursor_keys_application", json_bool(inspection.modes.cursor_keys_application)},
                     {"win32_input", json_bool(inspection.modes.win32_input)}})},
       {"output_bytes", json_number(inspection.output_bytes)},
       {"pid", pid_value(inspection.pid)},
       {"reader_eof", json_bool(inspection.reader_eof)},
       {"reader_error", inspection.reader_error ? json_text(*inspection.reader_error) : Value{}},
       {"readiness", json_text("unverified")},
       {"rows", json_number(inspection.rows)},
       {"screen", json_text(inspection.screen)},
       {"screen_truncated", json_bool(inspection.screen_truncated)},
       {"title", json_text(inspection.title)}});
}

Result open_session(ProbeState& state, const std::string& name, const Value& request) {
  if (state.sessions.contains(name)) return error("session already exists");
  // Closing a session gives back an open slot but not a lifetime one: after 32 successful opens
  // further ones are refused, even with no session open. These checks come before the spawn, so a
  // refused request starts no child.
  if (state.sessions.size() >= kMaxOpenSessions || state.opens >= kMaxLifetimeOpens) {
    return error("probe session or lifetime open limit reached");
  }
  auto parsed = parse_probe_request(request);
  if (!parsed) return fail(std::move(parsed.error()));
  auto session = open_probe_session(*parsed);
  if (!session) return fail(std::move(session.error()));
  // Read before the move below, which takes the pty out of the local session.
  const auto pid = session->pty->child_process_id();
  state.sessions.emplace(name, std::move(*session));
  // Counted only here, so failed opens do not use up the lifetime limit.
  ++state.opens;
  return json_object({{"cols", json_number(parsed->cols)},
                      {"pid", pid_value(pid)},
                      {"readiness", json_text("unverified")},
                      {"rows", json_number(parsed->rows)}});
}

Result deliver(ProbeSession& session, std::string_view bytes) {
  return write_probe_input(session, bytes).map(delivery_value);
}

Result send_text(ProbeSession& session, const Value& request) {
  auto text = required_string_field(request, "text");
  if (!text) return fail(std::move(text.error()));
  // Measures the text as requested, before encoding, so paste markers and the final carriage
  // return do not count. Exactly 16384 bytes pass.
  if (text->size() > kMaxSendTextBytes) return error("text exceeds 16384 UTF-8 bytes");
  auto submit = optional_bool_field(request, "submit", false);
  if (!submit) return fail(std::move(submit.error()));
  // The modes are a copy. If the child switches modes before the write, it still gets bytes
  // encoded for the old ones.
  auto modes = snapshot_input_modes(session);
  if (!modes) return fail(std::move(modes.error()));
  return deliver(session, build_send_bytes(*text, *modes, session.normalize_tabs, *submit));
}

Result send_key(ProbeSession& session, const Value& request) {
  auto key = required_string_field(request, "key");
  if (!key) return fail(std::move(key.error()));
  auto modes = snapshot_input_modes(session);
  if (!modes) return fail(std::move(modes.error()));
  auto bytes = probe_key_sequence(*key, *modes);
  if (!bytes) return fail(std::move(bytes.error()));
  return deliver(session, *bytes);
}

Result close_session(ProbeSessionTable& sessions, ProbeSessionTable::iterator entry) {
  // The kill comes first. If it fails, the session stays in the table under its name and close can
  // be tried again.
  if (auto killed = entry->second.pty->terminate(); !killed)
    return fail(small_readers::pty_error_text(killed.error()));
  // Moved out before the erase, which destroys the element and invalidates the iterator.
  ProbeSession session = std::move(entry->second);
  sessions.erase(entry);
  drop_probe_child(std::move(session));
  return json_object({{"close_requested", json_bool(true)}});
}

Result handle_session_op(ProbeState& state, std::string_view op, const Value& request) {
  auto name = required_string_field(request, "session");
  if (!name) return fail(std::move(name.error()));
  // Checked before the op is looked at, so an unknown op with a bad name gets the name error.
  if (!is_valid_session_name(*name)) {
    return error("session must be 1-64 ASCII letters, digits, hyphens, underscores or dots");
  }
  // Handled ahead of the lookup because it is the one op whose session must not exist yet.
  if (op == "open") return open_session(state, *name, request);
  const auto entry = state.sessions.find(*name);
  if (entry == state.sessions.end())
    return error("unknown session; this probe only controls its own children");
  ProbeSession& session = entry->second;
  if (op == "inspect") return inspect_probe_session(session).map(inspection_value);
  if (op == "send") return send_text(session, request);
  if (op == "key") return send_key(session, request);
  if (op == "close") return close_session(state.sessions, entry);
  return error("unknown op; use open, inspect, send, key, close, or shutdown");
}

}  // namespace

ProbeOutcome handle_probe_request(ProbeState& state, const Value& request) {
  ProbeOutcome outcome{.id = {}, .result = Value{}};
  // Copied before any check can fail, so error replies carry the id too.
  if (const Value* id = request_member(request, "id")) outcome.id = *id;
  auto op = required_string_field(request, "op");
  if (!op) {
    outcome.result = fail(std::move(op.error()));
  } else if (*op == "shutdown") {
    outcome.result = close_all_probe_sessions(state.sessions);
    outcome.shutdown = true;
  } else {
    outcome.result = handle_session_op(state, *op, request);
  }
  return outcome;
}

// The count is taken first because the loop empties the table. Each entry leaves the table before
// its child is dropped. Here close_requested is a number, while closing a single session reports
// true.
Value close_all_probe_sessions(ProbeSessionTable& sessions) {
  const std::uint64_t count = sessions.size();
  while (!sessions.empty()) drop_probe_child(std::move(sessions.extract(sessions.begin()).mapped()));
  return json_object({{"close_requested", json_number(count)}});
}

}  // namespace velbrin::session_probe
