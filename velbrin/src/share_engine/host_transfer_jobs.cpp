#include "share_engine/host_transfer_jobs.h"

#include <set>

#include "attachments/upload_batch.h"
#include "share_engine/attachment_paste.h"
#include "share_engine/transfer_names.h"

namespace velbrin::share_engine {
namespace {

using Reason = relay::AttachmentAbortReason;

constexpr std::size_t kMaxReferenceBytes = 4096;

// Every failure of the ingest is reported to the joiner as one reason, with its own text.
StagingResult staging_failure(StagingResult result, std::string detail) {
  result.outcome = Reason::IngestFailed;
  result.detail = std::move(detail);
  return result;
}

attachments::UploadContext upload_context(const HostSessionPlace& place) {
  attachments::UploadContext context;
  context.base_folder = place.local_folder;
  context.connect = place.connect_helper;
  if (const auto* ssh = std::get_if<attachments::target::Ssh>(&place.target))
    context.ssh = attachments::UploadContext::SshTarget{ssh->destination, ssh->port};
  return context;
}

}  // namespace

StagingResult stage_received_attachment(ReceivedAttachment attachment, const HostSessionPlace& place,
                                        const SharedSessionInput& input) {
  StagingResult result{attachment.name,        attachment.bytes.size(), attachment.client_id,
                       attachment.transfer_id, Reason::IngestFailed,    std::nullopt};
  const auto stored_name = stored_attachment_name(attachment.name, attachment.transfer_id);
  std::set<std::string> used_names;
  auto plan = attachments::plan_attachment_target(
      attachments::item::PastedData{stored_name, std::move(attachment.bytes)}, place.target, used_names);
  // A local session without a known folder would write wherever this process runs.
  if (!plan ||
      (std::holds_alternative<attachments::target::Local>(place.target) && place.local_folder.empty()))
    return staging_failure(std::move(result), "drop/paste is not supported for the host target");
  auto stored = attachments::upload_file_to_remote({std::move(*plan)}, upload_context(place));
  if (!stored) return staging_failure(std::move(result), stored.error());
  if (stored->empty()) return staging_failure(std::move(result), "attachment ingest produced no reference");
  const std::string& reference = stored->front();
  if (reference.empty() || reference.size() > kMaxReferenceBytes)
    return staging_failure(std::move(result), "attachment ingest produced an invalid reference");
  if (!input.terminal || !input.writer)
    return staging_failure(std::move(result), "host PTY writer is unavailable");
  std::atomic<bool> no_bell{false};
  auto pasted = paste_attachment_reference(*input.terminal, *input.writer, input.bell ? *input.bell : no_bell,
                                           reference);
  if (!pasted) return staging_failure(std::move(result), "host PTY input failed: " + pasted.error().message);
  result.outcome = reference;
  return result;
}

LinkContextSource fixed_link_context(pathlink::LinkContext context) {
  return [context = std::move(context)] { return context; };
}

FileWorkerResult run_file_worker(FileWorkerRequest request, const HostSessionPlace& place) {
  auto outcome = prepare_host_file(
      pathlink::LinkCandidate{request.path, std::nullopt, request.kind}, place.links(),
      {request.room_id, request.client_id, request.transfer_id, place.temp_folder, place.connect_helper});
  return {request.client_id, request.transfer_id, std::move(request.path), std::move(outcome)};
}

}  // namespace velbrin::share_engine
