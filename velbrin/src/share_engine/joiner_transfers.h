#pragma once

// The joiner's side of the transfers: the upload queue and the one active upload (offer, chunks
// within the host's credit, finish, result) and the one pending file fetch (request, offer,
// chunks, finish, download staging, result), with aborts, broker refusals and what a reconnect
// or the end of the session does to them. Owned by the joiner loop; staging runs on a pool of
// its own and reports through a channel the loop drains.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "job_threads/blocking_pool.h"
#include "relay/control_message.h"
#include "relay_link/wakeup.h"
#include "share_engine/relay_handle.h"
#include "share_engine/transfer_flow.h"
#include "share_state/state.h"

namespace velbrin::share_engine {

struct JoinerTransferContext {
  share_state::SharedRelayState relay;
  std::filesystem::path download_folder;
  relay::ShareId room_id;
  SharedWakeup wakeup;  // told when a staged download is ready
};

class JoinerTransfers {
 public:
  explicit JoinerTransfers(JoinerTransferContext context);
  // Waits for a staging job still running; staged files nobody took are removed again.
  ~JoinerTransfers();
  JoinerTransfers(const JoinerTransfers&) = delete;
  JoinerTransfers& operator=(const JoinerTransfers&) = delete;

  // The identity and window of the current connection (they change with a reconnect).
  void set_connection(const relay::ShareId& client_id, std::uint32_t window);

  // Each step returns the text that ends the session loop, if any.
  std::optional<std::string> queue(std::vector<QueuedAttachment> batch, const SendTransferPayload& send);
  std::optional<std::string> fetch(relay_command::FetchFile command, const SendTransferPayload& send);
  std::optional<std::string> on_credit(const relay::payload::TransferCredit& credit,
                                       const SendTransferPayload& send);
  std::optional<std::string> on_result(const relay::payload::TransferResult& result,
                                       const SendTransferPayload& send);
  std::optional<std::string> on_offer(const relay::payload::FileFetchOffer& offer,
                                      const SendTransferPayload& send);
  std::optional<std::string> on_chunk(const relay::payload::TransferChunk& chunk,
                                      const SendTransferPayload& send);
  std::optional<std::string> on_finish(const relay::payload::TransferFinish& finish,
                                       const SendTransferPayload& send);
  std::optional<std::string> on_abort(const relay::control::AttachmentAborted& abort,
                                      const SendTransferPayload& send);
  std::optional<std::string> on_broker_refusal(relay::ControlErrorCode code, const SendTransferPayload& send);
  std::optional<std::string> deliver_staging_results(const SendTransferPayload& send);

  // Answers a pending file fetch with `text` and shows it failed.
  void fail_pending_fetch(const std::string& text);
  // Before a reconnect: the active upload fails and is not resent; the waiting ones move to
  // the end of `carry_over`.
  void interrupt_uploads(std::deque<QueuedAttachment>& carry_over);
  // After a reconnect: `waiting` becomes the queue and the first of it is offered.
  std::optional<std::string> resume_uploads(std::deque<QueuedAttachment> waiting,
                                            const SendTransferPayload& send);
  // The session ends without a reconnect: queue and active upload are dropped.
  void drop_uploads();

 private:
  struct ActiveUpload {
    OutgoingTransfer transfer;
    UploadReservation reservation;
  };
  struct PendingFetch {
    std::promise<FetchReply> reply;
    FetchGuard guard;
    relay::ShareId transfer_id;
    std::string requested;
    std::optional<IncomingTransfer> offered;  // the offered name, size and what arrived
    std::string safe_name;
    bool finished = false;
  };
  struct StagedDownload {
    relay::ShareId transfer_id;
    expected<std::filesystem::path, std::string> outcome;
  };
  struct StagingChannel {
    std::mutex mutex;
    std::deque<StagedDownload> items;
    bool closed = false;  // the session ended: nobody will open what is staged from now on
  };

  std::optional<std::string> start_next_upload(const SendTransferPayload& send);
  std::optional<std::string> fail_active_upload(share_state::StageFailed failure,
                                                const SendTransferPayload& send);
  std::optional<std::string> on_staged(StagedDownload staged, const SendTransferPayload& send);
  // Shows the fetch's last line (when given), forgets the fetch and answers its requester.
  void end_fetch(std::optional<share_state::FileFetchStage> stage, FetchReply reply);
  void show_upload(const OutgoingTransfer& transfer, share_state::AttachmentStage stage, std::uint64_t done);
  void show_fetch(const PendingFetch& fetch, share_state::FileFetchStage stage);

  JoinerTransferContext context_;
  relay::ShareId client_id_;
  std::uint32_t window_ = 1;
  std::deque<QueuedAttachment> queue_;
  std::optional<ActiveUpload> active_;
  std::optional<PendingFetch> fetch_;
  std::shared_ptr<StagingChannel> staging_ = std::make_shared<StagingChannel>();
  job_threads::BlockingPool jobs_{1};  // last: joined first
};

}  // namespace velbrin::share_engine
