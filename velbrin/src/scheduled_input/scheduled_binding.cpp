/*
 * Ties scheduled inputs to the live panes they target and makes the labels shown for those panes.
 * A refresh finds a record's pane through the target index, then fills in the project from the
 * pane's launch details and the catalogue, and the session id from the agents' tracked ids. The
 * project is filled once, while the session id follows the pane as long as the record is pending.
 * persist_scheduled_inputs wraps the refresh and writes the store when something changed.
 */
#include "scheduled_input/scheduled_binding.h"

#include <algorithm>

#include "agent_state/agent_names.h"
#include "base/overloaded.h"
#include "pane_table/agent_session_id.h"
#include "project_view/display_text.h"
#include "projects/project_groups.h"
#include "stores/scheduled_inputs_store.h"
#include "stores/scheduled_project.h"
#include "textutil/user_at_host.h"

namespace velbrin::scheduled_input {

namespace {

using pane_table::PaneSession;
using pane_table::SessionKind;
using State = stores::ScheduledInputState;

// The states in which a record's session id may still be replaced by refresh_scheduled_bindings.
bool pending(const stores::ScheduledInput& record) {
  return record.state == State::Scheduled || record.state == State::WaitingForAgent ||
         record.state == State::Sending;
}

// The project target of an SSH launch: its destination as "user@host" or the host alone.
projects::target::Ssh ssh_project_target(const pane_table::launch_target::Ssh& ssh) {
  // "dev@box" gives host "box" and user "dev"; the port comes from the launch target, not from
  // this text.
  const textutil::UserAtHost split = textutil::split_user_at_host(ssh.destination);
  return {std::string(split.host), std::string(split.user), ssh.port};
}

std::optional<stores::ProjectLocation> launch_location(const PaneSession& session) {
  // A project already attached to the session wins over anything worked out from its folder.
  if (session.project)
    return stores::ProjectLocation{session.project->name, session.project->path, session.project->target};
  const auto named = [](std::string folder,
                        projects::ProjectTarget target) -> std::optional<stores::ProjectLocation> {
    // Without a folder there is nothing to identify a project by, so there is no location.
    if (folder.empty()) return std::nullopt;
    std::string name(project_view::path_last_component(folder));
    // A path with no last part to show uses the whole folder as its name. The name is made before
    // `folder` is moved from below.
    if (name.empty()) name = folder;
    return stores::ProjectLocation{std::move(name), std::move(folder), std::move(target)};
  };
  // A session without a launch target counts as local; a missing working directory becomes an
  // empty folder and so no location.
  if (!session.launch_target) return named(session.cwd.value_or(""), projects::target::Local{});
  return std::visit(
      Overloaded{
          [&](const pane_table::launch_target::Local&) {
            return named(session.cwd.value_or(""), projects::target::Local{});
          },
          [&](const pane_table::launch_target::Wsl& wsl) {
            return named(session.cwd.value_or(""), projects::target::Wsl{wsl.distro});
          },
          [&](const pane_table::launch_target::Ssh& ssh) {
            // SSH takes the folder of the launch target, where the local and WSL cases take the
            // session's working directory.
            return named(ssh.folder, ssh_project_target(ssh));
          },
          [](const pane_table::launch_target::Container&) -> std::optional<stores::ProjectLocation> {
            return std::nullopt;
          },
      },
      *session.launch_target);
}

}  // namespace

// A key that names no known agent is returned unchanged, so the label still shows something.
std::string agent_display_name(std::string_view tool) {
  if (const std::optional<session::AgentKind> agent = agent_state::agent_of_key(tool))
    return std::string(agent_state::agent_display_name(*agent));
  return std::string(tool);
}

std::string session_project_label(const PaneSession& session) {
  const auto* ssh =
      session.launch_target ? std::get_if<pane_table::launch_target::Ssh>(&*session.launch_target) : nullptr;
  std::string_view folder;
  if (ssh) {
    folder = ssh->folder;
  } else if (session.cwd) {
    folder = *session.cwd;
  }
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
  // Both separators count, since the folder may be a Windows or a Unix path. Trailing ones are
  // already gone, so "/home/app/" gives "app", while "/" leaves nothing and falls back to the
  // session's label.
  const auto cut = folder.find_last_of("/\\");
  std::string name(cut == std::string_view::npos ? folder : folder.substr(cut + 1));
  if (name.empty()) name = session.label;
  // Shows the host without the user: folder "/srv/api" on "dev@box" reads "api · box".
  if (ssh) return name + " · " + ssh_project_target(*ssh).host;
  const auto* wsl =
      session.launch_target ? std::get_if<pane_table::launch_target::Wsl>(&*session.launch_target) : nullptr;
  if (wsl && !wsl->distro.empty()) return name + " · WSL " + wsl->distro;
  return name + " · Local";
}

// Gives no project when the pane is gone or its place cannot be named. A project outside the
// catalogue is still returned, without a catalogue id.
std::optional<stores::ScheduledProject> scheduled_project_for_session(
    const runtime::PanesState& panes, const catalog_state::ProjectCatalogState& catalog, dock::PaneId pane) {
  const PaneSession* session = panes.panes.find(pane);
  if (!session) return std::nullopt;
  auto location = launch_location(*session);
  if (!location) return std::nullopt;
  stores::ScheduledProject project =
      stores::scheduled_project_from_location(std::nullopt, std::move(*location));
  for (const projects::CatalogProjectEntry& entry : catalog.project_entries) {
    // The first matching entry wins and supplies the id and the name.
    if (!stores::scheduled_project_matches(project, {entry.name, entry.path, entry.target})) continue;
    project.project_id = entry.id;
    project.name = entry.name;
    break;
  }
  return project;
}

bool valid_agent_session_id(std::string_view id) {
  const auto word = [](char c) {
    // Ranges are spelled out, so the result does not depend on the locale and bytes outside ASCII
    // are refused.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  // The empty test must precede front(), which needs at least one character. "-a1" is refused for
  // its first character, though "a-1" passes.
  if (id.empty() || id.size() > 256 || !word(id.front())) return false;
  return std::ranges::all_of(id, [&](char c) { return word(c) || c == '_' || c == '-'; });
}

std::optional<std::string> session_project_id(const runtime::PanesState& panes,
                                              const agent_state::AgentsState& agents, dock::PaneId pane) {
  const PaneSession* session = panes.panes.find(pane);
  if (!session) return std::nullopt;
  std::optional<std::string> id;
  // OpenCode sessions are tracked in a map of their own; other kinds share the live-session map.
  const auto& tracked =
      session->kind == SessionKind::OpenCode ? agents.opencode_session_ids : agents.pane_live_session_id;
  // A tracked id is final: if it is malformed the result is empty, with no second try from the
  // session itself.
  if (const auto found = tracked.find(pane); found != tracked.end()) {
    id = found->second;
  } else {
    id = pane_table::pane_agent_session_id(*session, std::nullopt);
  }
  if (!id || !valid_agent_session_id(*id)) return std::nullopt;
  return id;
}

bool refresh_scheduled_bindings(schedule_state::ScheduledInputState& schedule,
                                const runtime::PanesState& panes,
                                const catalog_state::ProjectCatalogState& catalog,
                                const agent_state::AgentsState& agents, const agents::TargetIndex& targets) {
  bool changed = false;
  for (stores::ScheduledInput& record : schedule.scheduled_inputs) {
    // A record that is no longer pending and has both values is settled, so it keeps the
    // conversation it was bound to.
    if (record.project && record.session_id && !pending(record)) continue;
    const agents::TargetMatch match = targets.session(record);
    // With no matching pane the record keeps what it has.
    if (!match.found) continue;
    // Filled only while missing, so a later refresh does not replace the project.
    if (!record.project) {
      if (auto project = scheduled_project_for_session(panes, catalog, match.pane)) {
        record.project = std::move(project);
        changed = true;
      }
    }
    auto id = session_project_id(panes, agents, match.pane);
    // A missing id is filled in any state, but an existing one is replaced only while pending:
    // "a1" becomes "b2" if the pane has moved on to "b2". When the pane yields no valid id, the
    // old one stays.
    if (id && (!record.session_id || (pending(record) && record.session_id != id))) {
      record.session_id = std::move(id);
      changed = true;
    }
  }
  return changed;
}

void persist_scheduled_inputs(schedule_state::ScheduledInputState& schedule, const runtime::PanesState& panes,
                              const runtime::WorkspaceState& workspace,
                              const catalog_state::ProjectCatalogState& catalog,
                              const agent_state::AgentsState& agents) {
  // The index is built from the current list for this one call and lives until the call returns.
  // An unchanged list is not written to the store.
  if (refresh_scheduled_bindings(schedule, panes, catalog, agents,
                                 agents::TargetIndex(panes, workspace, schedule.scheduled_inputs)))
    stores::save_scheduled_inputs(schedule.scheduled_input_store, schedule.scheduled_inputs);
}

}  // namespace velbrin::scheduled_input
