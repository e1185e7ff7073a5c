#include "panes/attachments.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "app_runtime/status_notice.h"
#include "clipboard/attachment_mention.h"
#include "clipboard/clipboard_paste.h"
#include "live_share/messages.h"
#include "live_share/relay_transfers.h"
#include "pane_table/session_token.h"
#include "panes/copy_paste.h"
#include "panes/session_attachments.h"
#include "panes/ssh_attachment_upload.h"
#include "workspace/dock_actions.h"

namespace velbrin::handlers {

app::Task attach_dropped_file(app::App& app, std::filesystem::path file) {
  const std::optional<dock::PaneId> pane = actions::focused_pane_id(app);
  if (!pane) return {};
  return attach_files_to_target(app, *pane, {std::move(file)});
}

std::optional<app::Task> attach_clipboard_paste(app::App& app, clipboard::Clipboard& clipboard) {
  const std::optional<dock::PaneId> pane = actions::focused_pane_id(app);
  const pane_table::PaneSession* session = pane ? app.panes.find(*pane) : nullptr;
  if (session == nullptr) return std::nullopt;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto unix_ms = static_cast<std::uint64_t>(
      std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count(), 0));
  clipboard::ClipboardPaste paste =
      clipboard::read_clipboard_paste(clipboard, app.paste_image_counter, unix_ms);
  if (auto* files = std::get_if<clipboard::PasteFiles>(&paste))
    return attach_files_to_target(app, *pane, std::move(files->files));
  if (auto* image = std::get_if<clipboard::PasteImage>(&paste)) {
    if (session->joined) {
      return queue_relay_attachment_batch(
          app, app, app, *pane,
          {live_share::PastedAttachment{std::move(image->name), std::move(image->png)}});
    }
    return attach_items_to_session(
        app, *pane, {attachments::item::PastedData{std::move(image->name), std::move(image->png)}});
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
  if (session->joined)
    return queue_relay_attachment_batch(
        app, app, app, pane, std::vector<live_share::AttachmentSource>(files.begin(), files.end()));
  std::vector<attachments::AttachmentItem> items;
  for (const auto& file : files) items.emplace_back(attachments::item::LocalFile{file.string()});
  return attach_items_to_session(app, pane, std::move(items));
}

void finish_attachment_upload(app::App& app, app::AttachmentUploadDone done) {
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
  if (!mention.empty() && session->writer) paste_text_into_pane(app, dock::PaneId{done.pane_slot}, mention);
  if (!done.outcome->empty())
    show_status_notice(app, fmt::format("attached {} file(s)", done.outcome->size()));
}

}  // namespace velbrin::handlers
