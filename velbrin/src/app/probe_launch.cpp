/*
 * Starts one to three sessions from the probe's profile, arranges them in the main window's dock
 * and lays that window out again. Without a probe, a profile or the window's state it returns
 * before starting anything, and when the first session does not start it logs that and gives up.
 * Fewer sessions than the layout wants is logged and accepted. The returned task is empty unless
 * the first pane is moved to a detached window.
 */
#include "app/probe_launch.h"

#include <fmt/format.h>

#include <optional>
#include <string_view>

#include "base/log.h"
#include "native_surface/probe_config.h"
#include "native_surface/probe_panes.h"
#include "panes/initial_size.h"
#include "panes/terminal_sizes.h"
#include "workspace/tab_drag.h"

namespace velbrin::app {
namespace {

using native_surface::NativeProbeConfig;
using native_surface::ProbeLayout;
using native_surface::ProbeOverlay;
using native_surface::ProbeRenderer;
using native_surface::ProbeTransition;
using native_surface::ProbeWindow;

// Where the probe's detached window is dropped, in screen units.
constexpr element::Point kDetachedDrop{640, 180};

std::string_view layout_name(ProbeLayout layout) {
  switch (layout) {
    case ProbeLayout::Split:
      return "split";
    case ProbeLayout::SplitTabs:
      return "split-tabs";
    case ProbeLayout::Single:
      break;
  }
  return "single";
}

// The count includes the first pane, so the launch starts one fewer beyond it: split-tabs gives 3,
// that is the first session and two more.
std::size_t sessions_wanted(ProbeLayout layout) {
  switch (layout) {
    case ProbeLayout::Split:
      return 2;
    case ProbeLayout::SplitTabs:
      return 3;
    case ProbeLayout::Single:
      break;
  }
  return 1;
}

}  // namespace

runtime::Task launch_native_probe(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                  native_surface::NativeSurfaceState& native_surface,
                                  const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle,
                                  runtime::WindowId main) {
  // Cleared before the checks, so the pending request is used up even when nothing can be
  // launched.
  native_surface.pending_probe_launch.reset();
  const auto found = workspace.window_states.find(main);
  if (!native_surface.native_probe || !native_surface.native_probe->profile ||
      found == workspace.window_states.end())
    return {};
  const NativeProbeConfig& config = *native_surface.native_probe;
  const std::string& profile = *config.profile;
  // The initial size is worked out again at each start, from the state as the earlier starts left
  // it.
  const auto start = [&]() {
    return lifecycle.start_from_profile(profile, panes::initial_terminal_size(panes, workspace, content));
  };

  const std::optional<dock::PaneId> first = start();
  if (!first) {
    native_surface.probe_transition_requested = false;
    native_surface.native_probe->overlay = ProbeOverlay::None;
    native_surface.native_probe->transition = ProbeTransition::None;
    log::write_line(log::kApp, fmt::format("native terminal surface Phase 0 profile not found: {}", profile));
    return {};
  }
  const std::size_t wanted = sessions_wanted(config.layout);
  // A later session is tried only after the one before it started: with split-tabs and a failed
  // second start, `wanted` is 3, `third` is not attempted and `spawned` comes to 1.
  const std::optional<dock::PaneId> second = wanted > 1 ? start() : std::nullopt;
  const std::optional<dock::PaneId> third = wanted > 2 && second ? start() : std::nullopt;
  dock::DockTree& dock = found->second.dock;
  native_surface::arrange_probe_panes(dock, *first, second, third);
  const std::size_t spawned = 1 + (second ? 1 : 0) + (third ? 1 : 0);
  if (spawned < wanted)
    log::write_line(log::kApp,
                    fmt::format("native terminal surface Phase 0 layout={} requested {} sessions but "
                                "spawned {}; continuing with the available diagnostic layout",
                                layout_name(config.layout), wanted, spawned));
  // The sessions got their initial sizes before the panes were arranged, so the window is laid out
  // again now that the dock is final.
  panes::relayout_window(panes, workspace, content, main);

  runtime::Task detach;
  // Looked up after the arranging, because the drag below names the pane by its group and index in
  // the dock.
  const std::optional<dock::PanePlace> place = dock.find_pane(*first);
  if (config.window == ProbeWindow::Detached && place) {
    // No pointer drag took place: a finished one is made up from the pane's place and the fixed
    // drop point, so detaching takes the same path as a dragged tab.
    const runtime::PaneDrag drag{main, place->group, place->index, kDetachedDrop, true, {}};
    detach = workspace::finish_tab_drag(panes, workspace, content, drag, kDetachedDrop, true);
  }
  log::write_line(log::kApp,
                  fmt::format("native terminal surface Phase 0 launched profile {} layout={} renderer={} "
                              "window={} sessions={}",
                              profile, layout_name(config.layout),
                              config.renderer == ProbeRenderer::Native ? "native" : "portable",
                              config.window == ProbeWindow::Detached ? "detached" : "main", spawned));
  return detach;
}

}  // namespace velbrin::app
