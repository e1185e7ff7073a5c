#include "pane_table/pane_close.h"

#include <algorithm>

#include "pane_table/session_close_record.h"

namespace velbrin::pane_table {

void close_pane_with_grace(app::App& app, dock::PaneId pane, std::chrono::steady_clock::time_point now) {
  std::optional<PaneSession> session = save_session_on_close(app, pane);
  if (!session || !session->child) return;
  if (session->writer) session->writer->write("\x03\x03");
  app.closing_children.push_back({std::move(session->child), now + kCloseGrace});
}

void reap_closing_children(app::App& app, std::chrono::steady_clock::time_point now) {
  std::erase_if(app.closing_children, [&](app::ClosingChild& closing) {
    if (closing.child->try_wait()) return true;
    if (now < closing.deadline) return false;
    // A hang-up and, at once, a kill; the child is reaped before its handle goes.
    closing.child->terminate(std::chrono::milliseconds(0));
    return true;
  });
}

}  // namespace velbrin::pane_table
