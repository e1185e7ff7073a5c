/*
 * Turns a run into a launch command, and that command into a docked terminal pane. Opening looks
 * for a target window with a focused group first, then builds the command, starts the pane
 * session, docks it and lays the window out again. A failing step returns its text before the next
 * one runs, so a tab is only docked for a session that has started.
 */
#include "handlers/run_session_opener.h"

#include <variant>

#include "actions/dock_actions.h"
#include "agent_launch/agent_command.h"
#include "agent_launch/native_agent.h"
#include "handlers/window_layout.h"
#include "manager_storage/local_directory.h"
#include "pane_table/session_panes.h"
#include "project_view/agent_kind.h"

namespace velbrin::handlers {
namespace {

// Only a run prepared here as an owned local command may start its agent on this machine.
constexpr std::string_view kNotAnOwnedLocalRun =
    "only an original Run with the matching transport may launch";

std::optional<project_view::AgentKind> interactive_agent(manager::ManagerAgentKind agent) {
  switch (agent) {
    case manager::ManagerAgentKind::ClaudeCode:
      return project_view::AgentKind::ClaudeCode;
    case manager::ManagerAgentKind::Codex:
      return project_view::AgentKind::Codex;
    case manager::ManagerAgentKind::OpenCode:
      // Falls through to the empty result, which interactive_task_command turns into a refusal.
      break;
  }
  return std::nullopt;
}

std::string locate_error_text(const agent_launch::LocateError& error) {
  if (const auto* text = std::get_if<std::string>(&error)) return *text;
  return std::get<IoError>(error).message;
}

}  // namespace

expected<agent_launch::LaunchCommand, std::string> interactive_task_command(
    const app::App& app, const manager::Run& run, const agent_launch::HostEnvironment& host) {
  const std::optional<project_view::AgentKind> agent = interactive_agent(run.session.agent);
  if (!agent) return fail(std::string(kInteractiveAgentUnavailable));
  // Both conditions must hold: a run of the right origin that is not local is refused too.
  if (run.origin != manager::RunOrigin::OwnedFreshLocalCommand || !run.is_local())
    return fail(std::string(kNotAnOwnedLocalRun));
  auto executable = agent_launch::locate_agent_executable(*agent, host);
  if (!executable) return fail(locate_error_text(executable.error()));
  // The inline options are the inverse of the fullscreen settings: claude_fullscreen false gives
  // claude_inline true.
  const agent_launch::AgentCommandOptions options{.claude_inline = !app.claude_fullscreen,
                                                  .codex_inline = !app.codex_fullscreen,
                                                  .appearance = app.theme.appearance};
  auto command = agent_launch::build_agent_command(*agent, std::nullopt, {}, options, std::nullopt, host);
  if (!command) return fail(std::move(command.error()));
  // Replaces the program set by the builder, so the launch runs the very executable located above.
  command->program = std::move(*executable);
  command->cwd = manager::strip_verbatim_prefix(run.location.directory).string();
  return command;
}

expected<dock::PaneId, std::string> open_interactive_manager_session(
    app::App& app, const manager::Run& run, const agent_launch::HostEnvironment& host) {
  const std::optional<app::WindowId> window = app::target_window_id(app);
  const app::WindowState* state = actions::target_window_state(app);
  // Checked before the command is built, so a refusal here has started nothing.
  if (!window || state == nullptr) return fail(std::string(kRunWindowUnavailable));
  if (!state->dock.focused) return fail(std::string(kNoFocusedPane));

  auto command = interactive_task_command(app, run, host);
  if (!command) return fail(std::move(command.error()));
  // Never empty here: interactive_task_command has already refused a run whose agent has no
  // mapping.
  const std::optional<project_view::AgentKind> agent = interactive_agent(run.session.agent);
  // A two-way choice is enough while interactive_agent yields only these two; a further mapped
  // agent would be marked as Claude Code here.
  const app::AgentKind kind =
      *agent == project_view::AgentKind::Codex ? app::AgentKind::Codex : app::AgentKind::ClaudeCode;
  const std::string title = std::string(project_view::agent_display_name(*agent)) + " task";
  auto pane = pane_table::start_pane_session(app, *command, title, {}, kind);
  if (!pane) return fail(std::move(pane.error()));
  // The window and its focused group were checked above and nothing ran in between.
  actions::dock_as_new_tab(app, *pane);
  relayout_window(app, *window);
  return *pane;
}

}  // namespace velbrin::handlers
