#pragma once

// The command palette: toggling it over the target window, filtering its rows as the query and
// category change, moving the highlight, and taking in the lists loaded for it. It holds the
// keyboard through a focus target of the palette kind (owner: its window).

#include <cstdint>
#include <string>
#include <vector>

#include "agents/launcher/panel.h"
#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/overlay_request.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "palette/slices.h"
#include "palette/state.h"
#include "project_catalog/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

inline constexpr std::string_view kPaletteInputId = "velbrin-palette-input";

// Closes the Live Share dialogs, then closes an open palette or requests one over the target window.
app::Task toggle_palette(const PaletteSlices& slices, const OverlayRequest& request);

// Opens the palette in the window, in place of the Live Share dialogs; no palette is open.
app::Task show_palette(app::LiveShareState& sharing, app::PanesState& panes, app::AgentsState& agents,
                       const app::ModelProvidersState& model_providers, app::PaletteState& palette,
                       app::ProjectCatalogState& catalog, const app::WorkspaceState& workspace,
                       app::WindowId window, const RecentPanelContext& context);

// The open step: rows built from the live sessions and the launcher's lists, the query empty.
// Returns the task that focuses the palette's input.
app::Task open_palette(app::PaletteState& palette, const app::PanesState& panes,
                       const app::AgentsState& agents, app::ProjectCatalogState& catalog,
                       const app::WorkspaceState& workspace, app::WindowId window,
                       const RecentPanelContext& context);

// Ends the palette's input claims and drops it; a closed palette stays closed.
void close_palette(app::PaletteState& palette, app::InputClaimsState& claims,
                   const app::WorkspaceState& workspace);

void set_palette_query(app::PaletteState& palette, std::string query);
void choose_palette_category(app::PaletteState& palette, std::uint8_t category);
// Moves the highlight one result on, wrapping at either end.
void move_palette_selection(app::PaletteState& palette, bool forward);

// Re-filters the rows for the query and category and keeps the highlight inside the results.
void refresh_palette_results(app::PaletteState& palette);

// Lists loaded for the palette; dropped unless they were made for the palette that is open.
void take_palette_prompts(app::PaletteState& palette, const app::PanesState& panes,
                          const app::AgentsState& agents, std::vector<app::PromptHistoryEntry> entries,
                          app::WindowId window, std::uint64_t generation, const RecentPanelContext& context);
void take_palette_sessions(app::PaletteState& palette, const app::PanesState& panes,
                           const app::AgentsState& agents, std::vector<app::AgentSession> sessions,
                           app::WindowId window, std::uint64_t generation, const RecentPanelContext& context);

}  // namespace velbrin::handlers
