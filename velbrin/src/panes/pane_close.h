#pragma once

// Ending a closed pane's session: the child gets two interrupts (an agent saves its session on
// them) and a short grace period; whatever still runs after it is killed by the next reap, so a
// child that ignores both the interrupt and the hang-up never outlives its pane for long.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/panes_state.h"

namespace velbrin::panes {

inline constexpr std::chrono::milliseconds kCloseGrace{1500};

// Takes a pane's session out of the table together with every record kept about the pane; none
// for a free slot. Those records belong to many features, so the composition root supplies it.
using SessionCloser = std::function<std::optional<pane_table::PaneSession>(dock::PaneId)>;

// Ends a session taken out of the table (none: nothing to end): a running child joins
// `closing_children` and its exit flag `session_exit_watches`.
void end_session_with_grace(runtime::PanesState& panes, std::optional<pane_table::PaneSession> session,
                            std::chrono::steady_clock::time_point now);

// Reaps the children that have ended (raising their exit flags) and kills those past their
// deadline; either way they and their watches are forgotten.
void reap_closing_children(runtime::PanesState& panes, std::chrono::steady_clock::time_point now);

// Takes the child that joined `closing_children` last, with its watch, for a caller that waits
// for it itself.
std::shared_ptr<os::ChildProcessHandle> take_newest_closing_child(runtime::PanesState& panes);

}  // namespace velbrin::panes
