#pragma once

// Ending a closed pane's session: the child gets two interrupts (an agent saves its session on
// them) and a short grace period; whatever still runs after it is killed by the next reap, so a
// child that ignores both the interrupt and the hang-up never outlives its pane for long.

#include <chrono>

#include "app/app_state.h"

namespace velbrin::pane_table {

inline constexpr std::chrono::milliseconds kCloseGrace{1500};

// Takes the pane's session out of the table; a running child joins `closing_children` and its
// exit flag `session_exit_watches`.
void close_pane_with_grace(app::App& app, dock::PaneId pane, std::chrono::steady_clock::time_point now);

// Reaps the children that have ended (raising their exit flags) and kills those past their
// deadline; either way they and their watches are forgotten.
void reap_closing_children(app::PanesState& panes, std::chrono::steady_clock::time_point now);

// Takes the child that joined `closing_children` last, with its watch, for a caller that waits
// for it itself.
std::shared_ptr<os::ChildProcessHandle> take_newest_closing_child(app::PanesState& panes);

}  // namespace velbrin::pane_table
