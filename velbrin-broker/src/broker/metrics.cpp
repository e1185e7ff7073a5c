/*
 * Renders two reports on the running broker, one as metrics text and one as JSON. Both hold the
 * state mutex only while they walk the rooms and copy numbers out, and do their formatting after
 * it is released. The counters are loaded one at a time outside that lock, so a report can show a
 * counter that has moved on since the room figures were taken.
 */
#include "broker/metrics.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace velbrin::broker {
namespace {

// Writes the type line and its single sample, for example "# TYPE broker_rooms_open gauge"
// followed by "broker_rooms_open 3".
void typed(std::string& out, std::string_view name, std::string_view type, std::uint64_t value) {
  fmt::format_to(std::back_inserter(out), "# TYPE {} {}\n{} {}\n", name, type, name, value);
}

// Writes one sample without a type line. The label value goes out unescaped, so it must not
// contain a quote, a backslash or a line break. Tripled braces in the format are an escaped
// literal brace next to a placeholder.
void labelled(std::string& out, std::string_view name, std::string_view label, std::string_view label_value,
              std::uint64_t value) {
  fmt::format_to(std::back_inserter(out), "{}{{{}=\"{}\"}} {}\n", name, label, label_value, value);
}

void traffic_object(std::string& out, const TrafficSnapshot& t) {
  fmt::format_to(std::back_inserter(out),
                 "{{\"host_to_joiner\":{{\"frames\":{},\"bytes\":{}}},\"joiner_to_host\":{{\"frames\":{},"
                 "\"bytes\":{}}}}}",
                 t.host_to_joiner_frames, t.host_to_joiner_bytes, t.joiner_to_host_frames,
                 t.joiner_to_host_bytes);
}

// A copy of what the report needs from one room, so that no reference into the room table outlives
// the lock.
struct SessionEntry {
  ShareId sid;
  Duration duration{};
  bool host_suspended = false;
  std::uint64_t joiners = 0;
  TrafficSnapshot traffic;
};

}  // namespace

std::string render_metrics(const BrokerCounters& c, const BrokerGauges& g) {
  std::string out;
  out.reserve(16384);
  typed(out, "broker_ws_connections_open", "gauge", g.ws_connections_open);
  typed(out, "broker_rooms_open", "gauge", g.rooms_open);
  typed(out, "broker_joiners_connected", "gauge", g.joiners_connected);
  typed(out, "broker_attachment_inflight", "gauge", g.attachment_inflight);
  typed(out, "broker_buffered_relay_bytes", "gauge", g.buffered_relay_bytes);
  typed(out, "broker_host_open_total", "counter", load(c.host_open));
  typed(out, "broker_host_resume_total", "counter", load(c.host_resume));
  typed(out, "broker_join_attempt_total", "counter", load(c.join_attempt));
  typed(out, "broker_join_success_total", "counter", load(c.join_success));
  // The loop index serves both as the enum value and as the array position, so the codes must run
  // from 0 without gaps. Codes that never occurred are still written, with their zero count. The
  // loops below rely on the same match.
  for (std::uint32_t i = 0; i < relay::kControlErrorCodeCount; ++i) {
    labelled(out, "broker_join_reject_total", "code", relay::wire_name(static_cast<ControlErrorCode>(i)),
             load(c.join_reject[i]));
  }
  for (std::size_t i = 0; i < c.bootstrap.size(); ++i) {
    labelled(out, "broker_bootstrap_total", "result", bootstrap_result_text(static_cast<BootstrapResult>(i)),
             load(c.bootstrap[i]));
  }
  for (std::uint32_t i = 0; i < relay::kCloseReasonCount; ++i) {
    labelled(out, "broker_room_close_total", "reason", relay::wire_name(static_cast<CloseReason>(i)),
             load(c.room_close[i]));
  }
  typed(out, "broker_invite_rotate_total", "counter", load(c.invite_rotate));
  // Index 0 must be the host-to-joiner direction here, because traffic_body reports the same slot
  // under that name.
  for (std::size_t d = 0; d < 2; ++d) {
    const auto direction = direction_text(static_cast<Direction>(d));
    labelled(out, "broker_frames_relayed_total", "direction", direction, load(c.frames_relayed[d]));
    labelled(out, "broker_bytes_relayed_total", "direction", direction, load(c.bytes_relayed[d]));
  }
  typed(out, "broker_attachment_offer_total", "counter", load(c.attachment_offer));
  for (std::uint32_t i = 0; i < relay::kAttachmentAbortReasonCount; ++i) {
    labelled(out, "broker_attachment_abort_total", "reason",
             relay::wire_name(static_cast<AttachmentAbortReason>(i)), load(c.attachment_abort[i]));
  }
  // Completed attachments are counted under "unknown" alone; the other two label values are
  // constant zeros.
  labelled(out, "broker_attachment_result_total", "ok", "true", 0);
  labelled(out, "broker_attachment_result_total", "ok", "false", 0);
  labelled(out, "broker_attachment_result_total", "ok", "unknown", load(c.attachment_completed));
  // Slot 0 counts refused host opens and slot 1 refused joins; code that increments these must use
  // the same positions.
  labelled(out, "broker_rate_limit_hit_total", "scope", "host_open", load(c.rate_limit_hits[0]));
  labelled(out, "broker_rate_limit_hit_total", "scope", "join", load(c.rate_limit_hits[1]));
  for (std::uint32_t i = 0; i < relay::kControlErrorCodeCount; ++i) {
    labelled(out, "broker_protocol_error_total", "code", relay::wire_name(static_cast<ControlErrorCode>(i)),
             load(c.protocol_error[i]));
  }
  // The table is stored flat, four roles per action: action 2 with role 1 is read from slot 2 * 4
  // + 1 = 9. A fifth role would change the stride as well as the loop bound.
  for (std::size_t a = 0; a < 4; ++a) {
    for (std::size_t r = 0; r < 4; ++r) {
      fmt::format_to(std::back_inserter(out),
                     "broker_backpressure_action_total{{action=\"{}\",conn_role=\"{}\"}} {}\n",
                     action_text(static_cast<BackpressureAction>(a)), role_text(static_cast<RoleIndex>(r)),
                     load(c.backpressure[a * 4 + r]));
    }
  }
  return out;
}

