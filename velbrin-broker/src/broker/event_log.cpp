/*
 * Turns broker events into JSON lines on standard error and keeps the counters that belong to
 * them. An event goes from write_broker_event to format_broker_event, which finds its name by
 * variant index and its build overload by type, and then to write_line, which sends it out under
 * one lock for the whole process. The log_ functions sit on top: they take apart the outcome of a
 * departure, a closed room or a transfer and count and write each part.
 */
#include "broker/event_log.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iterator>
#include <mutex>

namespace velbrin::broker {
namespace {

// A function-local static is created on first use, in a thread-safe way, so logging works no
// matter how early it is first called.
std::mutex& stderr_lock() {
  static std::mutex lock;
  return lock;
}

// Builds one JSON object from left to right. The constructor opens the object with two fields,
// which is why each later field can start with a comma, and finish() closes it. For example,
// Line(5, "rate_limit_triggered").number("conn_id", 7).finish() gives
// {"timestamp_ms":5,"event":"rate_limit_triggered","conn_id":7}.
class Line {
 public:
  explicit Line(std::uint64_t timestamp_ms, std::string_view name) {
    fmt::format_to(std::back_inserter(text_), "{{\"timestamp_ms\":{},\"event\":\"{}\"", timestamp_ms, name);
  }
  Line& id(std::string_view key, const ShareId& value) { return text(key, value.to_text()); }
  // Key and value are inserted as they stand, without JSON escaping, so pass only text that needs
  // none, such as identifiers and fixed wire names.
  Line& text(std::string_view key, std::string_view value) {
    fmt::format_to(std::back_inserter(text_), ",\"{}\":\"{}\"", key, value);
    return *this;
  }
  Line& number(std::string_view key, std::uint64_t value) {
    fmt::format_to(std::back_inserter(text_), ",\"{}\":{}", key, value);
    return *this;
  }
  Line& traffic(const TrafficSnapshot& t) {
    // In a format string a doubled brace prints one. Of the five closing braces at the end, the
    // first completes the placeholder and the other four print two, closing joiner_to_host and
    // traffic; the outer object stays open for finish().
    fmt::format_to(
        std::back_inserter(text_),
        ",\"traffic\":{{\"host_to_joiner\":{{\"frames\":{},\"bytes\":{}}},\"joiner_to_host\":{{\"frames\":{},"
        "\"bytes\":{}}}}}",
        t.host_to_joiner_frames, t.host_to_joiner_bytes, t.joiner_to_host_frames, t.joiner_to_host_bytes);
    return *this;
  }
  std::string finish() {
    text_.push_back('}');
    // Moves the text out, so the Line is spent after this call.
    return std::move(text_);
  }

