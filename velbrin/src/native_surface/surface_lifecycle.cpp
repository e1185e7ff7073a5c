/*
 * Moves the one native surface through Idle, Attaching, Active and Stopping, and back to Idle.
 * Attach and stop run as tasks whose results return as messages, so each state records a window
 * and generation, and a result counts only when both match. Surfaces that arrive too late are
 * stopped beside the lifecycle, held in orphan_surfaces under a generation of their own. Once a
 * surface is Active, the probe's overlay and the redock transition get their turn.
 */
#include "native_surface/surface_lifecycle.h"

#include <fmt/format.h>

#include <limits>
#include <utility>

#include "base/log.h"
#include "native_frame/frame_worker.h"
#include "native_pane/native_switches.h"
#include "native_pane/surface_worker.h"
#include "native_surface/probe_overlay.h"
#include "native_surface/redock_transition.h"
#include "native_surface/surface_tasks.h"
#include "redraw/redraw_signal.h"

namespace velbrin::native_surface {
namespace {

using runtime::Task;
using runtime::WindowId;

// The claim goes first, so that whoever waits on the surface wakes.
Task stop_task(NativeStopKind kind, WindowId window, std::uint64_t generation,
               std::shared_ptr<native_pane::NativeTerminalSurface> surface,
               std::shared_ptr<native_frame::NativeFrameWorker> frame_worker,
               std::chrono::seconds hide_allowance = kStopHideAllowance) {
  // The ticket is taken while `surface` is still held here, as the next statement moves it into
  // the task. Without a surface the ticket is a default one.
  const native_pane::ReleaseTicket ticket =
      surface ? native_pane::release_native_surface_frame(*surface) : native_pane::ReleaseTicket{};
  return native_surface_stop_task(kind, window, generation, std::move(surface), ticket, hide_allowance,
                                  std::move(frame_worker));
}

std::shared_ptr<native_frame::NativeFrameWorker> start_frame_worker(
    WindowId window, const std::shared_ptr<native_pane::NativeTerminalSurface>& surface) {
  // The worker's changes of who draws the pane reach the GUI as redraws.
  return native_frame::start_native_frame_worker(
      window.value, surface, [] { redraw::request_redraw(redraw::REDRAW_CONTENT); },
      [] { redraw::request_redraw(redraw::REDRAW_STATE); });
}

// A probe set to the main window matches by kind alone; otherwise the window must be detached and
// also be allowed a native surface.
bool is_probe_window(const NativeProbeConfig& probe, const runtime::WindowOpened& opened) {
  if (probe.window == ProbeWindow::Main) return opened.kind == runtime::WindowKind::Main;
  return opened.kind == runtime::WindowKind::Detached && opened.native_surface_allowed;
}

// Under the probe only its window gets a surface, with the probe's content; otherwise only the
// main window does, with terminal content, while the terminal switch is on: a torn-off tab draws
// through the portable renderer.
std::optional<bool> surface_content_at_open(const NativeSurfaceState& native_surface,
                                            const runtime::WindowOpened& opened) {
  // The result has three readings: none means no attach, true a surface with terminal content,
  // false one with the probe's content. Callers must therefore test for a value before reading the
  // bool.
  if (!native_surface.native_probe) {
    if (opened.kind != runtime::WindowKind::Main || !native_pane::native_terminal_enabled())
      return std::nullopt;
    return true;
  }
  if (!is_probe_window(*native_surface.native_probe, opened) ||
      native_surface.native_probe->renderer != ProbeRenderer::Native)
    return std::nullopt;
  return false;
}

}  // namespace

// Attaches and orphan stops draw on the same counter, so no two of them share a number. The
// counter starts at 0 and is raised before it is returned, which makes 1 the first generation.
std::uint64_t next_generation(NativeSurfaceState& native_surface) {
  // A wrapped generation could take a stale result for the current one.
  if (native_surface.lifecycle_generation == std::numeric_limits<std::uint64_t>::max()) {
    log::write_line(log::kApp, "native terminal-surface lifecycle generation exhausted");
    std::abort();
  }
  return ++native_surface.lifecycle_generation;
}

// Leaves native_lifecycle alone, so a surface can be stopped here while another one is attaching
// or active.
Task stop_orphan_native_surface(NativeSurfaceState& native_surface,
                                std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                std::shared_ptr<native_frame::NativeFrameWorker> frame_worker) {
  const std::uint64_t generation = next_generation(native_surface);
  // Stores a copy of the pointer before the task takes the original. The entry lets
  // handle_native_surface_stopped recognise the result by generation alone, which is why the
  // window id passed on is a default one.
  native_surface.orphan_surfaces.insert_or_assign(generation, surface);
  return stop_task(NativeStopKind::Stale, WindowId{}, generation, std::move(surface),
                   std::move(frame_worker));
}

// Keeps the generation the surface was attached with instead of taking a new one; the stop result
// is matched against that number.
Task begin_native_stop_barrier(NativeSurfaceState& native_surface, WindowId window, std::uint64_t generation,
                               std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                               std::shared_ptr<native_frame::NativeFrameWorker> frame_worker,
                               std::chrono::seconds hide_allowance) {
  // Stopping has to be in place before the result comes back, or it would be ignored as stale. The
  // state keeps its own reference to the surface while the task works on the other.
  native_surface.native_lifecycle = LifecycleStopping{window, generation, surface};
  return stop_task(NativeStopKind::Lifecycle, window, generation, std::move(surface), std::move(frame_worker),
                   hide_allowance);
}

Task attach_native_surface_at_open(NativeSurfaceState& native_surface, const runtime::WindowOpened& opened) {
  // Set even when no surface is attached below, and a probe without the redock transition resets
  // it to false. begin_redock_transition reads it once the surface is Active.
  if (native_surface.native_probe && is_probe_window(*native_surface.native_probe, opened))
    native_surface.probe_transition_requested =
        native_surface.native_probe->transition == ProbeTransition::Redock;
  const std::optional<bool> terminal_content = surface_content_at_open(native_surface, opened);
  if (!terminal_content) return {};
  // There is room for one surface only, so a window opened during another's attach, active time or
  // stop goes without. The check precedes next_generation, so a skipped attach uses up no number.
  if (!std::holds_alternative<LifecycleIdle>(native_surface.native_lifecycle)) {
    log::write_line(log::kApp, "native terminal surface attach skipped: lifecycle already active");
    return {};
  }
  const std::uint64_t generation = next_generation(native_surface);
  // The state and the task must carry the same generation, as the result is compared with this
  // entry.
  native_surface.native_lifecycle = LifecycleAttaching{opened.window, generation};
  return attach_native_surface_task(opened.window, generation, *terminal_content);
}

// Changes no state: the caller records Attaching first. The window and generation are captured by
// value, since the reply arrives after this call has returned.
Task attach_native_surface_task(WindowId window, std::uint64_t generation, bool terminal_content) {
  return runtime::window_action_task(
      runtime::WindowAction{window, runtime::CreateNativeSurface{terminal_content}},
      [window, generation](runtime::WindowReply reply) -> runtime::AppMessage {
        // A reply of any other type is turned into a failed result, so the handler still gets a
        // message and the lifecycle can leave Attaching.
        auto* made = std::get_if<runtime::Outcome<runtime::NativeSurface>>(&reply);
        runtime::Outcome<runtime::NativeSurface> result =
            made != nullptr
                ? std::move(*made)
                : runtime::Outcome<runtime::NativeSurface>(fail(std::string("no surface was made")));
        return NativeSurfaceAttachFinished{std::move(result), window, generation};
      });
}

Task handle_native_surface_attached(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                    runtime::WorkspaceState& workspace, NativeSurfaceAttachFinished& attached,
                                    const OverlayOpener& open) {
  // Idle is put in place at once, which is already the right state if the attach failed. `was`
  // keeps the former value for the comparison and for putting it back.
  const NativeSurfaceLifecycle was = std::exchange(native_surface.native_lifecycle, LifecycleIdle{});
  const auto* attaching = std::get_if<LifecycleAttaching>(&was);
  const bool current = attaching != nullptr && attaching->window == attached.window &&
                       attaching->generation == attached.generation;
  if (!current) {
    // A stale result must not disturb the attach or surface that is current, so the former state
    // returns before anything else is done.
    native_surface.native_lifecycle = was;
    if (!attached.result || !attached.result->surface) {
      log::write_line(log::kApp,
                      fmt::format("stale native terminal surface attach failed: {}",
                                  attached.result ? std::string("no surface") : attached.result.error()));
      return {};
    }
    log::write_line(log::kApp, "stale native terminal surface attach result; stopping asynchronously");
    // The late surface exists all the same and has to be stopped. It has no frame worker, because
    // one is started only for a current attach.
    return stop_orphan_native_surface(native_surface, std::move(attached.result->surface), nullptr);
  }
  // A result that holds a null surface counts as a failure, just like an error.
  if (!attached.result || !attached.result->surface) {
    const std::string error = attached.result ? std::string("no surface") : attached.result.error();
    // A redock waiting on this attach would otherwise keep its Reattaching phase with no result
    // left to wait for.
    redock_attach_failed(native_surface, attached.window, attached.generation, error);
    log::write_line(log::kApp, fmt::format("native terminal surface unavailable: {}", error));
    return {};
  }
  std::shared_ptr<native_pane::NativeTerminalSurface> surface = std::move(attached.result->surface);
  const auto found = workspace.window_states.find(attached.window);
  // A step waiting for the surfaces to go wants this one gone too.
  if (found == workspace.window_states.end() || native_surface.deferred_step)
    return begin_native_stop_barrier(
        native_surface, attached.window, attached.generation, surface, {},
        found == workspace.window_states.end() ? std::chrono::seconds(0) : kStopHideAllowance);
  runtime::WindowState& state = found->second;
  // Started before the surface is moved into the window's state on the next statement, as the
  // worker needs the pointer too. A surface without a frame worker clears any former one.
  state.frame_worker =
      attached.result->uses_frame_worker ? start_frame_worker(attached.window, surface) : nullptr;
  state.native_surface = std::move(surface);
  // Must precede begin_redock_transition, which reads the lifecycle to see whether this window and
  // generation are Active and does not start a requested transition otherwise.
  native_surface.native_lifecycle = LifecycleActive{attached.window, attached.generation};
  log::debug(log::kApp, "native terminal surface worker started for Id({})", attached.window.value);
  // Called in a statement of its own, so that the overlay is dealt with before the redock step
  // looks at the state.
  Task overlay = probe_overlay_trigger(native_surface, claims, workspace, attached.window, open);
  return runtime::batch_two_tasks(
      std::move(overlay),
      begin_redock_transition(native_surface, claims, workspace, attached.window, attached.generation));
}

Task handle_native_surface_stopped(NativeSurfaceState& native_surface,
                                   const NativeSurfaceStopFinished& stopped) {
  if (stopped.kind == NativeStopKind::Stale) {
    // Looked up by generation only. A result with no entry is dropped without a line, and the
    // lifecycle is not consulted.
    if (const auto found = native_surface.orphan_surfaces.find(stopped.generation);
        found != native_surface.orphan_surfaces.end()) {
      if (stopped.error)
        log::write_line(log::kApp,
                        fmt::format("stale native terminal surface stop barrier failed: {}", *stopped.error));
      else
        log::debug(log::kApp, "stale native terminal surface worker stopped");
      // Gives up the state's reference to the surface, after a failed stop as well as a successful
      // one.
      native_surface.orphan_surfaces.erase(found);
    }
    return {};
  }
  // The lifecycle must still be stopping this very window and generation; a result for an earlier
  // stop would otherwise mark a later surface as gone.
  const auto* stopping = std::get_if<LifecycleStopping>(&native_surface.native_lifecycle);
  if (stopping == nullptr || stopping->window != stopped.window ||
      stopping->generation != stopped.generation) {
    log::write_line(log::kApp, fmt::format("ignored stale native terminal surface stop result for Id({})",
                                           stopped.window.value));
    return {};
  }
  // An error changes only the line. The lifecycle still goes to Idle, as staying in Stopping would
  // make attach_native_surface_at_open skip every later attach.
  if (stopped.error)
    log::write_line(log::kApp,
                    fmt::format("native terminal surface stop barrier failed: {}", *stopped.error));
  else
    log::debug(log::kApp, "native terminal surface worker stopped for Id({})", stopped.window.value);
  // The deferred step, a redock's reattach among them, runs after this.
  native_surface.native_lifecycle = LifecycleIdle{};
  return {};
}

}  // namespace velbrin::native_surface
