#include "share_engine/host_transfers.h"

#include <algorithm>

#include "share_engine/texts.h"
#include "share_engine/transfer_names.h"
#include "share_engine/transfer_state.h"

namespace velbrin::share_engine {
namespace {

namespace payload = relay::payload;
using Reason = relay::AttachmentAbortReason;

constexpr CreditTexts kFetchCreditTexts{"Live Share joiner sent an invalid file-fetch acknowledgement",
                                        "Live Share joiner sent an invalid file-fetch window"};

std::optional<std::string> failure_of(const expected<void, std::string>& sent) {
  if (sent) return std::nullopt;
  return sent.error();
}

}  // namespace

HostTransfers::HostTransfers(HostTransferContext context) : context_(std::move(context)) {}

HostTransfers::~HostTransfers() = default;

HostTransfers::Key HostTransfers::key(const relay::ShareId& client, const relay::ShareId& transfer) {
  return {client.bytes, transfer.bytes};
}

std::optional<std::string> HostTransfers::on_payload(const relay::ShareId& client,
                                                     relay::SealedPayload payload,
                                                     const SendTransferPayload& send) {
  if (auto* offer = std::get_if<payload::AttachmentOffer>(&payload))
    return on_offer(client, std::move(*offer), send);
  if (auto* chunk = std::get_if<payload::TransferChunk>(&payload)) return on_chunk(client, *chunk, send);
  if (auto* finish = std::get_if<payload::TransferFinish>(&payload)) return on_finish(client, *finish, send);
  if (auto* credit = std::get_if<payload::TransferCredit>(&payload)) return on_credit(client, *credit, send);
  if (auto* result = std::get_if<payload::TransferResult>(&payload)) return on_result(client, *result);
  if (auto* request = std::get_if<payload::FileFetchRequest>(&payload))
    return on_fetch_request(client, std::move(*request));
  return std::nullopt;
}

std::optional<std::string> HostTransfers::on_offer(const relay::ShareId& client,
                                                   payload::AttachmentOffer offer,
                                                   const SendTransferPayload& send) {
  if (incoming_.contains(client)) return std::string("Live Share joiner offered overlapping attachments");
  auto chunks = attachment_chunk_count(offer.size);
  if (!chunks) return chunks.error();
  IncomingTransfer transfer{
      offer.transfer_id, safe_transfer_file_name(offer.name), offer.size, *chunks, 0, {}, {}};
  transfer.bytes.reserve(std::min(offer.size, kMaxTransferFileBytes));
  const auto credit = credit_window(transfer, context_.window);
  share_state::set_host_attachment_progress(
      context_.sharing, share_state::AttachmentProgress{
                            transfer.name, share_state::attachment_stage::Sending{}, 0, offer.size});
  incoming_.insert_or_assign(client, std::move(transfer));
  return failure_of(send_transfer(send, client, payload::TransferCredit{offer.transfer_id, 0, credit}));
}

std::optional<std::string> HostTransfers::on_chunk(const relay::ShareId& client,
                                                   const payload::TransferChunk& chunk,
                                                   const SendTransferPayload& send) {
  auto found = incoming_.find(client);
  if (found == incoming_.end()) return std::string("Live Share joiner sent a chunk without an offer");
  auto& transfer = found->second;
  if (chunk.transfer_id != transfer.transfer_id)
    return std::string("Live Share joiner changed attachment transfer ID");
  if (auto accepted = accept_chunk(transfer, chunk, "attachment chunk sequence is exhausted"); !accepted)
    return accepted.error();
  share_state::set_host_attachment_progress(
      context_.sharing,
      share_state::AttachmentProgress{transfer.name, share_state::attachment_stage::Sending{},
                                      transfer.bytes.size(), transfer.size});
  return failure_of(send_transfer(send, client,
                                  payload::TransferCredit{transfer.transfer_id, transfer.next,
                                                          credit_window(transfer, context_.window)}));
}

std::optional<std::string> HostTransfers::on_finish(const relay::ShareId& client,
                                                    const payload::TransferFinish& finish,
                                                    const SendTransferPayload& send) {
  auto found = incoming_.find(client);
  if (found == incoming_.end()) return std::string("Live Share joiner finished an unknown attachment");
  IncomingTransfer transfer = std::move(found->second);
  incoming_.erase(found);
  if (finish.transfer_id != transfer.transfer_id)
    return std::string("Live Share joiner finished the wrong attachment");
  if (auto failure = finish_failure(transfer, finish)) {
    auto sent = send_transfer(send, client, payload::TransferResult{transfer.transfer_id, *failure});
    share_state::set_host_attachment_progress(
        context_.sharing, share_state::AttachmentProgress{
                              transfer.name, share_state::StageFailed{attachment_abort_text(*failure)},
                              transfer.bytes.size(), transfer.size});
    return failure_of(sent);
  }
  staging_.insert(key(client, transfer.transfer_id));
  share_state::set_host_attachment_progress(
      context_.sharing,
      share_state::AttachmentProgress{transfer.name, share_state::attachment_stage::Verifying{},
                                      transfer.size, transfer.size});
  jobs_.submit([inbox = inbox_, place = context_.place, input = context_.input,
                attachment = ReceivedAttachment{transfer.name, std::move(transfer.bytes),
                                                transfer.transfer_id, client}]() mutable {
    auto result = stage_received_attachment(std::move(attachment), place, input);
    std::lock_guard lock(inbox->mutex);
    inbox->results.push_back(std::move(result));
  });
  return std::nullopt;
}

std::optional<std::string> HostTransfers::on_staged(StagingResult result, const SendTransferPayload& send) {
  if (staging_.erase(key(result.client_id, result.transfer_id)) == 0) return std::nullopt;
  const auto* path = std::get_if<std::string>(&result.outcome);
  auto sent =
      path ? send_transfer(send, result.client_id, payload::TransferResult{result.transfer_id, *path})
           : send_transfer(send, result.client_id,
                           payload::TransferResult{result.transfer_id, std::get<Reason>(result.outcome)});
  if (!sent) return sent.error();
  share_state::AttachmentStage stage = share_state::attachment_stage::Done{};
  if (!path)
    stage = share_state::StageFailed{
        result.detail.value_or(attachment_abort_text(std::get<Reason>(result.outcome)))};
  share_state::set_host_attachment_progress(
      context_.sharing,
      share_state::AttachmentProgress{result.name, std::move(stage), result.size, result.size});
  return std::nullopt;
}

bool HostTransfers::has_any_transfer(const relay::ShareId& client) const {
  const auto of_client = [&](const Key& k) { return k.first == client.bytes; };
  return incoming_.contains(client) || outgoing_.contains(client) ||
         std::ranges::any_of(staging_, of_client) || std::ranges::any_of(preparing_, of_client);
}

std::optional<std::string> HostTransfers::on_fetch_request(const relay::ShareId& client,
                                                           payload::FileFetchRequest request) {
  if (has_any_transfer(client)) return std::string("Live Share joiner started overlapping file transfers");
  preparing_.insert(key(client, request.transfer_id));
  share_state::set_host_file_fetch_progress(
      context_.sharing,
      share_state::FileFetchProgress{request.path, share_state::fetch_stage::Preparing{}, 0, 0});
  // The request carries the terminal's path kinds shifted down by one: web links are never sent.
  const auto kind = static_cast<pathlink::LinkKind>(static_cast<std::uint8_t>(request.link_kind) + 1);
  jobs_.submit([inbox = inbox_, place = context_.place,
                job = FileWorkerRequest{context_.room_id, client, request.transfer_id, kind,
                                        std::move(request.path)}]() mutable {
    auto result = run_file_worker(std::move(job), place);
    std::lock_guard lock(inbox->mutex);
    inbox->results.push_back(std::move(result));
  });
  return std::nullopt;
}

std::optional<std::string> HostTransfers::on_prepared(FileWorkerResult result,
                                                      const SendTransferPayload& send) {
  if (preparing_.erase(key(result.client_id, result.transfer_id)) == 0) return std::nullopt;
  if (!result.outcome) {
    auto sent = send_transfer(send, result.client_id,
                              payload::FileFetchOffer{result.transfer_id, result.outcome.error().code});
    share_state::set_host_file_fetch_progress(
        context_.sharing, share_state::FileFetchProgress{
                              result.requested, share_state::StageFailed{result.outcome.error().text}, 0, 0});
    return failure_of(sent);
  }
  auto& prepared = *result.outcome;
  OutgoingTransfer transfer{result.transfer_id, prepared.name, std::move(prepared.bytes), prepared.sha256,
                            prepared.chunk_count};
  const relay::FileOffer offer{transfer.size(), transfer.name, std::nullopt};
  share_state::set_host_file_fetch_progress(
      context_.sharing,
      share_state::FileFetchProgress{transfer.name, share_state::fetch_stage::Offered{}, 0, transfer.size()});
  outgoing_.insert_or_assign(result.client_id, std::move(transfer));
  return failure_of(
      send_transfer(send, result.client_id, payload::FileFetchOffer{result.transfer_id, offer}));
}

std::optional<std::string> HostTransfers::on_credit(const relay::ShareId& client,
                                                    const payload::TransferCredit& credit,
                                                    const SendTransferPayload& send) {
  auto found = outgoing_.find(client);
  if (found == outgoing_.end()) return std::string("Live Share joiner acknowledged an unknown file fetch");
  auto& transfer = found->second;
  auto end = accept_credit(transfer, credit, context_.window, kFetchCreditTexts);
  if (!end) return end.error();
  return failure_of(send_granted_chunks(transfer, *end, client, send, [&] {
    share_state::FileFetchStage stage = share_state::fetch_stage::Sending{};
    if (transfer.finish_sent) stage = share_state::fetch_stage::Verifying{};
    share_state::set_host_file_fetch_progress(
        context_.sharing,
        share_state::FileFetchProgress{transfer.name, std::move(stage),
                                       transfer.finish_sent ? transfer.size() : transfer.sent_bytes(),
                                       transfer.size()});
  }));
}

std::optional<std::string> HostTransfers::on_result(const relay::ShareId& client,
                                                    const payload::TransferResult& result) {
  auto found = outgoing_.find(client);
  if (found == outgoing_.end()) return std::string("Live Share joiner completed an unknown file fetch");
  if (result.transfer_id != found->second.transfer_id || !found->second.finish_sent)
    return std::string("Live Share joiner completed the wrong file fetch");
  const auto* text = std::get_if<std::string>(&result.outcome);
  if (text && *text != "downloaded")
    return std::string("Live Share joiner returned an invalid download reference");
  const OutgoingTransfer transfer = std::move(found->second);
  outgoing_.erase(found);
  share_state::FileFetchStage stage = share_state::fetch_stage::Done{};
  if (!text) stage = share_state::StageFailed{attachment_abort_text(std::get<Reason>(result.outcome))};
  share_state::set_host_file_fetch_progress(
      context_.sharing,
      share_state::FileFetchProgress{transfer.name, std::move(stage), transfer.size(), transfer.size()});
  return std::nullopt;
}

std::optional<std::string> HostTransfers::deliver_results(const SendTransferPayload& send) {
  for (;;) {
    std::optional<JobResult> next;
    {
      std::lock_guard lock(inbox_->mutex);
      if (inbox_->results.empty()) return std::nullopt;
      next = std::move(inbox_->results.front());
      inbox_->results.pop_front();
    }
    auto ended = std::visit(
        [&](auto& result) {
          if constexpr (std::is_same_v<std::decay_t<decltype(result)>, StagingResult>) {
            return on_staged(std::move(result), send);
          } else {
            return on_prepared(std::move(result), send);
          }
        },
        *next);
    if (ended) return ended;
  }
}

void HostTransfers::on_abort(const relay::control::AttachmentAborted& abort) {
  const auto failed = share_state::StageFailed{attachment_abort_text(abort.reason)};
  const auto transfer_key = key(abort.client_id, abort.transfer_id);

  std::optional<share_state::AttachmentProgress> attachment_line;
  if (auto found = incoming_.find(abort.client_id);
      found != incoming_.end() && found->second.transfer_id == abort.transfer_id) {
    attachment_line = share_state::AttachmentProgress{found->second.name, failed, found->second.bytes.size(),
                                                      found->second.size};
    incoming_.erase(found);
  }
  if (staging_.erase(transfer_key) != 0 && !attachment_line)
    attachment_line = share_state::AttachmentProgress{"attachment", failed, 0, 0};
  if (attachment_line)
    share_state::set_host_attachment_progress(context_.sharing, std::move(attachment_line));

  std::optional<share_state::FileFetchProgress> fetch_line;
  if (auto found = outgoing_.find(abort.client_id);
      found != outgoing_.end() && found->second.transfer_id == abort.transfer_id) {
    fetch_line = share_state::FileFetchProgress{found->second.name, failed, found->second.sent_bytes(),
                                                found->second.size()};
    outgoing_.erase(found);
  }
  if (preparing_.erase(transfer_key) != 0 && !fetch_line)
    fetch_line = share_state::FileFetchProgress{"file", failed, 0, 0};
  if (fetch_line) share_state::set_host_file_fetch_progress(context_.sharing, std::move(fetch_line));
}

void HostTransfers::on_broker_refusal(relay::ControlErrorCode code) {
  auto line = share_state::live_share_state_snapshot(context_.sharing)
                  .attachment.value_or(share_state::AttachmentProgress{"attachment", {}, 0, 0});
  line.stage = share_state::StageFailed{control_error_text(code)};
  share_state::set_host_attachment_progress(context_.sharing, std::move(line));
}

void HostTransfers::forget_joiner(const relay::ShareId& client) {
  incoming_.erase(client);
  outgoing_.erase(client);
  std::erase_if(staging_, [&](const Key& k) { return k.first == client.bytes; });
  std::erase_if(preparing_, [&](const Key& k) { return k.first == client.bytes; });
}

void HostTransfers::forget_all() {
  incoming_.clear();
  outgoing_.clear();
  staging_.clear();
  preparing_.clear();
}

}  // namespace velbrin::share_engine
