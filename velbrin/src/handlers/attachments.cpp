/*
 * Sends dropped or pasted files to a pane's session by the route that fits where it runs: a relay
 * batch for a joined session, an upload for an SSH host, or the plain paths for a local program.
 * The local route answers at once with the same result message an upload ends in. Finishing that
 * message checks that the pane still holds the same session, then pastes a mention of the files
 * and shows a notice.
 */
#include "handlers/attachments.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "actions/dock_actions.h"
#include "clipboard/attachment_mention.h"
#include "clipboard/clipboard_paste.h"
#include "handlers/pane_clipboard.h"
#include "handlers/relay_transfers.h"
#include "handlers/ssh_attachment_upload.h"
#include "handlers/status_notice.h"
#include "pane_table/session_token.h"

namespace velbrin::handlers {
namespace {

bool on_ssh_host(const pane_table::PaneSession& session) {
  return session.launch_target &&
         std::holds_alternative<pane_table::launch_target::Ssh>(*session.launch_target);
}

}  // namespace

app::Task attach_dropped_file(app::App& app, std::filesystem::path file) {
  const std::optional<dock::PaneId> pane = actions::focused_pane_id(app);
  if (!pane) return {};
  return attach_files_to_target(app, *pane, {std::move(file)});
}

// An empty optional means the paste was not claimed here; an engaged one, even with an empty task,
// means it was dealt with. Panes that are neither joined nor on an SSH host are turned away before
// the clipboard is read.
std::optional<app::Task> attach_clipboard_paste(app::App& app, clipboard::Clipboard& clipboard) {
  const std::optional<dock::PaneId> pane = actions::focused_pane_id(app);
  const pane_table::PaneSession* session = pane ? app.panes.find(*pane) : nullptr;
  if (session == nullptr || !(session->joined || on_ssh_host(*session))) return std::nullopt;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // A clock set before 1970 gives a negative count, which the unsigned cast would turn into a huge
  // number, so it is clamped to 0 first.
  const auto unix_ms = static_cast<std::uint64_t>(
      std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count(), 0));
  clipboard::ClipboardPaste paste =
      clipboard::read_clipboard_paste(clipboard, app.paste_image_counter, unix_ms);
  if (auto* files = std::get_if<clipboard::PasteFiles>(&paste))
    return attach_files_to_target(app, *pane, std::move(files->files));
  // Past this point only joined sessions go on: an SSH pane claims pasted files, but not images or
  // a failed image read.
  if (!session->joined) return std::nullopt;
  if (auto* image = std::get_if<clipboard::PasteImage>(&paste)) {
    return queue_relay_attachment_batch(
        app, *pane, {live_share::PastedAttachment{std::move(image->name), std::move(image->png)}});
  }
  if (const auto* failed = std::get_if<clipboard::PasteImageFailed>(&paste)) {
    show_status_notice(app, failed->notice);
    return app::Task{};
  }
  return std::nullopt;
}

app::Task attach_files_to_target(app::App& app, dock::PaneId pane, std::vector<std::filesystem::path> files) {
  const pane_table::PaneSession* session = app.panes.find(pane);
  if (session == nullptr || files.empty()) return {};
  // Joined is tested before the launch target, so a joined session uses the relay whatever target
  // it carries.
  if (session->joined)
    return queue_relay_attachment_batch(
        app, pane, std::vector<live_share::AttachmentSource>(files.begin(), files.end()));
  if (session->launch_target) {
    if (const auto* host = std::get_if<pane_table::launch_target::Ssh>(&*session->launch_target))
      return start_ssh_attachment_upload(app, pane, *host, std::move(files));
  }
  // A local program opens the files where they are.
  std::vector<std::string> paths;
  for (const auto& file : files) paths.push_back(file.string());
  // No upload request was made, so the message says false with id 0, and finish_attachment_upload
  // then has no request to forget. The token records which session the files were meant for.
  return app::task_done(
      app::AttachmentUploadDone{false, 0, std::move(paths), pane.value, pane_table::session_token(*session)});
}

void finish_attachment_upload(app::App& app, app::AttachmentUploadDone done) {
  // Done ahead of the checks below, so the request is forgotten even when its pane has closed or
  // now holds another session.
  if (done.request_id_present) forget_attachment_upload(app, done.request_id);
  const pane_table::PaneSession* session = app.panes.find(dock::PaneId{done.pane_slot});
  // A later session in the same slot never sees an earlier session's files.
  if (session == nullptr || session->joined || pane_table::session_token(*session) != done.session_token)
    return;
  if (!done.outcome) {
    show_status_notice(app, "attach failed: " + done.outcome.error());
    return;
  }
  const std::string mention = clipboard::attachment_mention_text(*done.outcome);
  if (!mention.empty() && session->writer) paste_text_into_pane(*session, mention);
  if (!done.outcome->empty())
    show_status_notice(app, fmt::format("attached {} file(s)", done.outcome->size()));
}

}  // namespace velbrin::handlers
