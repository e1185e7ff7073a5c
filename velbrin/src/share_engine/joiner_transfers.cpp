/*
 * Runs two independent state machines, one sending files to the host and one fetching a file from
 * it, each keeping its current transfer in an optional that is empty when idle. Handlers test an
 * incoming message against that state, then update it, publish progress to the shared relay state
 * and reply through the caller's `send`. Returned text means a broken protocol or a failed send,
 * while a problem with a single file is reported as that file's failure and the session carries
 * on. Fetched bytes are written by a worker job, whose outcome comes back through a mutex-guarded
 * channel and takes effect once deliver_staging_results runs. set_connection has to precede any
 * sending, because messages go out under its client ID.
 */
#include "share_engine/joiner_transfers.h"

#include <fmt/format.h>

#include <algorithm>

#include "pathlink/link_target.h"
#include "relay/snapshot_codec.h"
#include "share_engine/host_files.h"
#include "share_engine/texts.h"
#include "share_engine/transfer_names.h"
#include "share_engine/transfer_state.h"

namespace velbrin::share_engine {
namespace {

namespace payload = relay::payload;
using Reason = relay::AttachmentAbortReason;

constexpr CreditTexts kUploadCreditTexts{"Live Share host sent an invalid attachment acknowledgement",
                                         "Live Share host sent an invalid attachment window"};

// Turns a send result into the handlers' return convention, where an empty optional means the
// session goes on and text ends it.
std::optional<std::string> failure_of(const expected<void, std::string>& sent) {
  if (sent) return std::nullopt;
  return sent.error();
}

}  // namespace

JoinerTransfers::JoinerTransfers(JoinerTransferContext context) : context_(std::move(context)) {}

// Closing the channel and taking its items under one lock leaves each staged file with one side to
// remove it: a job that reported earlier has its file in `untaken`, and a job that reports later
// sees `closed` and removes the file itself. The files are deleted after the lock is released, so
// a running job is not held up by disk work. The pool is joined after this body, as the members
// are destroyed.
JoinerTransfers::~JoinerTransfers() {
  std::deque<StagedDownload> untaken;
  {
    std::lock_guard lock(staging_->mutex);
    staging_->closed = true;
    untaken.swap(staging_->items);
  }
  for (const StagedDownload& staged : untaken) {
    // A failed staging carries an error text instead of a path, so there is no file to remove.
    if (staged.outcome) discard_staged_file(*staged.outcome);
  }
}

// The window limits only the credit granted to the host for fetches; credit for uploads is checked
// against kMaxTransferWindow instead.
void JoinerTransfers::set_connection(const relay::ShareId& client_id, std::uint32_t window) {
  client_id_ = client_id;
  window_ = window;
}

void JoinerTransfers::show_upload(const OutgoingTransfer& transfer, share_state::AttachmentStage stage,
                                  std::uint64_t done) {
  share_state::set_relay_attachment_progress(
      context_.relay,
      share_state::AttachmentProgress{transfer.name, std::move(stage), done, transfer.size()});
}

// Before the offer only the requested path is known, so the sizes read 0 of 0. Afterwards the
// count comes from the bytes held in memory, which on_finish moves into the staging job; progress
// from that point on is therefore published with explicit sizes instead of through this method.
void JoinerTransfers::show_fetch(const PendingFetch& fetch, share_state::FileFetchStage stage) {
  if (!fetch.offered) {
    share_state::set_relay_file_fetch_progress(
        context_.relay, share_state::FileFetchProgress{fetch.requested, std::move(stage), 0, 0});
    return;
  }
  share_state::set_relay_file_fetch_progress(
      context_.relay, share_state::FileFetchProgress{fetch.offered->name, std::move(stage),
                                                     fetch.offered->bytes.size(), fetch.offered->size});
}

// ---- uploads ----

std::optional<std::string> JoinerTransfers::queue(std::vector<QueuedAttachment> batch,
                                                  const SendTransferPayload& send) {
  // Shown only while nothing is being sent, since the relay state has one attachment line and a
  // new batch must not overwrite that of the running upload. This has to happen before the loop
  // below moves the names and data away.
  if (!active_ && !batch.empty()) {
    const auto& first = batch.front().upload;
    share_state::set_relay_attachment_progress(
        context_.relay, share_state::AttachmentProgress{first.name, share_state::attachment_stage::Queued{},
                                                        0, first.data.size()});
  }
  for (auto& attachment : batch) queue_.push_back(std::move(attachment));
  return start_next_upload(send);
}

// Does nothing while an upload is active or the queue is empty, so every path that ends an upload
// or adds to the queue can call it. It sends only the offer; chunks wait until on_credit receives
// the host's first credit.
std::optional<std::string> JoinerTransfers::start_next_upload(const SendTransferPayload& send) {
  if (active_ || queue_.empty()) return std::nullopt;
  QueuedAttachment next = std::move(queue_.front());
  queue_.pop_front();
  auto transfer_id = relay::generate_share_id();
  if (!transfer_id) return std::string("could not generate an attachment transfer ID");
  auto chunks = attachment_chunk_count(next.upload.data.size());
  if (!chunks) return chunks.error();
  // Digest, chunk count and offer are all taken from the file before its name and data are moved
  // into the active upload. The offer carries no digest; that stays with the transfer.
  const auto sha256 = relay::sha256(next.upload.data);
  payload::AttachmentOffer offer{*transfer_id, relay::AttachmentKind{}, next.upload.data.size(),
                                 next.upload.name, next.upload.mime_type};
  // The reservation moves in beside the data, so it is held for as long as the upload is active
  // and goes away when active_ is reset.
  active_.emplace(ActiveUpload{OutgoingTransfer{*transfer_id, std::move(next.upload.name),
                                                std::move(next.upload.data), sha256, *chunks},
                               std::move(next.reservation)});
  show_upload(active_->transfer, share_state::attachment_stage::AwaitingCredit{}, 0);
  return failure_of(send_transfer(send, client_id_, std::move(offer)));
}

// accept_credit checks the acknowledgement and window and yields the end of the chunk range that
// may now be sent; send_granted_chunks sends up to there. Credit without an active upload, or
// credit that fails the check, ends the session.
std::optional<std::string> JoinerTransfers::on_credit(const payload::TransferCredit& credit,
                                                      const SendTransferPayload& send) {
  if (!active_) return std::string("Live Share host acknowledged an unknown attachment");
  auto& transfer = active_->transfer;
  auto end = accept_credit(transfer, credit, kMaxTransferWindow, kUploadCreditTexts);
  if (!end) return end.error();
  return failure_of(send_granted_chunks(transfer, *end, client_id_, send, [&] {
    // Once the finish message is out the line shows the full size and waits for the host's
    // verdict; until then it shows the bytes sent so far.
    if (transfer.finish_sent) {
      show_upload(transfer, share_state::attachment_stage::Verifying{}, transfer.size());
    } else {
      show_upload(transfer, share_state::attachment_stage::Sending{}, transfer.sent_bytes());
    }
  }));
}

std::optional<std::string> JoinerTransfers::on_result(const payload::TransferResult& result,
                                                      const SendTransferPayload& send) {
  if (!active_) return std::string("Live Share host completed an unknown attachment");
  const auto& transfer = active_->transfer;
  // A verdict counts only after the finish message was sent, so an early result ends the session
  // even when its transfer ID is right.
  if (result.transfer_id != transfer.transfer_id || !transfer.finish_sent)
    return std::string("Live Share host completed the wrong attachment");
  share_state::AttachmentStage stage = share_state::attachment_stage::Done{};
  // An abort reason in the outcome fails this file alone, and the next one still starts. The full
  // size is shown in both cases, because a result is accepted only after the whole file went out.
  if (const auto* reason = std::get_if<Reason>(&result.outcome))
    stage = share_state::StageFailed{attachment_abort_text(*reason)};
  show_upload(transfer, std::move(stage), transfer.size());
  active_.reset();
  return start_next_upload(send);
}

// Requires an active upload. The line is published before the reset because it reads the
// transfer's name and byte counts.
std::optional<std::string> JoinerTransfers::fail_active_upload(share_state::StageFailed failure,
                                                               const SendTransferPayload& send) {
  show_upload(active_->transfer, std::move(failure), active_->transfer.sent_bytes());
  active_.reset();
  return start_next_upload(send);
}

std::optional<std::string> JoinerTransfers::on_abort(const relay::control::AttachmentAborted& abort,
                                                     const SendTransferPayload& send) {
  // An abort that names another client is ignored, and so is one that matches neither current
  // transfer, for example because that transfer has already ended here.
  if (abort.client_id != client_id_) return std::nullopt;
  if (active_ && active_->transfer.transfer_id == abort.transfer_id)
    return fail_active_upload(share_state::StageFailed{attachment_abort_text(abort.reason)}, send);
  if (fetch_ && fetch_->transfer_id == abort.transfer_id)
    fail_pending_fetch(attachment_abort_text(abort.reason));
  return std::nullopt;
}

std::optional<std::string> JoinerTransfers::on_broker_refusal(relay::ControlErrorCode code,
                                                              const SendTransferPayload& send) {
  // A refusal arrives as a bare code without a transfer ID, so it is charged to the active upload.
  // With none active it is ignored, and a pending fetch is left alone either way.
  if (!active_) return std::nullopt;
  return fail_active_upload(share_state::StageFailed{control_error_text(code)}, send);
}

void JoinerTransfers::interrupt_uploads(std::deque<QueuedAttachment>& carry_over) {
  if (active_) {
    show_upload(active_->transfer,
                share_state::StageFailed{"transfer interrupted; retry this file explicitly"},
                active_->transfer.sent_bytes());
    active_.reset();
  }
  for (auto& waiting : queue_) carry_over.push_back(std::move(waiting));
  queue_.clear();
  share_state::set_relay_attachment_progress(context_.relay, std::nullopt);
}

// Needs set_connection with the new identity first, since the offer is sent at once under
// client_id_. No upload may be active either, or the first waiting file would not be offered.
std::optional<std::string> JoinerTransfers::resume_uploads(std::deque<QueuedAttachment> waiting,
                                                           const SendTransferPayload& send) {
  queue_ = std::move(waiting);
  return start_next_upload(send);
}

// Leaves a pending fetch untouched; its requester is answered through fail_pending_fetch.
void JoinerTransfers::drop_uploads() {
  active_.reset();
  queue_.clear();
  share_state::set_relay_attachment_progress(context_.relay, std::nullopt);
}

// ---- file fetches ----

std::optional<std::string> JoinerTransfers::fetch(relay_command::FetchFile command,
                                                  const SendTransferPayload& send) {
  // Refuses the command without ending the session. The guard is released before the requester
  // hears back, so a requester that reacts by asking again does not meet its own old guard.
  const auto refuse = [&](const char* text) {
    auto requester = std::move(command.reply);
    { const FetchGuard released = std::move(command.guard); }
    requester.set_value(fail(std::string(text)));
    return std::nullopt;
  };
  // Tested before anything is published, so a refused second request cannot overwrite the progress
  // line of the fetch under way.
  if (fetch_) return refuse("another Live Share file fetch is already active");
  auto transfer_id = relay::generate_share_id();
  if (!transfer_id) return refuse("could not generate a file-fetch transfer ID");
  if (command.target_kind == 0) return refuse("web links cannot be fetched from a Live Share host");
  std::string path(command.path.begin(), command.path.end());
  share_state::set_relay_file_fetch_progress(
      context_.relay, share_state::FileFetchProgress{path, share_state::fetch_stage::Requested{}, 0, 0});
  // Target kind 0 is a web link and the link kinds follow shifted by one, so 1 becomes LinkKind
  // value 0 and 2 becomes 1. The refusal of 0 above keeps the subtraction from going below the
  // first kind. The request takes its own copy of the path, which is moved into fetch_ next.
  payload::FileFetchRequest request{*transfer_id, static_cast<relay::LinkKind>(command.target_kind - 1),
                                    path};
  fetch_.emplace(PendingFetch{std::move(command.reply),
                              std::move(command.guard),
                              *transfer_id,
                              std::move(path),
                              std::nullopt,
                              {},
                              false});
  return failure_of(send_transfer(send, client_id_, std::move(request)));
}

// Requires a pending fetch. The stage is shown first because it reads fetch_, and the promise is
// moved out before the reset, which would otherwise destroy it unanswered.
void JoinerTransfers::end_fetch(std::optional<share_state::FileFetchStage> stage, FetchReply reply) {
  if (stage) show_fetch(*fetch_, std::move(*stage));
  auto requester = std::move(fetch_->reply);
  fetch_.reset();  // frees the fetch slot before the requester hears back, so it may ask again
  requester.set_value(std::move(reply));
}

void JoinerTransfers::fail_pending_fetch(const std::string& text) {
  // Does nothing when no fetch is pending, so callers need not check first.
  if (fetch_) end_fetch(share_state::StageFailed{text}, fail(text));
}

std::optional<std::string> JoinerTransfers::on_offer(const payload::FileFetchOffer& answer,
                                                     const SendTransferPayload& send) {
  if (!fetch_) return std::string("Live Share host answered an unknown file fetch");
  // A second offer for the same transfer is rejected too, as it would replace the bytes already
  // collected.
  if (answer.transfer_id != fetch_->transfer_id || fetch_->offered)
    return std::string("Live Share host answered the wrong file fetch");
  const auto* offer = std::get_if<relay::FileOffer>(&answer.answer);
  // Without a file the answer holds the host's reason for declining, which fails this fetch but
  // not the session.
  if (!offer) {
    fail_pending_fetch(attachment_abort_text(std::get<Reason>(answer.answer)));
    return std::nullopt;
  }
  auto safe_name = safe_transfer_file_name(offer->name);
  std::optional<std::pair<Reason, std::string>> refusal;
  // The size is checked before any memory is reserved for it, so an oversized claim from the host
  // never reaches reserve(). The limit is printed in whole MiB; one of 10485760 bytes would read
  // 10.
  if (offer->size > kMaxTransferFileBytes) {
    refusal.emplace(Reason::TooLarge,
                    fmt::format("host file exceeds the {} MiB limit", kMaxTransferFileBytes / (1024 * 1024)));
  } else if (!pathlink::document_kind_for_path(safe_name)) {
    refusal.emplace(Reason::UnsafeType, "host file type is not safe to open");
  }
  if (refusal) {
    // The host is told of the refusal with the same result message that ends a completed transfer,
    // then the requester gets the text.
    auto sent = send_transfer(send, client_id_, payload::TransferResult{answer.transfer_id, refusal->first});
    if (!sent) return sent.error();
    fail_pending_fetch(refusal->second);
    return std::nullopt;
  }
  auto chunks = attachment_chunk_count(offer->size);
  if (!chunks) return chunks.error();
  IncomingTransfer incoming{answer.transfer_id, offer->name, offer->size, *chunks, 0, {}, {}};
  incoming.bytes.reserve(offer->size);
  // Computed while `incoming` is still here, before it moves into fetch_. The credit sent below
  // starts at chunk 0 and is what lets the host begin.
  const auto credit = credit_window(incoming, window_);
  fetch_->offered = std::move(incoming);
  fetch_->safe_name = std::move(safe_name);
  show_fetch(*fetch_, share_state::fetch_stage::Receiving{});
  return failure_of(send_transfer(send, client_id_, payload::TransferCredit{answer.transfer_id, 0, credit}));
}

// Each accepted chunk is answered with a credit naming the next expected chunk and a fresh window,
// which keeps the host sending. A wrong ID, data before the offer or a chunk that accept_chunk
// rejects ends the session.
std::optional<std::string> JoinerTransfers::on_chunk(const payload::TransferChunk& chunk,
                                                     const SendTransferPayload& send) {
  if (!fetch_) return std::string("Live Share host sent a chunk for an unknown file fetch");
  if (chunk.transfer_id != fetch_->transfer_id)
    return std::string("Live Share host changed file-fetch transfer ID");
  if (!fetch_->offered) return std::string("Live Share host sent file data before offering it");
  auto& incoming = *fetch_->offered;
  if (auto accepted = accept_chunk(incoming, chunk, "file-fetch chunk sequence is exhausted"); !accepted)
    return accepted.error();
  show_fetch(*fetch_, share_state::fetch_stage::Receiving{});
  return failure_of(send_transfer(
      send, client_id_,
      payload::TransferCredit{incoming.transfer_id, incoming.next, credit_window(incoming, window_)}));
}

std::optional<std::string> JoinerTransfers::on_finish(const payload::TransferFinish& finish,
                                                      const SendTransferPayload& send) {
  if (!fetch_) return std::string("Live Share host finished an unknown file fetch");
  if (finish.transfer_id != fetch_->transfer_id || fetch_->finished)
    return std::string("Live Share host finished the wrong file fetch");
  if (!fetch_->offered) return std::string("Live Share host finished file data before offering it");
  auto& incoming = *fetch_->offered;
  // A failed check is reported to the host and the requester, and the fetch ends even if that send
  // fails. `incoming` refers into fetch_, so it must not be used after end_fetch.
  if (auto failure = finish_failure(incoming, finish)) {
    auto sent = send_transfer(send, client_id_, payload::TransferResult{incoming.transfer_id, *failure});
    const auto text = attachment_abort_text(*failure);
    end_fetch(share_state::StageFailed{text}, fail(text));
    return failure_of(sent);
  }
  // Marks that staging may now report; on_staged treats a result for this fetch without the mark
  // as an error, and a second finish message is rejected. The fetch stays pending, so its slot
  // remains taken until the file is staged.
  fetch_->finished = true;
  share_state::set_relay_file_fetch_progress(
      context_.relay, share_state::FileFetchProgress{incoming.name, share_state::fetch_stage::Verifying{},
                                                     incoming.size, incoming.size});
  // The job captures copies, the moved bytes and a shared channel, never `this`, so it touches no
  // state of the session loop. The transfer ID travels along to let on_staged tell whether the
  // fetch still exists.
  jobs_.submit([channel = staging_, wakeup = context_.wakeup, folder = context_.download_folder,
                room = context_.room_id, transfer_id = incoming.transfer_id, name = fetch_->safe_name,
                bytes = std::move(incoming.bytes)] {
    auto outcome = stage_download(folder, room, transfer_id, name, bytes);
    {
      std::lock_guard lock(channel->mutex);
      // Tested under the same lock the destructor uses to close the channel, so a file is either
      // queued for the loop or removed by this job.
      if (!channel->closed) {
        channel->items.push_back(StagedDownload{transfer_id, std::move(outcome)});
        if (wakeup) wakeup->notify();
        return;
      }
    }
    if (outcome) discard_staged_file(*outcome);
  });
  return std::nullopt;
}

// Empties the channel one item at a time. The lock covers only the removal, because on_staged
// sends messages and may delete files, which would otherwise block the worker.
std::optional<std::string> JoinerTransfers::deliver_staging_results(const SendTransferPayload& send) {
  for (;;) {
    std::optional<StagedDownload> staged;
    {
      std::lock_guard lock(staging_->mutex);
      if (staging_->items.empty()) return std::nullopt;
      staged = std::move(staging_->items.front());
      staging_->items.pop_front();
    }
    if (auto ended = on_staged(std::move(*staged), send)) return ended;
  }
}

std::optional<std::string> JoinerTransfers::on_staged(StagedDownload staged,
                                                      const SendTransferPayload& send) {
  const auto discard = [&] {
    if (staged.outcome) discard_staged_file(*staged.outcome);
  };
  // The fetch may have been aborted, and another begun, while the job was running. Such a late
  // file belongs to nobody and is removed without disturbing the current fetch.
  if (!fetch_ || fetch_->transfer_id != staged.transfer_id) {
    discard();
    return std::nullopt;
  }
  if (!fetch_->finished) {
    discard();
    return std::string("file staging completed before the download finished");
  }
  const auto size = fetch_->offered->size;
  if (staged.outcome) {
    // The host is told before the requester receives the path. If that send fails, the file is
    // removed and the requester gets the error, so no path to a deleted file is handed out.
    auto sent = send_transfer(send, client_id_,
                              payload::TransferResult{staged.transfer_id, std::string("downloaded")});
    if (!sent) {
      discard();
      end_fetch(std::nullopt, fail(sent.error()));
      return sent.error();
    }
    share_state::set_relay_file_fetch_progress(
        context_.relay,
        share_state::FileFetchProgress{fetch_->offered->name, share_state::fetch_stage::Done{}, size, size});
    // From here the staged file belongs to the requester, so `discard` must not run any more.
    end_fetch(std::nullopt, std::move(*staged.outcome));
    return std::nullopt;
  }
  // The host learns only that staging failed; the detailed local error goes to the progress line
  // and the requester.
  auto sent =
      send_transfer(send, client_id_, payload::TransferResult{staged.transfer_id, Reason::StagingFailed});
  if (!sent) return sent.error();
  share_state::set_relay_file_fetch_progress(
      context_.relay,
      share_state::FileFetchProgress{fetch_->offered->name, share_state::StageFailed{staged.outcome.error()},
                                     size, size});
  end_fetch(std::nullopt, fail(staged.outcome.error()));
  return std::nullopt;
}

}  // namespace velbrin::share_engine
