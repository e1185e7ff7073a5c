/*
 * Starts an interactive agent task for a checked run and shows it as a new tab in the target
 * window. Window, focus and isolation are checked first, then the process is launched, attached to
 * a terminal, registered as a pane and docked. The launched session moves into the pane record on
 * the way, so everything needed from it is taken beforehand. Each failing step returns its error
 * text, and the dock is changed only after registration has succeeded.
 */
#include "orchestrator/run_session_opener.h"

#include <chrono>

#include "agents/codex/watch.h"
#include "app_paths/app_paths.h"
#include "native_session/interactive_launch.h"
#include "orchestrator/records_browser.h"
#include "panes/initial_size.h"
#include "panes/session_panes.h"
#include "panes/session_rows.h"
#include "panes/terminal_sizes.h"
#include "project_view/agent_kind.h"
#include "runtime/dock_actions.h"
#include "session/pty_command.h"
#include "session/session_spawn.h"

namespace velbrin::orchestrator {
namespace {

// Keeps the agent kind and its launch record together, so the record's alternative always matches
// the agent.
struct AgentChoice {
  project_view::AgentKind agent;
  pane_table::SessionLaunchRecord record;
};

AgentChoice agent_choice(manager::ManagerAgentKind agent) {
  // Every value other than Codex is treated as Claude Code.
  if (agent == manager::ManagerAgentKind::Codex)
    return {project_view::AgentKind::Codex, pane_table::launch_record::Codex{}};
  return {project_view::AgentKind::ClaudeCode, pane_table::launch_record::ClaudeCode{}};
}

// The result points to the caller's host environment instead of copying it, so that object must
// outlive the launch. The inline display flags are the negated fullscreen settings.
manager::InteractiveLaunch launch_of(const agent_state::AgentsState& agents, const runtime::LookState& look,
                                     const SessionHostRequest& request, const CheckedRun& checked,
                                     pane_state::GridSize grid, const agent_launch::HostEnvironment& host) {
  return manager::InteractiveLaunch{
      .registry_root = request.registry_root,
      .request = {request.manager_id, request.run, checked.configuration_revision},
      .catalog = checked.catalog,
      .size = {grid.columns, grid.rows},
      .display = {.claude_inline = !agents.claude_fullscreen,
                  .codex_inline = !agents.codex_fullscreen,
                  .appearance = look.theme.appearance},
      .host = &host,
      .spawn = [](const agent_launch::LaunchCommand& command, os::PtySize size) {
        return session::spawn_command_child(command, size.columns, size.rows);
      }};
}

}  // namespace

expected<dock::PaneId, std::string> open_interactive_manager_session(
    runtime::PanesState& panes, runtime::WorkspaceState& workspace, agent_state::AgentsState& agents,
    const runtime::LookState& look, const panes::WindowContentView& content,
    const SessionHostRequest& request, const CheckedRun& checked, const agent_launch::HostEnvironment& host) {
  const std::optional<runtime::WindowId> window = runtime::target_window_id(workspace);
  const runtime::WindowState* state = runtime::target_window_state(workspace);
  // These checks come before the launch, so a missing window, an unfocused dock or an isolated run
  // is refused while no process has been started.
  if (!window || state == nullptr) return fail(std::string(kRunWindowUnavailable));
  if (!state->dock.focused) return fail(std::string(kNoFocusedPane));
  if (app_paths().is_isolated()) return fail(std::string(session::kIsolatedTerminalError));
  pane_state::GridSize grid = panes::initial_terminal_size(panes, workspace, content);
  // Neither side of the terminal may be zero: a grid of 0 by 40 is launched as 1 by 40.
  grid.columns = std::max<std::uint16_t>(grid.columns, 1);
  grid.rows = std::max<std::uint16_t>(grid.rows, 1);

  AgentChoice choice = agent_choice(checked.run.session.agent);
  // Taken before the launch and used for both the Codex watch record and the pane's creation time,
  // so the two agree.
  const auto launched_at = std::chrono::system_clock::now();
  std::optional<remote_hosts::CodexLaunchRecord> watch;
  if (choice.agent == project_view::AgentKind::Codex) watch = agents::codex_watch_record(launched_at, true);

  auto launched = manager::launch_interactive_task(launch_of(agents, look, request, checked, grid, host));
  if (!launched) return fail(std::move(launched.error()));
  const std::string title = std::string(project_view::agent_display_name(choice.agent)) + " task";
  // The child is already running, so this command only describes it to the terminal; arguments and
  // environment stay empty.
  const agent_launch::LaunchCommand command{
      .program = launched->program, .args = {}, .cwd = launched->working_folder, .env = {}};
  auto spawn = session::attach_terminal(launched->session->child(), command, title, grid.columns, grid.rows);
  if (!spawn) return fail(std::move(spawn.error()));
  // Must be taken before the session is moved into the pane below.
  auto transcript = launched->session->transcript_copy();

  // Only the Claude Code record receives the folder here, and it has to be filled in before the
  // record is moved into the pane.
  if (auto* claude = std::get_if<pane_table::launch_record::ClaudeCode>(&choice.record))
    claude->cwd = launched->working_folder;
  const session::AgentKind kind = choice.agent == project_view::AgentKind::Codex
                                      ? session::AgentKind::Codex
                                      : session::AgentKind::ClaudeCode;
  pane_table::PaneSession pane{.agent = kind, .created_at = launched_at};
  pane.kind = static_cast<pane_table::SessionKind>(kind);  // the two enumerations share their numbers
  pane.run_launch = std::move(launched->session);
  pane.launch_record = std::move(choice.record);
  // Stays empty when the session offers no transcript. Otherwise the callback holds the transcript
  // through a shared pointer, so copies of the callback all write to the same one.
  session::OutputCopy copy;
  if (transcript) {
    copy = [log = std::make_shared<manager::TranscriptCopy>(std::move(*transcript))](std::string_view bytes) {
      log->copy(bytes);
    };
  }
  auto pane_id = panes::register_terminal_spawn(panes, agents, look, std::move(*spawn), std::move(pane),
                                                std::move(copy));
  if (!pane_id) return fail(std::move(pane_id.error()));
  // The binding is keyed by pane id, which exists only after registration. An entry already stored
  // under that id is replaced.
  if (watch)
    agents.codex_watch_table.insert_or_assign(*pane_id, agent_state::CodexBinding{std::move(*watch)});
  // The window and its focused group were checked above and nothing ran in between.
  runtime::dock_as_new_tab(workspace, *pane_id);
  runtime::clear_orchestrator_keyboard_mode(
      workspace.window_states.at(*window));  // the new terminal takes the keyboard
  // Runs after docking so that the layout takes the new tab into account.
  panes::relayout_window(panes, workspace, content, *window);
  return *pane_id;
}

}  // namespace velbrin::orchestrator