 private:
  std::string text_;
};

// One overload for each alternative of BrokerEvent; the visit in format_broker_event does not
// compile without it. The order of the calls is the order of the fields in the output line.
std::string build(const event::HostRoomOpened& e, Line line) {
  return line.id("sid", e.sid).number("conn_id", e.conn_id).finish();
}
std::string build(const event::JoinAcceptedEvent& e, Line line) {
  return line.id("sid", e.sid).number("conn_id", e.conn_id).id("client_id", e.client_id).finish();
}
std::string build(const event::JoinRejected& e, Line line) {
  return line.id("sid", e.sid).number("conn_id", e.conn_id).text("code", relay::wire_name(e.code)).finish();
}
std::string build(const event::BootstrapCompleted& e, Line line) {
  return line.id("sid", e.sid).id("client_id", e.client_id).finish();
}
std::string build(const event::BootstrapFailed& e, Line line) {
  return line.id("sid", e.sid)
      .id("client_id", e.client_id)
      .text("reason", bootstrap_result_text(e.reason))
      .finish();
}
std::string build(const event::InviteRotated& e, Line line) {
  return line.id("sid", e.sid).number("conn_id", e.conn_id).finish();
}
std::string build(const event::HostDisconnected& e, Line line) {
  return line.id("sid", e.sid).number("conn_id", e.conn_id).finish();
}
std::string build(const event::HostResumed& e, Line line) {
  return line.id("sid", e.sid).number("conn_id", e.conn_id).finish();
}
std::string build(const event::RoomClosedEvent& e, Line line) {
  return line.id("sid", e.sid)
      .text("reason", relay::wire_name(e.reason))
      .number("duration_ms", e.duration_ms)
      .traffic(e.traffic)
      .finish();
}
std::string build(const event::AttachmentAborted& e, Line line) {
  return line.id("sid", e.sid)
      .id("client_id", e.client_id)
      .id("transfer_id", e.transfer_id)
      .text("reason", relay::wire_name(e.reason))
      .number("bytes", e.bytes)
      .number("duration_ms", e.duration_ms)
      .finish();
}
std::string build(const event::AttachmentOffered& e, Line line) {
  return line.id("sid", e.sid)
      .id("client_id", e.client_id)
      .id("transfer_id", e.transfer_id)
      .number("bytes", e.bytes)
      .finish();
}
std::string build(const event::AttachmentCompleted& e, Line line) {
  return line.id("sid", e.sid)
      .id("client_id", e.client_id)
      .id("transfer_id", e.transfer_id)
      .number("bytes", e.bytes)
      .number("duration_ms", e.duration_ms)
      .finish();
}
std::string build(const event::RateLimitTriggered& e, Line line) {
  return line.number("conn_id", e.conn_id).text("scope", scope_text(e.scope)).finish();
}
std::string build(const event::BackpressureActionEvent& e, Line line) {
  return line.number("conn_id", e.conn_id)
      .text("action", action_text(e.action))
      .text("conn_role", role_text(e.conn_role))
      .finish();
}
std::string build(const event::ProtocolViolationDisconnect& e, Line line) {
  return line.number("conn_id", e.conn_id).text("code", relay::wire_name(e.code)).finish();
}

// Indexed by the variant's index, so the names must stand in the order of BrokerEvent's
// alternatives: index 2 is JoinRejected and "join_rejected". The assertion below compares only the
// counts; it does not notice two names that have changed places.
constexpr std::string_view kEventNames[] = {
    "host_room_opened",     "join_accepted",       "join_rejected",
    "bootstrap_completed",  "bootstrap_failed",    "invite_rotated",
    "host_disconnected",    "host_resumed",        "room_closed",
    "attachment_aborted",   "attachment_offered",  "attachment_completed",
    "rate_limit_triggered", "backpressure_action", "protocol_violation_disconnect"};
static_assert(std::size(kEventNames) == std::variant_size_v<BrokerEvent>);

std::uint64_t wall_clock_ms() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  // A clock set before 1970 gives a negative count, which the cast would turn into a huge
  // timestamp; it is logged as 0.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

void write_line(std::string_view line) {
  // Held for the whole loop, so that a line written in several pieces is not mixed with another
  // thread's.
  std::lock_guard lock(stderr_lock());
  std::size_t done = 0;
  while (done < line.size()) {
    // A write may accept only part of the line: if 50 of 120 bytes are taken, the next round
    // starts at offset 50 with 70 left.
    const auto n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    // A signal interrupted the call before anything was written, so the same piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    // On any other error the rest of the line is given up; the caller is not told.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string format_broker_event(const BrokerEvent& event, std::uint64_t timestamp_ms) {
  return std::visit([&](const auto& e) { return build(e, Line(timestamp_ms, kEventNames[event.index()])); },
                    event);
}

void write_broker_event(const BrokerEvent& event) {
  std::string line;
  try {
    line = format_broker_event(event, wall_clock_ms());
  } catch (...) {
    return;  // a line that cannot be built is dropped
  }
  // Added before the write so that the line and its end go out under the same lock.
  line.push_back('\n');
  write_line(line);
}

void log_aborted_transfer(BrokerCounters& counters, const AbortedTransfer& a) {
  counters.add_attachment_abort(a.reason);
  write_broker_event(event::AttachmentAborted{a.sid, a.client_id, a.transfer_id, a.reason, a.bytes,
                                              duration_ms(a.duration)});
}

void log_room_closed(BrokerCounters& counters, const ClosedRoom& room) {
  // A room closed by the loss of its host gets a host_disconnected line first, as a suspended host
  // does in log_departure.
  if (room.reason == CloseReason::HostDisconnected)
    write_broker_event(event::HostDisconnected{room.sid, room.host_conn_id});
  counters.add_room_close(room.reason);
  write_broker_event(event::RoomClosedEvent{room.sid, room.reason, duration_ms(room.duration), room.traffic});
  // The transfers cut off by the closing follow the room_closed line, each with its own count and
  // event.
  for (const auto& aborted : room.aborted) log_aborted_transfer(counters, aborted);
}

// A joiner's departure has no event of its own and shows up only through the transfer it aborted,
// if there was one. Outcomes other than the three named here log nothing.
void log_departure(BrokerCounters& counters, const DepartureOutcome& outcome) {
  if (const auto* left = std::get_if<JoinerLeft>(&outcome)) {
    if (left->aborted) log_aborted_transfer(counters, *left->aborted);
  } else if (const auto* suspended = std::get_if<HostSuspended>(&outcome)) {
    write_broker_event(event::HostDisconnected{suspended->sid, suspended->host_conn_id});
    for (const auto& aborted : suspended->aborted) log_aborted_transfer(counters, aborted);
  } else if (const auto* closed = std::get_if<RoomClosed>(&outcome)) {
    log_room_closed(counters, closed->room);
  }
}

void log_attachment_progress(BrokerCounters& counters, const std::vector<OfferedItem>& offered,
                             const std::vector<CompletedItem>& completed) {
  // Offers go first, so a transfer that is both offered and completed in one call appears in that
  // order.
  for (const auto& o : offered) {
    bump(counters.attachment_offer);
    write_broker_event(event::AttachmentOffered{o.sid, o.client_id, o.transfer_id, o.size});
  }
  for (const auto& c : completed) {
    bump(counters.attachment_completed);
    write_broker_event(
        event::AttachmentCompleted{c.sid, c.client_id, c.transfer_id, c.bytes, duration_ms(c.duration)});
  }
}

}  // namespace velbrin::broker
