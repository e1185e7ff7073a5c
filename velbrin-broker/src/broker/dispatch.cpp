/*
 * Routes a connection's message to its handler and turns the handler's result into what the
 * connection does next. Text is parsed and dispatched by message type; opens, joins, probes and
 * resumes must pass a version check and then the rate limits before room state is touched. The
 * handlers here do their state work inside with_state and log and reply once it has returned. A
 * rate refusal or a failed probe is answered and the connection kept, while a Violation ends it
 * through verdict_of. Binary payloads go to the relay and share only that last step.
 */
#include "broker/dispatch.h"

#include "broker/event_log.h"
#include "broker/relay.h"

namespace velbrin::broker {
namespace {

namespace control = relay::control;
using Code = ControlErrorCode;

void send_reply(BrokerShared& shared, std::uint64_t conn_id, relay::ControlWireV1 message) {
  send_control(shared, ControlDelivery{ControlAction::Send, std::move(message), conn_id});
}

// Returns Continue, so the refused connection stays open and may ask again. Only
// handle_join_message passes join_sid, so a refused probe is not counted as a rejected join. It
// sets log_join for LiveShare rooms only: a refused AgentBridge join is counted as rejected but
// leaves just the rate limit event in the log.
HandlerOutcome rate_refusal(BrokerShared& shared, std::uint64_t conn_id, RateScope scope,
                            const std::optional<ShareId>& join_sid = std::nullopt, bool log_join = false) {
  shared.counters.add_rate_limit_hit(scope);
  write_broker_event(event::RateLimitTriggered{conn_id, scope});
  if (join_sid) {
    shared.counters.add_join_reject(Code::RateLimited);
    if (log_join) write_broker_event(event::JoinRejected{*join_sid, conn_id, Code::RateLimited});
  }
  send_reply(shared, conn_id, error_message(Code::RateLimited));
  return HandlerOutcome::proceed();
}

// The token is taken before relay admission is asked, so an open turned down by admission has
// still used one. The inner block releases rate_mutex before that second question.
bool check_open_rate(BrokerShared& shared, const IpAddress& source) {
  bool allowed = false;
  {
    std::lock_guard lock(shared.rate_mutex);
    allowed = take_open_token(shared.rate_state, source, Clock::now());
  }
  return allowed && shared.relay_admission_allows();
}

bool check_join_rate(BrokerShared& shared, const IpAddress& source) {
  // Asked before any token is taken: a join refused here costs its source nothing, unlike an open
  // in check_open_rate.
  if (!shared.relay_admission_allows()) return false;
  const Instant now = Clock::now();
  std::lock_guard lock(shared.rate_mutex);
  return take_join_tokens(shared.rate_state, source, now);
}

HandlerOutcome handle_probe(BrokerShared& shared, std::uint64_t conn_id, const IpAddress& source,
                            const relay::JoinFields& fields) {
  if (!shared.relay_admission_allows()) return rate_refusal(shared, conn_id, RateScope::Join);
  // Held from taking the tokens to the possible refund, so no other check under rate_mutex sees
  // tokens as spent that are about to be given back. This also means rate_mutex is taken before
  // with_state is entered; code inside with_state must not wait for rate_mutex.
  std::unique_lock rate(shared.rate_mutex);
  if (!take_join_tokens(shared.rate_state, source, Clock::now())) {
    // The refusal counts, logs and sends, none of which needs the limiter, so the lock is given up
    // first.
    rate.unlock();
    return rate_refusal(shared, conn_id, RateScope::Join);
  }
  const auto result = with_state(shared, [&](BrokerState& state) {
    return probe_room(state, conn_id, fields.sid, fields.token.bytes());
  });
  // A successful probe is passed as no error, a failed one as its code; refunds_failed_join
  // decides from that whether the tokens go back. The refund works directly on rate_state because
  // this function already holds the mutex.
  if (refunds_failed_join(result ? std::nullopt : std::optional<Code>(result.error()))) {
    refund_failed_join(shared.rate_state, source, Clock::now());
  }
  rate.unlock();
  if (result) {
    control::ProbeOk ok;
    ok.sid = fields.sid;
    ok.can_join = *result;
    send_reply(shared, conn_id, std::move(ok));
  } else {
    // A failed probe is an ordinary answer, not a violation: the connection receives the code and
    // goes on.
    send_reply(shared, conn_id, error_message(result.error()));
  }
  return HandlerOutcome::proceed();
}

HandlerOutcome handle_resume(BrokerShared& shared, std::uint64_t conn_id, const IpAddress& source,
                             const relay::HostResumeFields& fields) {
  if (!check_open_rate(shared, source)) return rate_refusal(shared, conn_id, RateScope::HostOpen);
  auto result = with_state(shared, [&](BrokerState& state) {
    return resume_room(state, conn_id, fields.sid, fields.resume_token.bytes(), fields.last_terminal_seq,
                       Clock::now());
  });
  // Unlike the rate refusal above, a resume that the room state turns down ends the connection.
  if (!result) return HandlerOutcome::violation(result.error());
  // Present when the resume pushed out an earlier host connection. Its disconnect and aborted
  // transfers are logged before HostResumed, so the log reads in the order old host gone,
  // transfers aborted, new host in place.
  if (result->displacement) {
    const Displacement& d = *result->displacement;
    write_broker_event(event::HostDisconnected{fields.sid, d.old_host_conn_id});
    for (const auto& aborted : d.aborted) log_aborted_transfer(shared.counters, aborted);
    send_control_batch(shared, displacement_deliveries(fields.sid, d.old_host_conn_id, d.removed_joiners));
  }
  bump(shared.counters.host_resume);
  write_broker_event(event::HostResumed{fields.sid, conn_id});
  control::HostResumeOk ok;
  ok.sid = fields.sid;
  ok.attachment_credit_chunks = shared.config.attachment_credit_chunks;
  send_reply(shared, conn_id, std::move(ok));
  return HandlerOutcome::authenticated();
}

HandlerOutcome handle_rotate(BrokerShared& shared, std::uint64_t conn_id, const ShareId& sid) {
  // Generated before the state is touched, so a failure here leaves the current invite as it was.
  auto token = relay::generate_share_token();  // wiped when the handler returns
  if (!token) return HandlerOutcome::violation(Code::InternalError);
  auto refusal = with_state(shared, [&](BrokerState& state) {
    // The room state is handed only the SHA-256 digest; the token itself goes out in the reply to
    // the host.
    return rotate_invite(state, conn_id, sid, sha256_digest(token->bytes()), Clock::now());
  });
  // The sense is the reverse of the other handlers' results: a value here is the reason for
  // refusal, and an empty optional means the invite was rotated.
  if (refusal) return HandlerOutcome::violation(*refusal);
  bump(shared.counters.invite_rotate);
  write_broker_event(event::InviteRotated{sid, conn_id});
  control::HostRotateInviteOk ok;
  ok.sid = sid;
  ok.token = *token;
  send_reply(shared, conn_id, std::move(ok));
  return HandlerOutcome::proceed();
}

HandlerOutcome handle_host_close(BrokerShared& shared, std::uint64_t conn_id, const ShareId& sid) {
  // Held until the closure has been published, so nothing else that takes relay_gate can run
  // between the room's closing and the notices about it. The gate is taken before with_state; keep
  // that order.
  std::lock_guard gate(shared.relay_gate);
  auto closed = with_state(shared, [&](BrokerState& state) {
    return close_host_room(state, conn_id, sid, CloseReason::HostStopped, Clock::now());
  });
  if (!closed) return HandlerOutcome::violation(closed.error());
  publish_room_closed(shared, *closed);
  return HandlerOutcome::proceed();
}

HandlerOutcome handle_join_message(BrokerShared& shared, std::uint64_t conn_id, const IpAddress& source,
                                   const relay::JoinFields& fields, RoomKind kind) {
  // Counted before the rate check, so attempts include the joins that are then refused.
  bump(shared.counters.join_attempt);
  if (!check_join_rate(shared, source)) {
    return rate_refusal(shared, conn_id, RateScope::Join, fields.sid, kind == RoomKind::LiveShare);
  }
  return handle_join(shared, conn_id, fields.sid, fields.token, source, kind);
}

HandlerOutcome handle_open_message(BrokerShared& shared, std::uint64_t conn_id, const IpAddress& source,
                                   bool allow_input, RoomKind kind) {
  if (!check_open_rate(shared, source)) return rate_refusal(shared, conn_id, RateScope::HostOpen);
  return handle_open(shared, conn_id, allow_input, kind);
}

// Equality rather than a minimum: a newer peer is refused just as an older one is.
bool version_ok(std::uint16_t version) { return version == relay::kShareProtocolVersion; }

DispatchResult verdict_of(BrokerShared& shared, std::uint64_t conn_id, HandlerOutcome outcome) {
  switch (outcome.kind) {
    case HandlerOutcomeKind::Continue:
      return {DispatchVerdict::Keep, std::nullopt};
    case HandlerOutcomeKind::Authenticated:
      return {DispatchVerdict::Authenticated, std::nullopt};
    case HandlerOutcomeKind::Violation:
      // While the broker stops, rooms close before their connections hear so: a message that
      // finds its room gone meanwhile is no fault of the sender's, whose Close is on its way.
      if (shared.shutting_down.load()) return {DispatchVerdict::Keep, std::nullopt};
      // Reached only when the broker is not stopping, so violations caused by the shutdown itself
      // are not recorded.
      record_protocol_error(shared, conn_id, outcome.code);
      return {DispatchVerdict::End, outcome.code};
  }
  // Each enumerator returns above; this covers a kind outside the enumeration and ends the
  // connection.
  return {DispatchVerdict::End, Code::InternalError};
}

}  // namespace

void refresh_connection(BrokerShared& shared, std::uint64_t conn_id) {
  with_state(shared, [&](BrokerState& state) {
    touch_connection(state, conn_id, Clock::now());
    // A placeholder result for with_state, ignored here.
    return 0;
  });
}

HandlerOutcome handle_control_message(BrokerShared& shared, std::uint64_t conn_id, const IpAddress& source,
                                      relay::ControlWireV1 message) {
  // The branch is chosen at compile time for each message type. Only messages that open, join,
  // probe or resume carry a version check; rotate, close, Ping and Pong go straight to their work.
  return std::visit(
      [&](auto& m) -> HandlerOutcome {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, control::HostOpen>) {
          if (!version_ok(m.protocol_version)) return HandlerOutcome::violation(Code::ProtocolMismatch);
          return handle_open_message(shared, conn_id, source, m.allow_input, RoomKind::LiveShare);
        } else if constexpr (std::is_same_v<T, control::BridgeOpen>) {
          if (!version_ok(m.protocol_version)) return HandlerOutcome::violation(Code::ProtocolMismatch);
          // A bridge room has no input choice in its message; it is opened with allow_input fixed
          // to false.
          return handle_open_message(shared, conn_id, source, false, RoomKind::AgentBridge);
        } else if constexpr (std::is_same_v<T, control::Join>) {
          if (!version_ok(m.protocol_version)) return HandlerOutcome::violation(Code::ProtocolMismatch);
          return handle_join_message(shared, conn_id, source, m, RoomKind::LiveShare);
        } else if constexpr (std::is_same_v<T, control::BridgeJoin>) {
          if (!version_ok(m.protocol_version)) return HandlerOutcome::violation(Code::ProtocolMismatch);
          return handle_join_message(shared, conn_id, source, m, RoomKind::AgentBridge);
        } else if constexpr (std::is_same_v<T, control::Probe>) {
          if (!version_ok(m.protocol_version)) return HandlerOutcome::violation(Code::ProtocolMismatch);
          return handle_probe(shared, conn_id, source, m);
        } else if constexpr (std::is_same_v<T, control::HostResume>) {
          if (!version_ok(m.protocol_version)) return HandlerOutcome::violation(Code::ProtocolMismatch);
          return handle_resume(shared, conn_id, source, m);
        } else if constexpr (std::is_same_v<T, control::HostRotateInvite>) {
          return handle_rotate(shared, conn_id, m.sid);
        } else if constexpr (std::is_same_v<T, control::HostClose>) {
          return handle_host_close(shared, conn_id, m.sid);
        } else if constexpr (std::is_same_v<T, control::Ping>) {
          refresh_connection(shared, conn_id);
          send_reply(shared, conn_id, control::Pong{});
          return HandlerOutcome::proceed();
        } else if constexpr (std::is_same_v<T, control::Pong>) {
          // Refreshes the connection as a Ping does but sends nothing, since a Pong is itself an
          // answer.
          refresh_connection(shared, conn_id);
          return HandlerOutcome::proceed();
        } else {
          // Well-formed messages that a connection may not send end up here, for example ProbeOk
          // or HostResumeOk, which the broker sends itself. They are a violation of role, whereas
          // text that does not parse is InvalidMessage.
          return HandlerOutcome::violation(Code::InvalidRole);
        }
      },
      message);
}

DispatchResult dispatch_text(BrokerShared& shared, std::uint64_t conn_id, const IpAddress& source,
                             std::string_view text) {
  auto message = relay::parse_control_message(text);
  // Unparsable text takes the same way through verdict_of as a handler's violation, so it too is
  // recorded, or overlooked while the broker stops.
  if (!message) return verdict_of(shared, conn_id, HandlerOutcome::violation(Code::InvalidMessage));
  return verdict_of(shared, conn_id, handle_control_message(shared, conn_id, source, std::move(*message)));
}

DispatchResult dispatch_binary(BrokerShared& shared, std::uint64_t conn_id, std::vector<std::uint8_t> payload,
                               WakeBatch& wakes) {
  // The payload is moved into the relay and is not usable here afterwards. A Violation from the
  // relay ends the connection just as one from a control handler does.
  return verdict_of(shared, conn_id, relay_sealed_frame(shared, conn_id, std::move(payload), wakes));
}

}  // namespace velbrin::broker
