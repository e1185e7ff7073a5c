#pragma once

// The command palette: toggling it over the target window, filtering its rows as the query and
// category change, moving the highlight, and taking in the lists loaded for it. It holds the
// keyboard through a focus target of the palette kind (owner: its window).

#include <cstdint>
#include <string>
#include <vector>

#include "agent_state/state.h"
#include "agents/launcher/panel.h"
#include "catalog_state/state.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "palette/slices.h"
#include "palette/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/overlay_request.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::palette {

inline constexpr std::string_view kPaletteInputId = "velbrin-palette-input";

// Closes the Live Share dialogs, then closes an open palette or requests one over the target window.
runtime::Task toggle_palette(const PaletteSlices& slices, const runtime::OverlayRequest& request);

// Opens the palette in the window, in place of the Live Share dialogs; no palette is open.
runtime::Task show_palette(live_share::LiveShareState& sharing, runtime::PanesState& panes,
                           agent_state::AgentsState& agents,
                           const model_providers::ModelProvidersState& model_providers, PaletteState& palette,
                           catalog_state::ProjectCatalogState& catalog,
                           const runtime::WorkspaceState& workspace, runtime::WindowId window,
                           const agents::RecentPanelContext& context);

// The open step: rows built from the live sessions and the launcher's lists, the query empty.
// Returns the task that focuses the palette's input.
runtime::Task open_palette(PaletteState& palette, const runtime::PanesState& panes,
                           const agent_state::AgentsState& agents,
                           catalog_state::ProjectCatalogState& catalog,
                           const runtime::WorkspaceState& workspace, runtime::WindowId window,
                           const agents::RecentPanelContext& context);

// Ends the palette's input claims and drops it; a closed palette stays closed.
void close_palette(PaletteState& palette, runtime::InputClaimsState& claims,
                   const runtime::WorkspaceState& workspace);

void set_palette_query(PaletteState& palette, std::string query);
void choose_palette_category(PaletteState& palette, std::uint8_t category);
// Moves the highlight one result on, wrapping at either end.
void move_palette_selection(PaletteState& palette, bool forward);

// Re-filters the rows for the query and category and keeps the highlight inside the results.
void refresh_palette_results(PaletteState& palette);

// Lists loaded for the palette; dropped unless they were made for the palette that is open.
void take_palette_prompts(PaletteState& palette, const runtime::PanesState& panes,
                          const agent_state::AgentsState& agents,
                          std::vector<agent_state::PromptHistoryEntry> entries, runtime::WindowId window,
                          std::uint64_t generation, const agents::RecentPanelContext& context);
void take_palette_sessions(PaletteState& palette, const runtime::PanesState& panes,
                           const agent_state::AgentsState& agents,
                           std::vector<agent_state::AgentSession> sessions, runtime::WindowId window,
                           std::uint64_t generation, const agents::RecentPanelContext& context);

}  // namespace velbrin::palette
