/*
 * Routes dropped files and clipboard content to a pane, then reports the result once an upload is
 * done. Drops and pasted files meet in attach_files_to_target, which splits on whether the session
 * is joined: joined panes go through send_to_host, others through attach_items_to_session. Uploads
 * end in finish_attachment_upload, which checks the session token before it types anything, since
 * the pane's slot may hold another session by then.
 */
#include "panes/attachments.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "clipboard/attachment_mention.h"
#include "clipboard/clipboard_paste.h"
#include "pane_table/session_token.h"
#include "panes/copy_paste.h"
#include "panes/session_attachments.h"
#include "panes/ssh_attachment_upload.h"
#include "runtime/dock_actions.h"
#include "runtime/status_notice.h"

namespace velbrin::panes {

runtime::Task attach_dropped_file(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                  const runtime::WorkspaceState& workspace, std::filesystem::path file,
                                  const SendToHost& send_to_host) {
  // The target is fixed here, when the file is dropped; a later change of focus does not redirect
  // it.
  const std::optional<dock::PaneId> pane = runtime::focused_pane_id(workspace);
  if (!pane) return {};
  return attach_files_to_target(panes, notice, *pane, {std::move(file)}, send_to_host);
}

runtime::Task paste_clipboard_into_focused_pane(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                                runtime::StatusNoticeState& notice,
                                                const runtime::WorkspaceState& workspace,
                                                clipboard::Clipboard& clipboard,
                                                const SendToHost& send_to_host) {
  const std::optional<dock::PaneId> pane = runtime::focused_pane_id(workspace);
  // No focused pane and a pane without a session both end here, before the clipboard is touched.
  const pane_table::PaneSession* session = pane ? panes.panes.find(*pane) : nullptr;
  if (session == nullptr) return {};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The milliseconds go into the name of a pasted image; a clock set before 1970 gives 0 instead
  // of a wrapped number.
  const auto unix_ms = static_cast<std::uint64_t>(
      std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count(), 0));
  // Read once: an owner that confirms the end of a transfer in pieces twice leaves an answer that
  // a request right after it would take for its own, and read as empty.
  clipboard::ClipboardPaste paste =
      clipboard::read_clipboard_paste(clipboard, panes.paste_image_counter, unix_ms);
  if (auto* files = std::get_if<clipboard::PasteFiles>(&paste))
    return attach_files_to_target(panes, notice, *pane, std::move(files->files), send_to_host);
  if (auto* image = std::get_if<clipboard::PasteImage>(&paste)) {
    // A joined session's program runs at its host, so the image's name and bytes are sent there;
    // otherwise the same pair becomes an item for the local session.
    if (session->joined)
      return send_to_host(*pane,
                          {share_engine::PastedAttachment{std::move(image->name), std::move(image->png)}});
    return attach_items_to_session(
        panes, notice, *pane, {attachments::item::PastedData{std::move(image->name), std::move(image->png)}});
  }
  if (const auto* text = std::get_if<clipboard::PasteText>(&paste)) {
    // Text for a program that has exited is dropped without a notice.
    if (!session->exited->load()) paste_text_into_pane(panes, agents, notice, *pane, text->text);
    return {};
  }
  if (const auto* failed = std::get_if<clipboard::PasteFailed>(&paste))
    show_status_notice(notice, failed->notice);
  return {};
}

runtime::Task attach_files_to_target(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                     dock::PaneId pane, std::vector<std::filesystem::path> files,
                                     const SendToHost& send_to_host) {
  // The session is looked up by id here, so callers may pass a pane that has none; that and an
  // empty list do nothing.
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (session == nullptr || files.empty()) return {};
  // The whole list goes out as one batch, each path turned into an attachment source.
  if (session->joined)
    return send_to_host(pane, std::vector<share_engine::AttachmentSource>(files.begin(), files.end()));
  std::vector<attachments::AttachmentItem> items;
  for (const auto& file : files) items.emplace_back(attachments::item::LocalFile{file.string()});
  return attach_items_to_session(panes, notice, pane, std::move(items));
}

void finish_attachment_upload(runtime::PanesState& panes, agent_state::AgentsState& agents,
                              runtime::StatusNoticeState& notice, AttachmentUploadDone done) {
  // The card is forgotten before any of the returns below, so it also goes when the upload failed
  // or the pane was closed or reused meanwhile.
  if (done.request_id_present) forget_attachment_upload(panes, done.request_id);
  const pane_table::PaneSession* session = panes.panes.find(dock::PaneId{done.pane_slot});
  // A later session in the same slot never sees an earlier session's files.
  if (session == nullptr || session->joined || pane_table::session_token(*session) != done.session_token)
    return;
  if (!done.outcome) {
    show_status_notice(notice, "attach failed: " + done.outcome.error());
    return;
  }
  const std::string mention = clipboard::attachment_mention_text(*done.outcome);
  // The mention needs a writer to reach the program, but the notice below depends only on the
  // outcome: three paths give "attached 3 file(s)" even when nothing could be typed.
  if (!mention.empty() && session->writer)
    paste_text_into_pane(panes, agents, notice, dock::PaneId{done.pane_slot}, mention);
  if (!done.outcome->empty())
    show_status_notice(notice, fmt::format("attached {} file(s)", done.outcome->size()));
}

}  // namespace velbrin::panes
