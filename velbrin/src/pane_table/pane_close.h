#pragma once

// Ending a closed pane's session: the child gets two interrupts (an agent saves its session on
// them) and a short grace period; whatever still runs after it is killed by the next reap, so a
// child that ignores both the interrupt and the hang-up never outlives its pane for long.

#include <chrono>

#include "app/app_state.h"

namespace velbrin::pane_table {

inline constexpr std::chrono::milliseconds kCloseGrace{1500};

// Takes the pane's session out of the table; a running child joins `closing_children`.
void close_pane_with_grace(app::App& app, dock::PaneId pane, std::chrono::steady_clock::time_point now);

// Forgets children that have ended and kills those past their deadline.
void reap_closing_children(app::App& app, std::chrono::steady_clock::time_point now);

}  // namespace velbrin::pane_table
