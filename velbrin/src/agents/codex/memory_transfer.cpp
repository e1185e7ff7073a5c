#include "agents/codex/memory_transfer.h"

#include "agents/codex/memory_migration_prompt.h"
#include "agents/session_palette.h"
#include "pane_table/pane_table.h"
#include "runtime/status_notice.h"

namespace velbrin::agents {
namespace {

// The Codex session a transfer goes to; none after saying why not.
const pane_table::PaneSession* codex_session(const runtime::PanesState& panes,
                                             runtime::StatusNoticeState& notice, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) {
    show_status_notice(notice, "session not available");
    return nullptr;
  }
  if (session->kind != pane_table::SessionKind::Codex) {
    show_status_notice(notice, "transfer requires a Codex session");
    return nullptr;
  }
  return session;
}

bool chosen(const agent_state::MemoryTransferOptions& options, MemoryTransferOption option) {
  return options[static_cast<std::size_t>(option)];
}

}  // namespace

std::string imported_memory_archive(const std::optional<std::filesystem::path>& home) {
  const std::filesystem::path archive =
      std::filesystem::path(".codex") / "imported-claude-memory" / "projects";
  return ((home ? *home : std::filesystem::path("~")) / archive).string() + "/";
}

void open_memory_transfer(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                          runtime::StatusNoticeState& notice) {
  if (!agents.session_palette) return;
  const agent_state::SessionPalette taken = std::move(*agents.session_palette);
  agents.session_palette.reset();
  agents.memory_transfer.reset();
  if (!taken.is_codex()) {
    show_status_notice(notice, "transfer is available for Codex sessions");
    return;
  }
  if (codex_session(panes, notice, taken.session))
    agents.memory_transfer = agent_state::MemoryTransfer{taken.window, taken.session};
}

void set_memory_transfer_option(agent_state::AgentsState& agents, bool on, MemoryTransferOption option) {
  const auto index = static_cast<std::size_t>(option);
  if (agents.memory_transfer && index < agent_state::kMemoryTransferOptions)
    agents.memory_transfer->options[index] = on;
}

runtime::Task insert_memory_transfer(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                     runtime::WorkspaceState& workspace, runtime::StatusNoticeState& notice,
                                     const std::optional<std::filesystem::path>& home) {
  if (!agents.memory_transfer) return {};
  const agent_state::MemoryTransfer taken = *agents.memory_transfer;
  agents.memory_transfer.reset();
  const pane_table::PaneSession* session = codex_session(panes, notice, taken.session);
  if (!session) return {};
  using Option = MemoryTransferOption;
  const MemoryMigrationScope scope{
      .project_path = pane_table::working_directory(*session).value_or(""),
      .archive_path = imported_memory_archive(home),
      .agents_rules = chosen(taken.options, Option::AgentsRules),
      .memory_index = chosen(taken.options, Option::MemoryFile),
      .archived_memory = chosen(taken.options, Option::ImportedArchive),
      .workflows = chosen(taken.options, Option::Workflows),
      .hooks_and_gates = chosen(taken.options, Option::HooksGates),
      .prompt_history = chosen(taken.options, Option::PromptHistory),
      .dry_run = chosen(taken.options, Option::DryRunFirst),
      .ssh_target = session->launch_target &&
                    std::holds_alternative<pane_table::launch_target::Ssh>(*session->launch_target),
  };
  return reveal_and_paste(workspace, taken.session, codex_memory_migration_prompt(scope));
}

}  // namespace velbrin::agents