std::string metrics_body(BrokerShared& shared) {
  BrokerGauges gauges;
  {
    // One lock covers the whole walk, so the connection, room and joiner figures agree with each
    // other. The walk visits each joiner, so the time the lock is held grows with their number.
    std::lock_guard lock(shared.state_mutex);
    gauges.ws_connections_open = shared.state.connections.size();
    gauges.rooms_open = shared.state.rooms.size();
    for (const auto& [sid, room] : shared.state.rooms) {
      gauges.joiners_connected += room.joiners.size();
      // A joiner adds at most one, so this gauge cannot exceed joiners_connected.
      for (const auto& [client_id, joiner] : room.joiners)
        gauges.attachment_inflight += joiner.transfer ? 1 : 0;
    }
    gauges.buffered_relay_bytes = shared.relay_budget->used.load(std::memory_order_acquire);
  }
  return render_metrics(shared.counters, gauges);
}

std::optional<std::string> traffic_body(BrokerShared& shared) {
  // A single clock reading serves the uptime and each session's duration, which makes them
  // comparable within one report.
  const Instant now = Clock::now();
  std::vector<SessionEntry> sessions;
  {
    std::lock_guard lock(shared.state_mutex);
    sessions.reserve(shared.state.rooms.size());
    for (const auto& [sid, room] : shared.state.rooms) {
      sessions.push_back({sid, elapsed_since(room.opened_at, now), room.host_suspended_since.has_value(),
                          room.joiners.size(), room.traffic->snapshot()});
    }
    // Ordering by share id keeps the output independent of the iteration order of the room table.
    std::sort(sessions.begin(), sessions.end(),
              [](const auto& a, const auto& b) { return share_id_less(a.sid, b.sid); });
  }
  // Only the formatting is covered: an exception thrown while the sessions are being collected
  // above still reaches the caller.
  try {
    const auto& c = shared.counters;
    std::string out;
    fmt::format_to(
        std::back_inserter(out),
        "{{\"schema_version\":1,\"accounting\":\"successfully_queued_sealed_websocket_binary_payload_bytes\","
        "\"process_uptime_ms\":{},\"totals\":",
        duration_ms(elapsed_since(shared.started_at, now)));
    // The totals come from the process-wide counters, not from adding up the sessions listed
    // below, so the two need not match. The list fills TrafficSnapshot by position: frames then
    // bytes, first towards the joiner, then towards the host.
    traffic_object(out, {load(c.frames_relayed[0]), load(c.bytes_relayed[0]), load(c.frames_relayed[1]),
                         load(c.bytes_relayed[1])});
    out += ",\"active_sessions\":[";
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      const auto& s = sessions[i];
      // Leaves the session object open after the "traffic" key; traffic_object supplies the value
      // and the push_back closes it. The comma goes before each entry but the first, so no
      // sessions gives an empty array.
      fmt::format_to(
          std::back_inserter(out),
          "{}{{\"sid\":\"{}\",\"duration_ms\":{},\"host_suspended\":{},\"joiners_connected\":{},\"traffic\":",
          i == 0 ? "" : ",", s.sid.to_text(), duration_ms(s.duration), s.host_suspended, s.joiners);
      traffic_object(out, s.traffic);
      out.push_back('}');
    }
    out += "]}";
    return out;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace velbrin::broker
