/*
 * Plans a remote target for each file, uploads the batch as a task off the pane's state, and keeps
 * a card per upload in app.upload_jobs. The card and the task share one byte counter, and the
 * request id ties the result back to its card.
 */
#include "handlers/ssh_attachment_upload.h"

#include <set>
#include <system_error>

#include "attachments/attachment_plan.h"
#include "pane_table/session_token.h"

namespace velbrin::handlers {

expected<std::vector<std::string>, std::string> upload_attachments_to_host(
    const pane_table::launch_target::Ssh& host, const std::vector<std::filesystem::path>& files,
    std::shared_ptr<std::atomic<std::uint64_t>> sent, attachments::ConnectHelper connect) {
  const attachments::AttachTarget target = attachments::target::Ssh{host.destination, host.folder, host.port};
  // One set for the whole loop: a fresh one per file would forget the names taken by earlier
  // files.
  std::set<std::string> used_names;
  std::vector<attachments::AttachmentPlan> plans;
  for (const auto& file : files) {
    auto plan =
        attachments::plan_attachment_target(attachments::item::LocalFile{file.string()}, target, used_names);
    // A single file without a plan refuses the whole batch before anything is sent.
    if (!plan) return fail(std::string("drop/paste not supported for this target"));
    plans.push_back(std::move(*plan));
  }
  attachments::UploadContext context;
  context.ssh = attachments::UploadContext::SshTarget{host.destination, host.port};
  context.uploaded_bytes = std::move(sent);
  context.connect = std::move(connect);
  return attachments::upload_file_to_remote(plans, context);
}

app::Task start_ssh_attachment_upload(app::App& app, dock::PaneId pane,
                                      const pane_table::launch_target::Ssh& host,
                                      std::vector<std::filesystem::path> files) {
  const pane_table::PaneSession* session = app.panes.find(pane);
  if (session == nullptr || files.empty()) return {};
  app::UploadJob job;
  job.session_token = pane_table::session_token(*session);
  job.file_name = files.front().filename().string();
  job.file_count = files.size();
  job.size_known = true;
  for (const auto& file : files) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
      // The total still sums the readable files: sizes 100, unreadable and 50 give 150 with
      // size_known false.
      job.size_known = false;
    } else {
      job.total_bytes += size;
    }
  }
  job.request_id = ++app.attachment_upload_counter;
  // The id, counter and token are taken out here because the job is moved into the card list
  // before the task is built.
  const std::uint64_t request_id = job.request_id;
  auto sent = job.sent;
  std::string token = job.session_token;
  app.upload_jobs[pane].push_back(std::move(job));
  return app::perform_task([host, files = std::move(files), sent = std::move(sent), request_id,
                            slot = pane.value, token = std::move(token)]() -> app::AppMessage {
    return app::AttachmentUploadDone{true, request_id, upload_attachments_to_host(host, files, sent), slot,
                                     token};
  });
}

void forget_attachment_upload(app::App& app, std::uint64_t request_id) {
  for (auto entry = app.upload_jobs.begin(); entry != app.upload_jobs.end(); ++entry) {
    auto& jobs = entry->second;
    const auto removed =
        std::erase_if(jobs, [&](const app::UploadJob& job) { return job.request_id == request_id; });
    if (removed == 0) continue;
    // Leaves no empty list behind for the pane. Erasing invalidates the iterator, so the function
    // must return before the loop advances it.
    if (jobs.empty()) app.upload_jobs.erase(entry);
    return;
  }
}

}  // namespace velbrin::handlers
