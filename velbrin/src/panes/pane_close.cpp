#include "panes/pane_close.h"

#include <algorithm>

#include <fmt/format.h>

namespace velbrin::panes {

void end_session_with_grace(runtime::PanesState& panes, std::optional<pane_table::PaneSession> session,
                            std::chrono::steady_clock::time_point now) {
  if (!session || !session->child) return;
  if (session->writer) (void)session->writer->write("\x03\x03");
  // A pid names one child until it is reaped, so the names of closing children never collide.
  std::string name = fmt::format("{} (pid {})", session->label, session->child->process_id().value_or(0));
  panes.session_exit_watches.insert_or_assign(name, session->exited);
  panes.closing_children.push_back({std::move(session->child), now + kCloseGrace, std::move(name)});
}

void reap_closing_children(runtime::PanesState& panes, std::chrono::steady_clock::time_point now) {
  std::erase_if(panes.closing_children, [&](runtime::ClosingChild& closing) {
    const auto watch = panes.session_exit_watches.find(closing.watch_name);
    if (closing.child->try_wait()) {
      if (watch != panes.session_exit_watches.end()) watch->second->store(true);
    } else if (now < closing.deadline) {
      return false;
    } else {
      // A hang-up and, at once, a kill; the child is reaped before its handle goes.
      closing.child->terminate(std::chrono::milliseconds(0));
    }
    if (watch != panes.session_exit_watches.end()) panes.session_exit_watches.erase(watch);
    return true;
  });
}

std::shared_ptr<os::ChildProcessHandle> take_newest_closing_child(runtime::PanesState& panes) {
  if (panes.closing_children.empty()) return nullptr;
  runtime::ClosingChild newest = std::move(panes.closing_children.back());
  panes.closing_children.pop_back();
  panes.session_exit_watches.erase(newest.watch_name);
  return std::move(newest.child);
}

}  // namespace velbrin::panes
