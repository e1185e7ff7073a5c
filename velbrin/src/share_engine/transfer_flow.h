#pragma once

// The chunked exchange both transfer directions share: the sender's side (credit checks, the
// chunks a credit allows, the finish) and the receiver's side (chunk checks, the credit to grant,
// the verification at the finish). Attachments run it joiner to host, file fetches host to joiner.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/expected.h"
#include "relay/control_codes.h"
#include "relay/identifiers.h"
#include "relay/sealed_payload.h"
#include "relay/sealed_route.h"

namespace velbrin::share_engine {

inline constexpr std::uint64_t kTransferChunkBytes = 65536;
inline constexpr std::uint32_t kMaxTransferWindow = 64;

// Seals and sends one payload with its route.
using SendTransferPayload = std::function<expected<void, std::string>(const relay::RouteMetadata& route,
                                                                      relay::SealedPayload payload)>;

// The routes the broker sees for the transfer payloads of the exchange with joiner `client`.
relay::RouteMetadata transfer_route(const relay::payload::AttachmentOffer& p, const relay::ShareId& client);
relay::RouteMetadata transfer_route(const relay::payload::TransferChunk& p, const relay::ShareId& client);
relay::RouteMetadata transfer_route(const relay::payload::TransferFinish& p, const relay::ShareId& client);
relay::RouteMetadata transfer_route(const relay::payload::TransferCredit& p, const relay::ShareId& client);
relay::RouteMetadata transfer_route(const relay::payload::TransferResult& p, const relay::ShareId& client);
relay::RouteMetadata transfer_route(const relay::payload::FileFetchRequest& p, const relay::ShareId& client);
relay::RouteMetadata transfer_route(const relay::payload::FileFetchOffer& p, const relay::ShareId& client);

template <class Payload>
expected<void, std::string> send_transfer(const SendTransferPayload& send, const relay::ShareId& client,
                                          Payload payload) {
  const auto route = transfer_route(payload, client);
  return send(route, relay::SealedPayload(std::move(payload)));
}

// The broker's refusals of one attachment: they fail that attachment, the session goes on.
bool is_attachment_refusal(relay::ControlErrorCode code);

// ceil(size / 65,536), or "attachment has too many chunks".
expected<std::uint32_t, std::string> attachment_chunk_count(std::uint64_t size);

struct OutgoingTransfer {
  relay::ShareId transfer_id;
  std::string name;
  std::vector<std::uint8_t> bytes;
  relay::Sha256Digest sha256{};
  std::uint32_t chunk_count = 0;
  std::uint32_t next = 0;  // the next chunk to send
  std::uint32_t acknowledged = 0;
  bool finish_sent = false;

  std::uint64_t size() const { return bytes.size(); }
  // Bytes the chunks sent so far cover.
  std::uint64_t sent_bytes() const;
};

struct CreditTexts {
  const char* invalid_acknowledgement;
  const char* invalid_window;
};

// Checks a credit against what was sent and stores it; returns the end of the window (the chunk
// index the sender may send up to, excluded). `window_limit` is the largest window accepted.
expected<std::uint32_t, std::string> accept_credit(OutgoingTransfer& transfer,
                                                   const relay::payload::TransferCredit& credit,
                                                   std::uint32_t window_limit, const CreditTexts& texts);

// Sends the chunks a credit allows (from `next` up to `end`, excluded), then the finish once it is
// due; `progress` is told after every chunk and after the finish.
expected<void, std::string> send_granted_chunks(OutgoingTransfer& transfer, std::uint32_t end,
                                                const relay::ShareId& client, const SendTransferPayload& send,
                                                const std::function<void()>& progress);

struct IncomingTransfer {
  relay::ShareId transfer_id;
  std::string name;
  std::uint64_t size = 0;
  std::uint32_t chunk_count = 0;
  std::uint32_t next = 0;  // the next expected chunk index
  std::vector<std::uint8_t> bytes;
  std::optional<relay::AttachmentAbortReason> fault;
};

// Takes one chunk: a wrong index or length records invalid_chunk (learned at the finish);
// bytes beyond the offered size are dropped. The error when the index sequence is exhausted.
expected<void, std::string> accept_chunk(IncomingTransfer& transfer,
                                         const relay::payload::TransferChunk& chunk,
                                         const char* exhausted_text);

// The further chunks the receiver allows: min(chunks still due, window).
std::uint32_t credit_window(const IncomingTransfer& transfer, std::uint32_t window);

// The failure a finish ends with, first match wins: the recorded fault, invalid_metadata when
// the finish, the offer and what arrived disagree, integrity_mismatch on another digest.
std::optional<relay::AttachmentAbortReason> finish_failure(const IncomingTransfer& transfer,
                                                           const relay::payload::TransferFinish& finish);

}  // namespace velbrin::share_engine
