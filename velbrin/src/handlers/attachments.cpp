#include "handlers/attachments.h"

#include <fmt/format.h>

#include "actions/dock_actions.h"
#include "clipboard/attachment_mention.h"
#include "handlers/pane_clipboard.h"
#include "handlers/relay_transfers.h"
#include "handlers/status_notice.h"

namespace velbrin::handlers {

app::Task attach_dropped_file(app::App& app, std::filesystem::path file) {
  const std::optional<dock::PaneId> pane = actions::focused_pane_id(app);
  if (!pane) return {};
  return attach_files_to_target(app, *pane, {std::move(file)});
}

std::optional<app::Task> attach_clipboard_files(app::App& app, clipboard::Clipboard& clipboard) {
  const std::optional<dock::PaneId> pane = actions::focused_pane_id(app);
  const pane_table::PaneSession* session = pane ? app.panes.find(*pane) : nullptr;
  if (session == nullptr || !session->joined) return std::nullopt;
  auto files = clipboard::read_clipboard_files(clipboard);
  if (!files) return std::nullopt;
  return attach_files_to_target(app, *pane, std::move(*files));
}

app::Task attach_files_to_target(app::App& app, dock::PaneId pane, std::vector<std::filesystem::path> files) {
  const pane_table::PaneSession* session = app.panes.find(pane);
  if (session == nullptr || files.empty()) return {};
  if (session->joined) return queue_relay_attachment_batch(app, pane, std::move(files));
  // A local program opens the files where they are.
  std::vector<std::string> paths;
  for (const auto& file : files) paths.push_back(file.string());
  return app::task_done(app::AttachmentUploadDone{false, 0, std::move(paths), pane.value, 0});
}

void finish_attachment_upload(app::App& app, app::AttachmentUploadDone done) {
  const pane_table::PaneSession* session = app.panes.find(dock::PaneId{done.pane_slot});
  if (session == nullptr || session->joined) return;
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
