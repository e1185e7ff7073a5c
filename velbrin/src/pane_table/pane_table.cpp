/*
 * Keeps the panes' sessions in a vector of optional slots, with the index as the pane's
 * identifier. Slots are emptied but never erased, so the ids of other panes stay valid. A pointer
 * from find lasts only until its pane is removed or an insert makes the vector grow. Two helpers
 * beside the table give a session's stored word and its folder.
 */
#include "pane_table/pane_table.h"

#include <utility>

#include <algorithm>

#include "project_view/agent_kind.h"

namespace velbrin::pane_table {

std::string_view session_kind_word(SessionKind kind) {
  switch (kind) {
    case SessionKind::ClaudeCode:
      return project_view::agent_program(project_view::AgentKind::ClaudeCode);
    case SessionKind::Codex:
      return project_view::agent_program(project_view::AgentKind::Codex);
    case SessionKind::OpenCode:
      return project_view::agent_program(project_view::AgentKind::OpenCode);
    case SessionKind::Shell:
      break;
  }
  return "shell";
}

std::optional<std::string> working_directory(const PaneSession& session) {
  if (session.launch_target)
    if (const auto* ssh = std::get_if<launch_target::Ssh>(&*session.launch_target)) return ssh->folder;
  return session.cwd;
}

dock::PaneId PaneTable::insert(PaneSession session) {
  auto free = std::find_if(slots_.begin(), slots_.end(), [](const auto& slot) { return !slot.has_value(); });
  // Growing the vector invalidates iterators, so `free` is taken anew from the insert.
  if (free == slots_.end()) free = slots_.insert(slots_.end(), std::nullopt);
  *free = std::move(session);
  // With slots 0 and 2 occupied the new pane gets 1; with 0, 1 and 2 occupied it gets 3.
  return dock::PaneId{static_cast<std::uint64_t>(free - slots_.begin())};
}

const PaneSession* PaneTable::find(dock::PaneId pane) const {
  if (pane.value >= slots_.size() || !slots_[pane.value]) return nullptr;
  return &*slots_[pane.value];
}

PaneSession* PaneTable::find(dock::PaneId pane) {
  // Both overloads share one bounds check; the cast is allowed because this one runs only on a
  // non-const table.
  return const_cast<PaneSession*>(std::as_const(*this).find(pane));
}

std::optional<PaneSession> PaneTable::remove(dock::PaneId pane) {
  if (pane.value >= slots_.size()) return std::nullopt;
  // Moving from an optional leaves it engaged, so it is the exchange with nullopt that frees the
  // slot.
  std::optional<PaneSession> taken = std::exchange(slots_[pane.value], std::nullopt);
  return taken;
}

std::size_t PaneTable::live_count() const {
  return static_cast<std::size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s.has_value(); }));
}

std::vector<dock::PaneId> PaneTable::live_panes() const {
  std::vector<dock::PaneId> panes;
  // Asked several times after every step: one allocation, not one per doubling.
  panes.reserve(slots_.size());
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    if (slots_[slot]) panes.push_back(dock::PaneId{slot});
  }
  return panes;
}

}  // namespace velbrin::pane_table
