/*
 * Holds the rules of a chunked file transfer for both directions, without doing any network work
 * itself. A sender checks each credit with accept_credit, passes the resulting end index to
 * send_granted_chunks, and sends the finish message once everything is acknowledged. A receiver
 * collects chunks with accept_chunk, sizes its next grant with credit_window and judges the whole
 * file in finish_failure. Progress lives in the transfer object passed in, whose next field counts
 * the chunks handled so far.
 */
#include "share_engine/transfer_flow.h"

#include <algorithm>
#include <limits>

#include "relay/snapshot_codec.h"

namespace velbrin::share_engine {

namespace route = relay::route;
namespace payload = relay::payload;

// The transfer_route overloads copy only what routing needs from a payload: ids, sizes and chunk
// counters, never file data or the digest. Offers and fetch requests carry no client id, hence the
// unnamed parameter.
relay::RouteMetadata transfer_route(const payload::AttachmentOffer& p, const relay::ShareId&) {
  return route::AttachmentOffer{p.transfer_id, p.size};
}
relay::RouteMetadata transfer_route(const payload::TransferChunk& p, const relay::ShareId& client) {
  return route::TransferChunk{p.transfer_id, client, p.chunk_index,
                              static_cast<std::uint32_t>(p.data.size())};
}
relay::RouteMetadata transfer_route(const payload::TransferFinish& p, const relay::ShareId& client) {
  return route::TransferFinish{p.transfer_id, client};
}
relay::RouteMetadata transfer_route(const payload::TransferCredit& p, const relay::ShareId& client) {
  return route::TransferCredit{p.transfer_id, client, p.acknowledged_chunks, p.credit_chunks};
}
relay::RouteMetadata transfer_route(const payload::TransferResult& p, const relay::ShareId& client) {
  return route::TransferResult{p.transfer_id, client};
}
relay::RouteMetadata transfer_route(const payload::FileFetchRequest& p, const relay::ShareId&) {
  return route::FileFetchRequest{p.transfer_id};
}
relay::RouteMetadata transfer_route(const payload::FileFetchOffer& p, const relay::ShareId& client) {
  const auto* offer = std::get_if<relay::FileOffer>(&p.answer);
  // A size exists only when the host's answer offers a file; any other answer is routed without
  // one.
  return route::FileFetchOffer{p.transfer_id, client, offer ? std::optional(offer->size) : std::nullopt};
}

bool is_attachment_refusal(relay::ControlErrorCode code) {
  using relay::ControlErrorCode;
  return code == ControlErrorCode::AttachmentInFlight || code == ControlErrorCode::AttachmentTooLarge ||
         code == ControlErrorCode::AttachmentProtocolError ||
         code == ControlErrorCode::AttachmentWindowExceeded;
}

expected<std::uint32_t, std::string> attachment_chunk_count(std::uint64_t size) {
  // Rounds up through the remainder, since adding to size first could overflow near the 64-bit
  // limit. Size 0 gives 0 chunks.
  const std::uint64_t chunks = size / kTransferChunkBytes + (size % kTransferChunkBytes != 0 ? 1 : 0);
  if (chunks > std::numeric_limits<std::uint32_t>::max())
    return fail(std::string("attachment has too many chunks"));
  return static_cast<std::uint32_t>(chunks);
}

std::uint64_t OutgoingTransfer::sent_bytes() const {
  // The last chunk may be short, so the product is capped at the file size. Widening next first
  // keeps the multiplication in 64 bits.
  return std::min<std::uint64_t>(size(), std::uint64_t{next} * kTransferChunkBytes);
}

// Returns the index just past the last chunk that may be sent. With 10 chunks, next 4 and a credit
// acknowledging 3 with 4 more, the result is 7, so chunks 4 to 6 may go. A refused credit leaves
// the transfer unchanged.
expected<std::uint32_t, std::string> accept_credit(OutgoingTransfer& transfer,
                                                   const relay::payload::TransferCredit& credit,
                                                   std::uint32_t window_limit, const CreditTexts& texts) {
  if (credit.transfer_id != transfer.transfer_id || transfer.finish_sent ||
      credit.acknowledged_chunks < transfer.acknowledged || credit.acknowledged_chunks > transfer.next ||
      credit.credit_chunks > std::min(window_limit, kMaxTransferWindow))
    return fail(std::string(texts.invalid_acknowledgement));
  const std::uint64_t end = std::uint64_t{credit.acknowledged_chunks} + credit.credit_chunks;
  // A grant may not reach past the file, nor take back chunks already sent.
  if (end > transfer.chunk_count || end < transfer.next) return fail(std::string(texts.invalid_window));
  transfer.acknowledged = credit.acknowledged_chunks;
  return static_cast<std::uint32_t>(end);
}

// Requires end to be at most chunk_count, as accept_credit ensures; beyond it the byte range would
// be invalid. After a failed send, next still names the chunk that did not go out.
expected<void, std::string> send_granted_chunks(OutgoingTransfer& transfer, std::uint32_t end,
                                                const relay::ShareId& client, const SendTransferPayload& send,
                                                const std::function<void()>& progress) {
  while (transfer.next < end) {
    const std::uint64_t begin = std::uint64_t{transfer.next} * kTransferChunkBytes;
    const std::uint64_t stop = std::min(begin + kTransferChunkBytes, transfer.size());
    payload::TransferChunk chunk{transfer.transfer_id, transfer.next,
                                 relay::Bytes(transfer.bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                                              transfer.bytes.begin() + static_cast<std::ptrdiff_t>(stop))};
    if (auto sent = send_transfer(send, client, std::move(chunk)); !sent) return sent;
    ++transfer.next;
    progress();
  }
  // Sent once, and only after the last acknowledgement. An empty file has no chunks, so it goes
  // straight to this step.
  if (!transfer.finish_sent && transfer.next == transfer.chunk_count &&
      transfer.acknowledged == transfer.chunk_count) {
    if (auto sent = send_transfer(send, client,
                                  payload::TransferFinish{transfer.transfer_id, transfer.size(),
                                                          transfer.chunk_count, transfer.sha256});
        !sent)
      return sent;
    transfer.finish_sent = true;
    progress();
  }
  return {};
}

// A bad chunk is not an error here: the first fault is kept, counting goes on, and finish_failure
// reports it at the end.
expected<void, std::string> accept_chunk(IncomingTransfer& transfer,
                                         const relay::payload::TransferChunk& chunk,
                                         const char* exhausted_text) {
  const std::uint64_t remaining = transfer.size - std::min(transfer.size, transfer.bytes.size());
  // Each chunk must be full except the last, which must hold exactly the bytes still missing.
  if ((chunk.chunk_index != transfer.next || chunk.data.size() != std::min(remaining, kTransferChunkBytes)) &&
      !transfer.fault)
    transfer.fault = relay::AttachmentAbortReason::InvalidChunk;
  // Never more than offered: the buffer was reserved for exactly that.
  if (chunk.data.size() <= remaining)
    transfer.bytes.insert(transfer.bytes.end(), chunk.data.begin(), chunk.data.end());
  if (transfer.next == std::numeric_limits<std::uint32_t>::max()) return fail(std::string(exhausted_text));
  ++transfer.next;
  return {};
}

std::uint32_t credit_window(const IncomingTransfer& transfer, std::uint32_t window) {
  // The comparison keeps the unsigned subtraction from wrapping. With 10 chunks, 8 received and a
  // window of 4, the grant is 2.
  const std::uint32_t due = transfer.chunk_count > transfer.next ? transfer.chunk_count - transfer.next : 0;
  return std::min(due, window);
}

std::optional<relay::AttachmentAbortReason> finish_failure(const IncomingTransfer& transfer,
                                                           const relay::payload::TransferFinish& finish) {
  // An earlier fault outranks the checks below. Sizes and counts come next, so the hash is
  // computed only over a buffer of the offered length.
  if (transfer.fault) return transfer.fault;
  if (finish.size != transfer.bytes.size() || finish.chunk_count != transfer.chunk_count ||
      finish.chunk_count != transfer.next || transfer.bytes.size() != transfer.size)
    return relay::AttachmentAbortReason::InvalidMetadata;
  if (relay::sha256(transfer.bytes) != finish.sha256) return relay::AttachmentAbortReason::IntegrityMismatch;
  return std::nullopt;
}

}  // namespace velbrin::share_engine
