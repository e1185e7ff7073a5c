// Attachment and file transfers, tracked from the route metadata alone so that a transfer never
// runs past its size, its credit window or its time.

#include "broker/relay_plan.h"

namespace velbrin::broker {
namespace {

using K = relay::SealedPayloadKind;
using Code = ControlErrorCode;
using Reason = AttachmentAbortReason;
namespace route = relay::route;

// Also the exact length required of each chunk except the last, which may be shorter.
constexpr std::uint64_t kChunkBytes = 65536;
constexpr std::uint64_t kTransferHardLimit = 20971520;

// Rounds up: 0 bytes give 0 chunks, 65536 give 1, 65537 give 2 and 150000 give 3. Adding the
// remainder's chunk after the division avoids the overflow that size + 65535 could have. The
// result saturates because chunk indexes are 32 bits wide.
std::uint32_t total_chunks(std::uint64_t size) {
  const std::uint64_t chunks = size / kChunkBytes + (size % kChunkBytes != 0 ? 1 : 0);
  return chunks > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(chunks);
}

struct TransferIds {
  ShareId client_id;
  ShareId transfer_id;
};

// Works on any metadata alternative: the requires checks compile the copy only where the field
// exists, and an id the frame lacks stays at its default.
TransferIds ids_of(const relay::RouteMetadata& metadata) {
  TransferIds ids;
  std::visit(
      [&](const auto& m) {
        if constexpr (requires { m.client_id; }) ids.client_id = m.client_id;
        if constexpr (requires { m.transfer_id; }) ids.transfer_id = m.transfer_id;
      },
      metadata);
  return ids;
}

// A transfer copy: on_full "abort_attachment" with the codes of its target's side.
Delivery transfer_copy(const RelayContext& ctx, const Joiner& joiner, const TransferIds& ids, bool to_host) {
  Delivery d = to_host ? copy_to_host(ctx, OnFull::AbortAttachment) : copy_to_joiner(ctx, joiner.conn_id);
  // Set for both directions, since copy_to_joiner is not given a policy here.
  d.on_full = OnFull::AbortAttachment;
  d.full_code = to_host ? Code::HostCongested : Code::SlowConsumer;
  d.full_reason = to_host ? Reason::HostUnavailable : Reason::ReceiverUnavailable;
  d.client_id = ids.client_id;
  d.transfer_id = ids.transfer_id;
  d.origin = ctx.conn_id;
  // Only chunks are moved to the transfer lane; offers, credits and finishes keep the lane their
  // copy came with.
  if (ctx.route.kind == K::TransferChunk) d.lane = Lane::Transfer;
  return d;
}

// Ends the joiner's transfer and tells the recipient why; the offending frame is not forwarded.
// The take is given no code and recipient 0 because the reply is queued here, and it is queued
// even when there was nothing to take.
void abort_with_error(const RelayContext& ctx, RelayPlan& plan, const ShareId& client_id, bool match,
                      const ShareId& transfer_id, Reason reason, std::uint64_t recipient, Code code) {
  if (auto taken =
          take_joiner_transfer(ctx.room, client_id, match, transfer_id, reason, std::nullopt, 0, ctx.now)) {
    plan.aborted.push_back(std::move(*taken));
  }
  plan.replies.emplace_back(recipient, code);
}

// Starts a transfer for an active joiner. A joiner has one slot for both kinds, so a second
// request gets AttachmentInFlight and leaves the running transfer untouched.
RelayDecision offer_or_fetch(const RelayContext& ctx, const ShareId& sender_client) {
  auto it = ctx.room.joiners.find(sender_client);
  if (it == ctx.room.joiners.end() || !it->second.is_active()) return reject(Code::InvalidRole);
  Joiner& joiner = it->second;
  RelayPlan plan;
  if (joiner.transfer) {
    plan.replies.emplace_back(joiner.conn_id, Code::AttachmentInFlight);
    return plan;
  }
  Transfer transfer;
  transfer.started_at = ctx.now;
  transfer.last_activity = ctx.now;
  TransferIds ids{sender_client, {}};
  if (const auto* offer = std::get_if<route::AttachmentOffer>(&ctx.route.metadata)) {
    // Checked before anything is stored, so a refused offer leaves the slot free. A size equal to
    // the limit passes.
    if (offer->size > ctx.room.attachment_max_bytes) {
      plan.replies.emplace_back(joiner.conn_id, Code::AttachmentTooLarge);
      return plan;
    }
    transfer.size = offer->size;
    transfer.transfer_id = offer->transfer_id;
    transfer.phase = TransferPhase::Offered;
    plan.offered.push_back({ctx.room.sid, sender_client, offer->transfer_id, offer->size});
  } else {
    transfer.transfer_id = std::get<route::FileFetchRequest>(ctx.route.metadata).transfer_id;
    transfer.from_host = true;
    // Must be set explicitly, as Transfer defaults to Offered, which would let credit be accepted
    // before the host has stated a size.
    transfer.phase = TransferPhase::AwaitingOffer;
  }
  ids.transfer_id = transfer.transfer_id;
  joiner.transfer = transfer;
  joiner.last_activity = ctx.now;
  plan.deliveries.push_back(transfer_copy(ctx, joiner, ids, true));
  return plan;
}

// Matches the host's answer to a waiting fetch by id, direction and phase. A late, repeated or
// foreign answer only earns the host an error; the joiner's current transfer is kept.
RelayDecision answer_file_fetch(const RelayContext& ctx) {
  const auto& offer = std::get<route::FileFetchOffer>(ctx.route.metadata);
  RelayPlan plan;
  auto it = ctx.room.joiners.find(offer.client_id);
  if (it == ctx.room.joiners.end() || !it->second.transfer ||
      it->second.transfer->transfer_id != offer.transfer_id || !it->second.transfer->from_host ||
      it->second.transfer->phase != TransferPhase::AwaitingOffer) {
    plan.replies.emplace_back(ctx.room.host_conn_id, Code::AttachmentProtocolError);
    return plan;
  }
  Joiner& joiner = it->second;
  const TransferIds ids{offer.client_id, offer.transfer_id};
  if (offer.size && *offer.size > ctx.room.attachment_max_bytes) {
    abort_with_error(ctx, plan, offer.client_id, true, offer.transfer_id, Reason::TooLarge,
                     ctx.room.host_conn_id, Code::AttachmentTooLarge);
    return plan;
  }
  joiner.last_activity = ctx.now;
  // An offer without a size ends the fetch: the slot is freed, the joiner still gets the frame,
  // and nothing is listed as offered. The plain copy is used because no transfer is left to abort.
  if (!offer.size) {
    joiner.transfer.reset();
    plan.deliveries.push_back(copy_to_joiner(ctx, joiner.conn_id));
    return plan;
  }
  // started_at is left alone, so the duration reported on completion includes the wait for this
  // answer.
  joiner.transfer->size = *offer.size;
  joiner.transfer->phase = TransferPhase::Offered;
  joiner.transfer->last_activity = ctx.now;
  plan.deliveries.push_back(transfer_copy(ctx, joiner, ids, false));
  plan.offered.push_back({ctx.room.sid, offer.client_id, offer.transfer_id, *offer.size});
  return plan;
}

// Moves the window on the receiver's word. The acknowledged count is cumulative and the credit is
// counted from it: for 150000 bytes, (0, 2) lets chunks 0 and 1 pass, (2, 1) lets chunk 2 pass,
// and (3, 0) acknowledges them all, which the finish needs.
RelayDecision relay_credit(const RelayContext& ctx, bool from_host_side) {
  const auto& credit = std::get<route::TransferCredit>(ctx.route.metadata);
  const TransferIds ids{credit.client_id, credit.transfer_id};
  RelayPlan plan;
  auto it = ctx.room.joiners.find(credit.client_id);
  if (it == ctx.room.joiners.end()) {
    plan.replies.emplace_back(ctx.room.host_conn_id, Code::AttachmentProtocolError);
    return plan;
  }
  Joiner& joiner = it->second;
  const std::uint64_t sender = ctx.conn_id;
  if (!joiner.transfer) {
    plan.replies.emplace_back(sender, Code::AttachmentProtocolError);
    return plan;
  }
  Transfer& t = *joiner.transfer;
  // The receiver grants credit: the joiner for a fetch, the host for an attachment.
  if (t.transfer_id != credit.transfer_id || t.from_host == from_host_side) {
    abort_with_error(ctx, plan, credit.client_id, false, {}, Reason::InvalidMetadata, sender,
                     Code::AttachmentProtocolError);
    return plan;
  }
  const std::uint32_t f = credit.acknowledged_chunks;
  const std::uint32_t c = credit.credit_chunks;
  // Acknowledgements may repeat but not go backwards, and may not cover chunks that have not been
  // relayed yet.
  if ((t.phase != TransferPhase::Offered && t.phase != TransferPhase::Flowing) || f < t.window_start ||
      f > t.next_chunk) {
    abort_with_error(ctx, plan, credit.client_id, false, {}, Reason::InvalidMetadata, sender,
                     Code::AttachmentProtocolError);
    return plan;
  }
  // Added in 64 bits so that it cannot wrap: 4294967295 + 1 stays above UINT32_MAX and is refused
  // below.
  const std::uint64_t end = std::uint64_t{f} + c;
  // A first credit of 0 would open no window, so it is refused unless the transfer is empty; an
  // empty one needs it to reach Flowing.
  if (end > UINT32_MAX || c > ctx.room.attachment_credit_chunks || end > total_chunks(t.size) ||
      (t.phase == TransferPhase::Offered && c == 0 && t.size != 0)) {
    abort_with_error(ctx, plan, credit.client_id, false, {}, Reason::WindowExceeded, sender,
                     Code::AttachmentWindowExceeded);
    return plan;
  }
  t.phase = TransferPhase::Flowing;
  t.window_start = f;
  t.window_end = static_cast<std::uint32_t>(end);
  t.last_activity = ctx.now;
  joiner.last_activity = ctx.now;
  if (from_host_side) {
    plan.deliveries.push_back(copy_to_joiner(ctx, joiner.conn_id));
  } else {
    plan.deliveries.push_back(transfer_copy(ctx, joiner, ids, true));
  }
  return plan;
}

// Handles the data sender's frames, from the joiner for an attachment and from the host for a
// fetch. The checks come before any counter changes, so a refused frame is never counted.
RelayDecision relay_chunk_or_finish(const RelayContext& ctx, bool from_host_side) {
  const TransferIds ids = ids_of(ctx.route.metadata);
  auto it = ctx.room.joiners.find(ids.client_id);
  if (it == ctx.room.joiners.end() || !it->second.is_active()) return reject(Code::InvalidRole);
  Joiner& joiner = it->second;
  const std::uint64_t recipient = joiner.conn_id;
  RelayPlan plan;
  if (!joiner.transfer) {
    plan.replies.emplace_back(recipient, Code::AttachmentProtocolError);
    return plan;
  }
  Transfer& t = *joiner.transfer;
  const bool sender_fits =
      t.transfer_id == ids.transfer_id && t.from_host == from_host_side && t.phase == TransferPhase::Flowing;
  if (const auto* chunk = std::get_if<route::TransferChunk>(&ctx.route.metadata)) {
    // Chunks must arrive strictly in order; a gap or a duplicate ends the transfer.
    if (!sender_fits || chunk->chunk_index != t.next_chunk) {
      abort_with_error(ctx, plan, ids.client_id, false, {}, Reason::InvalidChunk, recipient,
                       Code::AttachmentProtocolError);
      return plan;
    }
    if (chunk->chunk_index >= t.window_end) {
      abort_with_error(ctx, plan, ids.client_id, false, {}, Reason::WindowExceeded, recipient,
                       Code::AttachmentWindowExceeded);
      return plan;
    }
    // Fixes the length of each chunk: 150000 bytes must come as 65536, 65536 and 18928. Testing
    // bytes >= size first keeps the subtraction from wrapping and refuses any chunk of an empty
    // transfer.
    if (t.bytes >= t.size || chunk->byte_len != std::min(t.size - t.bytes, kChunkBytes)) {
      abort_with_error(ctx, plan, ids.client_id, false, {}, Reason::InvalidChunk, recipient,
                       Code::AttachmentProtocolError);
      return plan;
    }
    // The hard limit applies even where the room's own limit is higher.
    if (t.bytes + chunk->byte_len > t.size || t.bytes + chunk->byte_len > kTransferHardLimit) {
      abort_with_error(ctx, plan, ids.client_id, false, {}, Reason::TooLarge, recipient,
                       Code::AttachmentTooLarge);
      return plan;
    }
    t.bytes += chunk->byte_len;
    // Cannot overflow, as the index was just found to be below window_end, a 32-bit value.
    t.next_chunk = chunk->chunk_index + 1;
  } else {
    const std::uint32_t chunks = total_chunks(t.size);
    // Sending everything is not enough: the receiver must have acknowledged the last chunk too,
    // which is what window_start == chunks tests. An empty transfer passes with zeros once it has
    // had its credit.
    if (!sender_fits || t.bytes != t.size || t.next_chunk != chunks || t.window_start != chunks) {
      abort_with_error(ctx, plan, ids.client_id, false, {}, Reason::InvalidMetadata, recipient,
                       Code::AttachmentProtocolError);
      return plan;
    }
    // The transfer stays in the slot until the receiver's result arrives, so the joiner cannot
    // start another one yet.
    t.phase = TransferPhase::Finished;
  }
  t.last_activity = ctx.now;
  joiner.last_activity = ctx.now;
  plan.deliveries.push_back(transfer_copy(ctx, joiner, ids, !from_host_side));
  return plan;
}

// Closes a transfer on the receiver's result, accepted only after the finish. A result from the
// sending side or for another id aborts the transfer instead.
RelayDecision relay_result(const RelayContext& ctx, bool from_host_side) {
  const TransferIds ids = ids_of(ctx.route.metadata);
  RelayPlan plan;
  auto it = ctx.room.joiners.find(ids.client_id);
  if (it == ctx.room.joiners.end()) {
    plan.replies.emplace_back(ctx.room.host_conn_id, Code::AttachmentProtocolError);
    return plan;
  }
  Joiner& joiner = it->second;
  if (!joiner.transfer) {
    plan.replies.emplace_back(ctx.conn_id, Code::AttachmentProtocolError);
    return plan;
  }
  // A copy, because the reset below destroys the original while its id, size and start time are
  // still needed.
  const Transfer t = *joiner.transfer;
  if (t.transfer_id != ids.transfer_id || t.from_host == from_host_side ||
      t.phase != TransferPhase::Finished) {
    abort_with_error(ctx, plan, ids.client_id, false, {}, Reason::InvalidMetadata, ctx.conn_id,
                     Code::AttachmentProtocolError);
    return plan;
  }
  joiner.transfer.reset();
  joiner.last_activity = ctx.now;
  plan.completed.push_back(
      {ctx.room.sid, ids.client_id, t.transfer_id, t.size, elapsed_since(t.started_at, ctx.now)});
  if (from_host_side) {
    plan.deliveries.push_back(copy_to_joiner(ctx, joiner.conn_id));
  } else {
    // The transfer is already gone, so a full host queue is handled by RejectSource rather than by
    // aborting an attachment.
    Delivery copy = copy_to_host(ctx, OnFull::RejectSource);
    copy.origin = joiner.conn_id;
    plan.deliveries.push_back(std::move(copy));
  }
  return plan;
}

}  // namespace

RelayDecision relay_transfer_frame(const RelayContext& ctx, const std::optional<ShareId>& sender_client) {
  // No sender client means that the frame came from the host.
  const bool from_host_side = !sender_client.has_value();
  switch (ctx.route.kind) {
    case K::AttachmentOffer:
    case K::FileFetchRequest:
      return offer_or_fetch(ctx, *sender_client);
    case K::FileFetchOffer:
      return answer_file_fetch(ctx);
    case K::TransferCredit:
      return relay_credit(ctx, from_host_side);
    case K::TransferChunk:
    case K::TransferFinish:
      return relay_chunk_or_finish(ctx, from_host_side);
    case K::TransferResult:
      return relay_result(ctx, from_host_side);
    default:
      return reject(Code::InvalidMessage);
  }
}

}  // namespace velbrin::broker
