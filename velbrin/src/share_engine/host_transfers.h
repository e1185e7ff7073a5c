#pragma once

// The host's four transfer tables and their steps: attachments coming in from joiners (offer,
// chunks, finish, staging, result) and files going out to them (request, file worker, offer,
// credit, chunks, finish, result), with aborts and broker refusals. Owned by the host loop;
// the slow work runs on a pool of its own and reports back through an inbox the loop drains.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "job_threads/blocking_pool.h"
#include "relay/control_message.h"
#include "share_engine/host_transfer_jobs.h"
#include "share_engine/transfer_flow.h"
#include "share_state/state.h"

namespace velbrin::share_engine {

struct HostTransferContext {
  relay::ShareId room_id;
  share_state::SharedSharingState sharing;
  HostSessionPlace place;
  SharedSessionInput input;
  std::uint32_t window = 1;  // the room's attachment window
};

class HostTransfers {
 public:
  explicit HostTransfers(HostTransferContext context);
  ~HostTransfers();  // waits for the jobs still running
  HostTransfers(const HostTransfers&) = delete;
  HostTransfers& operator=(const HostTransfers&) = delete;

  // A transfer payload from joiner `client`; a text ends the connection.
  std::optional<std::string> on_payload(const relay::ShareId& client, relay::SealedPayload payload,
                                        const SendTransferPayload& send);
  // Applies the results of finished jobs; a text ends the connection.
  std::optional<std::string> deliver_results(const SendTransferPayload& send);
  void on_abort(const relay::control::AttachmentAborted& abort);
  void on_broker_refusal(relay::ControlErrorCode code);
  // A joiner left, or the connection was renewed: its transfers are forgotten without a word.
  void forget_joiner(const relay::ShareId& client);
  void forget_all();
  void set_window(std::uint32_t window) { context_.window = window; }

 private:
  using Key = std::pair<std::array<std::uint8_t, relay::kShareIdBytes>,
                        std::array<std::uint8_t, relay::kShareIdBytes>>;
  using JobResult = std::variant<StagingResult, FileWorkerResult>;
  struct Inbox {
    std::mutex mutex;
    std::deque<JobResult> results;
  };
  static Key key(const relay::ShareId& client, const relay::ShareId& transfer);

  std::optional<std::string> on_offer(const relay::ShareId& client, relay::payload::AttachmentOffer offer,
                                      const SendTransferPayload& send);
  std::optional<std::string> on_chunk(const relay::ShareId& client,
                                      const relay::payload::TransferChunk& chunk,
                                      const SendTransferPayload& send);
  std::optional<std::string> on_finish(const relay::ShareId& client,
                                       const relay::payload::TransferFinish& finish,
                                       const SendTransferPayload& send);
  std::optional<std::string> on_fetch_request(const relay::ShareId& client,
                                              relay::payload::FileFetchRequest request);
  std::optional<std::string> on_credit(const relay::ShareId& client,
                                       const relay::payload::TransferCredit& credit,
                                       const SendTransferPayload& send);
  std::optional<std::string> on_result(const relay::ShareId& client,
                                       const relay::payload::TransferResult& result);
  std::optional<std::string> on_staged(StagingResult result, const SendTransferPayload& send);
  std::optional<std::string> on_prepared(FileWorkerResult result, const SendTransferPayload& send);
  bool has_any_transfer(const relay::ShareId& client) const;

  HostTransferContext context_;
  std::unordered_map<relay::ShareId, IncomingTransfer> incoming_;
  std::set<Key> staging_;
  std::set<Key> preparing_;
  std::unordered_map<relay::ShareId, OutgoingTransfer> outgoing_;
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  job_threads::BlockingPool jobs_{1};  // last: joined first, while the tables still exist
};

}  // namespace velbrin::share_engine
