// Joiner bootstrap: host terminal frames are held for a joiner that is loading its snapshot and
// released, newer than the snapshot, when the joiner acknowledges it.

#include "broker/relay_plan.h"

namespace velbrin::broker {
namespace {

using K = relay::SealedPayloadKind;
using Code = ControlErrorCode;

std::uint64_t terminal_seq_of(const relay::RouteMetadata& metadata) {
  if (const auto* m = std::get_if<relay::route::TerminalOutput>(&metadata)) return m->terminal_seq;
  if (const auto* m = std::get_if<relay::route::TerminalResize>(&metadata)) return m->terminal_seq;
  return 0;
}

void fail_snapshot(RelayPlan& plan, Joiner& joiner, std::uint64_t host_conn_id) {
  joiner.bootstrap = Failed{};
  plan.disconnects.emplace_back(joiner.conn_id, Code::SnapshotInvalid);
  plan.replies.emplace_back(host_conn_id, Code::SnapshotInvalid);
}

// Applies one snapshot frame to a Buffering joiner; false when it breaks the snapshot's rules.
bool apply_snapshot_frame(Joiner& joiner, const relay::RouteMetadata& metadata) {
  const auto& buffering = std::get<Buffering>(joiner.bootstrap);
  if (const auto* header = std::get_if<relay::route::SnapshotHeader>(&metadata)) {
    if (joiner.snapshot_phase != SnapshotPhase::None || header->terminal_seq < buffering.first_seq ||
        header->terminal_seq > buffering.last_seq) {
      return false;
    }
    joiner.snapshot_id = header->snapshot_id;
    joiner.snapshot_seq = header->terminal_seq;
    joiner.snapshot_size = header->compressed_len;
    joiner.snapshot_received = 0;
    joiner.snapshot_next_chunk = 0;
    joiner.snapshot_phase = SnapshotPhase::Receiving;
    return true;
  }
  if (const auto* chunk = std::get_if<relay::route::SnapshotChunk>(&metadata)) {
    if (joiner.snapshot_phase != SnapshotPhase::Receiving || chunk->snapshot_id != joiner.snapshot_id ||
        chunk->chunk_index != joiner.snapshot_next_chunk ||
        chunk->byte_len > joiner.snapshot_size - joiner.snapshot_received) {
      return false;
    }
    joiner.snapshot_received += chunk->byte_len;
    if (chunk->chunk_index == UINT32_MAX) return false;
    joiner.snapshot_next_chunk = chunk->chunk_index + 1;
    return true;
  }
  const auto& complete = std::get<relay::route::SnapshotComplete>(metadata);
  if (joiner.snapshot_phase != SnapshotPhase::Receiving || complete.snapshot_id != joiner.snapshot_id ||
      complete.chunk_count != joiner.snapshot_next_chunk ||
      joiner.snapshot_received != joiner.snapshot_size) {
    return false;
  }
  joiner.snapshot_phase = SnapshotPhase::Complete;
  return true;
}

ShareId snapshot_client(const relay::RouteMetadata& metadata) {
  ShareId client_id;
  std::visit(
      [&](const auto& m) {
        if constexpr (requires { m.client_id; }) client_id = m.client_id;
      },
      metadata);
  return client_id;
}

}  // namespace

RelayDecision relay_terminal_frame(const RelayContext& ctx) {
  Room& room = ctx.room;
  const std::uint64_t seq = terminal_seq_of(ctx.route.metadata);
  if (room.last_terminal_seq == kU64Max || seq != room.last_terminal_seq + 1)
    return reject(Code::InvalidSequence);
  // Caught-up joiners always agree with the room; check them all before changing any joiner.
  for (const auto& [client_id, joiner] : room.joiners) {
    const std::uint64_t* last = nullptr;
    if (const auto* c = std::get_if<CaughtUp>(&joiner.bootstrap)) last = &c->last_seq;
    if (const auto* a = std::get_if<Active>(&joiner.bootstrap)) last = &a->last_seq;
    if (last != nullptr && *last != seq - 1) return reject(Code::InternalError);
  }
  const std::uint64_t length = ctx.frame->bytes.size();
  RelayPlan plan;
  for (auto& [client_id, joiner] : room.joiners) {
    if (auto* c = std::get_if<CaughtUp>(&joiner.bootstrap)) {
      c->last_seq = seq;
      plan.deliveries.push_back(copy_to_joiner(ctx, joiner.conn_id));
    } else if (auto* a = std::get_if<Active>(&joiner.bootstrap)) {
      a->last_seq = seq;
      plan.deliveries.push_back(copy_to_joiner(ctx, joiner.conn_id));
    } else if (auto* b = std::get_if<Buffering>(&joiner.bootstrap)) {
      const bool fits = b->last_seq != kU64Max && seq == b->last_seq + 1 && b->held.size() < b->max_frames &&
                        length <= b->max_bytes && b->held_bytes <= b->max_bytes - length;
      if (fits) {
        b->held.push_back(HeldFrame{ctx.frame, length, seq});
        b->last_seq = seq;
        b->held_bytes += length;
      } else {
        joiner.bootstrap = Failed{};
        plan.disconnects.emplace_back(joiner.conn_id, Code::BootstrapOverflow);
      }
    } else {
      plan.disconnects.emplace_back(joiner.conn_id, Code::BootstrapOverflow);
    }
  }
  room.last_terminal_seq = seq;
  return plan;
}

RelayDecision relay_snapshot_frame(const RelayContext& ctx) {
  RelayPlan plan;
  auto it = ctx.room.joiners.find(snapshot_client(ctx.route.metadata));
  if (it == ctx.room.joiners.end()) {
    plan.replies.emplace_back(ctx.room.host_conn_id, Code::UnknownRoom);
    return plan;
  }
  Joiner& joiner = it->second;
  if (!std::holds_alternative<Buffering>(joiner.bootstrap)) {
    plan.replies.emplace_back(ctx.room.host_conn_id, Code::SnapshotInvalid);
    return plan;
  }
  if (!apply_snapshot_frame(joiner, ctx.route.metadata)) {
    fail_snapshot(plan, joiner, ctx.room.host_conn_id);
    return plan;
  }
  plan.deliveries.push_back(copy_to_joiner(ctx, joiner.conn_id));
  return plan;
}

RelayDecision accept_snapshot_ack(const RelayContext& ctx, const ShareId& sender_client) {
  auto it = ctx.room.joiners.find(sender_client);
  if (it == ctx.room.joiners.end()) return reject(Code::InvalidRole);
  Joiner& joiner = it->second;
  const auto& ack = std::get<relay::route::SnapshotAck>(ctx.route.metadata);
  auto* buffering = std::get_if<Buffering>(&joiner.bootstrap);
  if (buffering == nullptr || joiner.snapshot_phase != SnapshotPhase::Complete ||
      ack.snapshot_id != joiner.snapshot_id || ack.terminal_seq != joiner.snapshot_seq) {
    return reject(Code::SnapshotInvalid);
  }
  Buffering held = std::move(*buffering);
  joiner.bootstrap = Failed{};
  if (ack.terminal_seq < held.first_seq || ack.terminal_seq > held.last_seq)
    return reject(Code::SnapshotInvalid);
  RelayPlan plan;
  Delivery to_host = copy_to_host(ctx, OnFull::CloseRoom);
  plan.deliveries.push_back(std::move(to_host));
  for (auto& frame : held.held) {
    if (frame.terminal_seq <= ack.terminal_seq) continue;
    Delivery copy = copy_to_joiner(ctx, joiner.conn_id);
    copy.frame = std::move(frame.frame);
    plan.deliveries.push_back(std::move(copy));
  }
  Delivery marker;
  marker.marker = true;
  marker.target = joiner.conn_id;
  marker.sid = ctx.room.sid;
  marker.client_id = sender_client;
  plan.deliveries.push_back(std::move(marker));
  joiner.bootstrap = CaughtUp{held.last_seq};
  joiner.last_activity = ctx.now;
  return plan;
}

}  // namespace velbrin::broker
