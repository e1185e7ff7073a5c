/*
 * Sends attachments to a pane's SSH host and keeps the bookkeeping for the card that shows the
 * progress. upload_attachments_to_host plans the items and hands the plans to the remote uploader,
 * while show_upload_card registers a job under the pane. The two meet in a shared byte counter:
 * the card returned here carries the one its job holds. The card's request id is later the key by
 * which forget_attachment_upload removes the job.
 */
#include "panes/ssh_attachment_upload.h"

#include <filesystem>
#include <system_error>

#include "pane_table/session_token.h"
#include "panes/session_attachments.h"

namespace velbrin::panes {
namespace {

struct UploadSize {
  std::uint64_t bytes = 0;
  bool known = true;
};

// Pasted content is already in memory, so its size is known; otherwise the source is a path. The
// error_code overload turns an unreadable file into an unknown size instead of an exception.
UploadSize source_size(const attachments::transfer::SshUpload& upload) {
  if (const auto* pasted = std::get_if<attachments::transfer::SshUpload::PastedSource>(&upload.source))
    return {pasted->bytes.size(), true};
  std::error_code error;
  const auto size = std::filesystem::file_size(std::get<std::string>(upload.source), error);
  return error ? UploadSize{0, false} : UploadSize{size, true};
}

std::string source_name(const attachments::transfer::SshUpload& upload) {
  if (const auto* pasted = std::get_if<attachments::transfer::SshUpload::PastedSource>(&upload.source))
    return pasted->name;
  const std::filesystem::path file = std::get<std::string>(upload.source);
  // A path that ends in a separator has no filename, so its whole text serves as the name.
  return file.has_filename() ? file.filename().string() : file.string();
}

}  // namespace

attachments::AttachTarget ssh_attach_target(const pane_table::launch_target::Ssh& host) {
  return attachments::target::Ssh{host.destination, host.folder, host.port};
}

expected<std::vector<std::string>, std::string> upload_attachments_to_host(
    const pane_table::launch_target::Ssh& host, const std::vector<attachments::AttachmentItem>& items,
    std::shared_ptr<std::atomic<std::uint64_t>> sent, attachments::ConnectHelper connect) {
  // Planning covers the whole batch, and its failure returns before the uploader is called.
  auto plans = plan_attachments(items, ssh_attach_target(host));
  if (!plans) return fail(plans.error());
  attachments::UploadContext context;
  context.ssh = attachments::UploadContext::SshTarget{host.destination, host.port};
  context.uploaded_bytes = std::move(sent);
  context.connect = std::move(connect);
  return attachments::upload_file_to_remote(*plans, context);
}

std::optional<UploadCard> show_upload_card(runtime::PanesState& panes, dock::PaneId pane,
                                           const std::vector<attachments::AttachmentPlan>& plans) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (session == nullptr) return std::nullopt;
  runtime::UploadJob job;
  job.file_count = 0;
  job.size_known = true;
  for (const auto& plan : plans) {
    const auto* upload = std::get_if<attachments::transfer::SshUpload>(&plan.transfer);
    if (upload == nullptr) continue;
    // The increment happens in the test, so only the first upload sees 0 and gives the job its
    // name.
    if (job.file_count++ == 0) job.file_name = source_name(*upload);
    const UploadSize size = source_size(*upload);
    // A total that no longer fits is as good as unknown.
    if (!size.known || job.total_bytes + size.bytes < job.total_bytes) job.size_known = false;
    job.total_bytes += size.bytes;
  }
  // Leaving before the counter is raised means that a batch without uploads uses up no request id
  // and adds no empty list for the pane.
  if (job.file_count == 0) return std::nullopt;
  job.session_token = pane_table::session_token(*session);
  job.request_id = ++panes.attachment_upload_counter;
  // The card must be made before the job is moved into the list, as it takes the id and the
  // counter from it.
  UploadCard card{job.request_id, job.sent};
  panes.upload_jobs[pane].push_back(std::move(job));
  return card;
}

void forget_attachment_upload(runtime::PanesState& panes, std::uint64_t request_id) {
  for (auto entry = panes.upload_jobs.begin(); entry != panes.upload_jobs.end(); ++entry) {
    auto& jobs = entry->second;
    const auto removed =
        std::erase_if(jobs, [&](const runtime::UploadJob& job) { return job.request_id == request_id; });
    if (removed == 0) continue;
    // Erasing the entry invalidates the loop's iterator; the return that follows keeps it from
    // being advanced. Ids come from one counter, so the search can end at the first pane that had
    // the job.
    if (jobs.empty()) panes.upload_jobs.erase(entry);
    return;
  }
}

}  // namespace velbrin::panes
