/*
 * Carries dropped or pasted items to the program in a pane. Each item is first planned for the
 * session's target, and one that cannot be planned stops the whole batch before anything is
 * transferred. If no plan needs a transfer, the texts to insert come back at once. Otherwise the
 * local folder, SSH address and upload card are gathered here, and a background job does the
 * transfers. Every result is an AttachmentUploadDone tagged with the pane and its session token.
 */
#include "panes/session_attachments.h"

#include <algorithm>
#include <set>

#include "pane_table/session_token.h"
#include "panes/file_search.h"
#include "panes/messages.h"
#include "panes/ssh_attachment_upload.h"
#include "runtime/status_notice.h"

namespace velbrin::panes {
namespace {

using attachments::AttachmentPlan;

bool transfers_nothing(const AttachmentPlan& plan) {
  return std::holds_alternative<attachments::transfer::Nothing>(plan.transfer);
}

bool writes_locally(const AttachmentPlan& plan) {
  return std::holds_alternative<attachments::transfer::LocalStagingWrite>(plan.transfer);
}

}  // namespace

attachments::AttachTarget attach_target_of(const pane_table::PaneSession& session) {
  // A session without a launch target, or with one that is neither SSH nor WSL, is treated as
  // local.
  if (!session.launch_target) return attachments::target::Local{};
  if (const auto* ssh = std::get_if<pane_table::launch_target::Ssh>(&*session.launch_target))
    return ssh_attach_target(*ssh);
  if (const auto* wsl = std::get_if<pane_table::launch_target::Wsl>(&*session.launch_target))
    return attachments::target::Wsl{wsl->distro};
  return attachments::target::Local{};
}

expected<std::vector<AttachmentPlan>, std::string> plan_attachments(
    const std::vector<attachments::AttachmentItem>& items, const attachments::AttachTarget& target) {
  // The set is passed to the planning of each item, so a name taken by an earlier item is known to
  // the later ones.
  std::set<std::string> used_names;
  std::vector<AttachmentPlan> plans;
  for (const auto& item : items) {
    auto plan = attachments::plan_attachment_target(item, target, used_names);
    if (!plan) return fail(std::string("drop/paste not supported for this target"));
    plans.push_back(std::move(*plan));
  }
  return plans;
}

runtime::Task attach_items_to_session(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                      dock::PaneId pane, std::vector<attachments::AttachmentItem> items) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (session == nullptr || items.empty()) return {};
  const attachments::AttachTarget target = attach_target_of(*session);
  auto plans = plan_attachments(items, target);
  if (!plans) {
    show_status_notice(notice, plans.error());
    return {};
  }
  std::string token = pane_table::session_token(*session);
  // One plan that needs a transfer sends the whole batch through the job, keeping the results
  // together.
  if (std::ranges::all_of(*plans, transfers_nothing)) {
    std::vector<std::string> texts;
    for (auto& plan : *plans) texts.push_back(std::move(plan.insert_text));
    // False and 0 stand for "no upload card", as in the job's result when no card was shown.
    return runtime::task_done(AttachmentUploadDone{false, 0, std::move(texts), pane.value, std::move(token)});
  }
  attachments::UploadContext context;
  // The folder is required only when something is written locally, so a batch without such plans
  // does not fail over an unknown folder.
  if (std::ranges::any_of(*plans, writes_locally)) {
    // The folder the program is in now: the relative paths typed for staged items lead there.
    const std::optional<pathlink::LocalContext> folder = pane_search_folder(panes, pane);
    if (!folder) {
      show_status_notice(notice, "attach failed: the session's folder is not known");
      return {};
    }
    context.base_folder = folder->cwd;
  }
  if (const auto* ssh = std::get_if<attachments::target::Ssh>(&target))
    context.ssh = attachments::UploadContext::SshTarget{ssh->destination, ssh->port};
  // The card comes after the folder check, so that failure does not leave a card behind.
  const std::optional<UploadCard> card = show_upload_card(panes, pane, *plans);
  if (card) context.uploaded_bytes = card->sent;
  // Plans and context move into the job, while card id, slot and token are copied into both
  // callbacks. A job that fails to finish thus reports on the same card and session.
  return runtime::job_task(
      [plans = std::move(*plans), context = std::move(context),
       request_id = card ? std::optional(card->request_id) : std::nullopt, slot = pane.value,
       token]() -> runtime::AppMessage {
        return AttachmentUploadDone{request_id.has_value(), request_id.value_or(0),
                                    attachments::upload_file_to_remote(plans, context), slot, token};
      },
      [request_id = card ? std::optional(card->request_id) : std::nullopt, slot = pane.value,
       token](const runtime::JoinFailure& failure) -> runtime::AppMessage {
        return AttachmentUploadDone{request_id.has_value(), request_id.value_or(0),
                                    fail(runtime::join_failure_text(failure)), slot, token};
      });
}

}  // namespace velbrin::panes
