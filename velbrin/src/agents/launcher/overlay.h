#pragma once

// Opening, closing and editing the launcher overlay. It takes keyboard focus through a focus
// target of the launcher kind (owner: the window, sub-kind: the shown kind); closing it ends the
// input claims of that kind.

#include <optional>
#include <string>

#include "agent_state/state.h"
#include "agents/launcher/messages.h"
#include "agents/launcher/panel.h"
#include "runtime/input_claims_state.h"
#include "runtime/overlay_request.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// Requests the launcher of `new_session`'s kind in the target window, or closes it when that kind
// is already shown. The project rows are folded either way.
runtime::Task toggle_launcher_overlay(agent_state::AgentsState& agents, runtime::InputClaimsState& claims,
                                      const runtime::WorkspaceState& workspace, bool new_session,
                                      const runtime::OverlayRequest& request);

// Shows the launcher of the kind with its project rows folded.
runtime::Task show_launcher_overlay(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                    catalog_state::ProjectCatalogState& catalog,
                                    agent_state::LauncherKind kind, const RecentPanelContext& context);

// Closes a launcher that is shown with its rows built; anything else is left alone.
void close_launcher_overlay(agent_state::AgentsState& agents, runtime::InputClaimsState& claims,
                            const runtime::WorkspaceState& workspace);

// A launch from the launcher closes it whatever it shows, ending its input claims.
void close_launcher_for_launch(agent_state::AgentsState& agents, runtime::InputClaimsState& claims,
                               const runtime::WorkspaceState& workspace);

// The open step: the kind becomes shown and its rows are built.
void open_launcher_overlay(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                           catalog_state::ProjectCatalogState& catalog, agent_state::LauncherKind kind,
                           const RecentPanelContext& context);

// Gives up the launcher's focus target: the claims of the launcher kind end and a launcher still
// showing `kind` closes.
void release_launcher_focus(agent_state::AgentsState& agents, runtime::InputClaimsState& claims,
                            const runtime::WorkspaceState& workspace, agent_state::LauncherKind kind);

// Folds the row when `key` is the unfolded one, else unfolds `key` instead.
void toggle_launcher_row(std::optional<std::string>& expanded, const std::string& key);

// Forgets a recent location and rebuilds the rows of a shown launcher.
void forget_launcher_location(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                              catalog_state::ProjectCatalogState& catalog, const std::string& path,
                              const agent_state::AgentLocation& location, const RecentPanelContext& context);

// Forgets the stored launches a recent-session row stands for and rebuilds the rows of a shown
// launcher. When the store cannot be written the row stays and the status bar says so.
void forget_launcher_session(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                             catalog_state::ProjectCatalogState& catalog, runtime::StatusNoticeState& notice,
                             const ForgetRecentSession& forget, const RecentPanelContext& context);

}  // namespace velbrin::agents
