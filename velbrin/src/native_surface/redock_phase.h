#pragma once

// The redock transition of the native pane probe: a detached window's one session is docked
// into the main window while both windows use the native surface. Each step waits for a surface
// result and gives up to the portable renderer when anything does not line up; every step
// leaves one line on standard error.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "native_pane/surface_signal.h"
#include "native_surface/redock_state.h"
#include "runtime/ids.h"

namespace velbrin::native_surface {

// Whether a window's phase names it; a redock names both of its windows.
bool phase_names_window(const RedockPhase& phase, runtime::WindowId window);

// Where a session's pane lies as seen from one window.
enum class SessionTargetResolution : std::uint8_t { Missing, Focused, Background };
std::string_view resolution_name(SessionTargetResolution resolution);

// What the application reads of itself for a step.
struct RedockFacts {
  std::function<SessionTargetResolution(runtime::WindowId, dock::PaneId)> resolve;
  std::function<std::optional<dock::PaneId>(runtime::WindowId)> focused_pane;
  // The panes of a detached window; none when the window is not detached.
  std::function<std::optional<std::vector<dock::PaneId>>(runtime::WindowId)> detached_panes;
  std::optional<runtime::WindowId> main_window;  // recorded and still open
  bool lifecycle_active = false;  // the lifecycle is Active for the step's window and generation
  bool probe_transition_requested = false;
};

struct RedockStep {
  enum class Action : std::uint8_t {
    None,
    AwaitVisible,      // start the Visible wait on the window's surface
    GiveUpSurface,     // the surface is in doubt: back to the portable renderer
    RedockToMain,      // move the detached window's panes into the main window
    CloseDetached,     // close the detached window, nothing more
    CloseAndReattach,  // close the detached window and attach the main window's surface
    StopDetached,      // give the detached surface up; the reattach waits as the deferred step
  };
  RedockPhase phase;
  Action action = Action::None;
  std::string line;  // written to standard error when not empty
  bool line_is_debug = false;
  bool probe_request_taken = false;
};

// Right after the lifecycle became Active for (window, generation).
RedockStep begin_phase0_transition(const RedockPhase& phase, runtime::WindowId window,
                                   std::uint64_t generation, const RedockFacts& facts);

// The Visible wait could not start: the window's surface is gone.
RedockStep visible_wait_without_surface(std::string_view label);
// The line written as the Visible wait starts.
std::string visible_wait_line(std::string_view label, runtime::WindowId window, dock::PaneId session);

using VisibleOutcome = expected<native_pane::VisibleWaitResult, std::string>;
RedockStep judge_visible_result(const RedockPhase& phase, runtime::WindowId window, std::uint64_t generation,
                                const VisibleOutcome& outcome, const RedockFacts& facts);

// Once the detached surface stopped: `generation` is what the main window's attach will use.
RedockStep plan_reattach(const RedockPhase& phase, runtime::WindowId detached, runtime::WindowId main,
                         dock::PaneId session, std::uint64_t generation, const RedockFacts& facts);

// After `moved` panes left the detached window: hand over to stopping its surface when the
// transition's session is focused in the main window, else wind the detached window down.
RedockStep after_redock_moved(const RedockPhase& phase, runtime::WindowId detached, std::size_t moved,
                              const RedockFacts& facts);

}  // namespace velbrin::native_surface
