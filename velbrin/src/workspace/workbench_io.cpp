#include "workspace/workbench_io.h"

#include <cstdlib>
#include <system_error>

#include "base/file_read.h"
#include "base/log.h"
#include "base/utf8.h"
#include "dock/geometry.h"
#include "dock/layout_io.h"
#include "dock/workbench_text.h"
#include "os/atomic_write.h"
#include "os/private_folder.h"
#include "panes/initial_size.h"
#include "panes/pane_grids.h"
#include "workspace/dock_area.h"
#include "workspace/window_messages.h"

namespace velbrin::workspace {
namespace {

void apply_sidebar(runtime::WindowState& window, const dock::SidebarRequest& request) {
  if (request.automatic) {
    window.side_panel_mode = runtime::SidePanelMode::Auto;
  } else {
    window.side_panel_mode = runtime::SidePanelMode::Custom;
    window.side_panel_px = request.width;
  }
}

// The file's text; none when it is missing or cannot be read, an error when it is not a layout.
expected<std::optional<std::string>, std::string> read_workbench_file(const std::filesystem::path& path) {
  auto read = read_small_file(path, dock::kMaxWorkbenchBytes);
  if (!read) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error) &&
        std::filesystem::file_size(path, error) > dock::kMaxWorkbenchBytes) {
      return fail(std::string("larger than the layout limit"));
    }
    return std::nullopt;
  }
  if (*read && !is_valid_utf8(**read)) return fail(std::string("not UTF-8 text"));
  return std::move(*read);
}

void keep_damaged_file(const std::filesystem::path& path, const std::string& why) {
  std::filesystem::path bad = path;
  bad += ".bad";
  std::error_code error;
  std::filesystem::rename(path, bad, error);
  if (error) {
    log::info(log::kApp, "workbench_io: damaged layout ({}) could not be kept: {}", why, error.message());
  } else {
    log::info(log::kApp, "workbench_io: damaged layout ({}) kept as {}; starting with an empty dock", why,
              bad.string());
  }
}

// The layout of every "center" line, the last one that reads winning; panes started for a line
// that fails or is replaced are closed again.
struct CenterLayouts {
  std::optional<dock::LayoutNode> layout;
  std::vector<dock::PaneId> panes;  // started for `layout`
  std::size_t failures = 0;
};

// The grid each pane of the layout will be drawn at, in the order the layout starts them: the
// layout read once more with stand-ins for the panes, and laid out in the window.
std::vector<pane_state::GridSize> launch_grids(const runtime::PanesState& panes,
                                               const runtime::WorkspaceState& workspace,
                                               const panes::WindowContentView& content,
                                               runtime::WindowId window, std::string_view text) {
  constexpr std::uint64_t kFirstStandIn = std::uint64_t{1} << 62;
  std::uint64_t next = kFirstStandIn;
  auto layout =
      dock::read_layout_text(text, [&](std::string_view) { return std::optional(dock::PaneId{next++}); });
  std::vector<pane_state::GridSize> grids(next - kFirstStandIn,
                                          panes::initial_terminal_size(panes, workspace, content));
  if (!layout) return grids;
  for (const auto& [pane, grid] :
       panes::pane_grids_in(panes, workspace, content, window, dock::build_dock_tree(std::move(*layout))))
    if (pane.value - kFirstStandIn < grids.size()) grids[pane.value - kFirstStandIn] = grid;
  return grids;
}

CenterLayouts read_center_layouts(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                  const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle,
                                  runtime::WindowId window,
                                  const std::vector<dock::WorkbenchRegion>& regions) {
  CenterLayouts found;
  for (const dock::WorkbenchRegion& region : regions) {
    if (region.name != "center") continue;
    std::vector<dock::PaneId> started;
    const std::optional<std::string> text = dock::region_layout_text(region.value);
    const std::vector<pane_state::GridSize> grids =
        text ? launch_grids(panes, workspace, content, window, *text) : std::vector<pane_state::GridSize>{};
    std::size_t launched = 0;
    const dock::ProfileLauncher launch = [&](std::string_view profile) {
      const pane_state::GridSize grid =
          launched < grids.size() ? grids[launched] : panes::initial_terminal_size(panes, workspace, content);
      ++launched;
      std::optional<dock::PaneId> pane = lifecycle.start_from_profile(profile, grid);
      if (pane) started.push_back(*pane);
      return pane;
    };
    auto layout = text ? dock::read_layout_text(*text, launch)
                       : expected<dock::LayoutNode, std::string>(fail(std::string("no layout text")));
    if (!layout) {
      ++found.failures;
      for (const dock::PaneId pane : started) lifecycle.close_session_of_pane(pane);
      continue;
    }
    for (const dock::PaneId pane : found.panes) lifecycle.close_session_of_pane(pane);
    found.panes = std::move(started);
    found.layout = std::move(*layout);
  }
  return found;
}

std::string layout_text(const runtime::PanesState& panes, const dock::DockTree& tree) {
  std::string layout;
  dock::print_layout_tree(layout, tree, tree.root, [&](dock::PaneId pane) -> std::string_view {
    const pane_table::PaneSession* session = panes.panes.find(pane);
    return session ? std::string_view(session->profile_id) : std::string_view();
  });
  return layout;
}

}  // namespace

void save_workbench_layout(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                           const std::optional<std::filesystem::path>& config_dir) {
  if (!workspace.main_window) return;
  const auto found = workspace.window_states.find(*workspace.main_window);
  if (found == workspace.window_states.end()) return;
  const runtime::WindowState& window = found->second;
  const std::string content =
      dock::workbench_text(window.side_panel_mode == runtime::SidePanelMode::Auto, window.side_panel_px,
                           layout_text(panes, dock::with_shown_weights(window.dock, dock_area_rect(window))));
  if (!config_dir) {
    log::info(log::kApp, "workbench_io: no config dir; cannot persist layout");
    return;
  }
  if (auto created = os::create_private_folders(*config_dir); !created) {
    log::info(log::kApp, "workbench_io: mkdir failed: {}", created.error().message);
    return;
  }
  if (auto written =
          os::write_file_atomically(*config_dir / kWorkbenchFileName, content, os::kPrivateFileMode);
      !written) {
    log::info(log::kApp, "workbench_io: write failed: {}", written.error().message);
  }
}

void restore_workbench_layout(const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                              const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle,
                              runtime::WindowId window,
                              const std::optional<std::filesystem::path>& config_dir) {
  if (!config_dir) return;
  const std::filesystem::path path = *config_dir / kWorkbenchFileName;
  auto text = read_workbench_file(path);
  if (!text) {
    keep_damaged_file(path, text.error());
    return;
  }
  if (!*text) return;
  const dock::WorkbenchLines lines = dock::read_workbench_lines(**text);
  if (lines.regions.empty()) return;

  CenterLayouts centers = read_center_layouts(panes, workspace, content, lifecycle, window, lines.regions);
  // A file whose every layout line fails is damaged: one line says so instead of one per region.
  if (centers.failures > 0 && !centers.layout) {
    keep_damaged_file(path, "no layout line reads");
  } else {
    for (std::size_t i = 0; i < centers.failures; ++i)
      log::info(log::kApp, "workbench_io: region center failed to parse; skipped");
  }

  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end()) {
    for (const dock::PaneId pane : centers.panes) lifecycle.close_session_of_pane(pane);
    return;
  }
  runtime::WindowState& state = found->second;
  // Only profile tabs are saved, so a group of other panes comes back empty: it is dropped rather
  // than shown as an empty region, and a layout with no pane at all keeps the start-up tree.
  std::optional<dock::LayoutNode> kept =
      centers.layout ? dock::without_empty_groups(std::move(*centers.layout)) : std::nullopt;
  if (kept) {
    state.dock = dock::build_dock_tree(std::move(*kept));
    log::debug(log::kApp, "workbench_io: restored {}", layout_text(panes, state.dock));
  }
  if (const std::optional<dock::SidebarRequest> sidebar = dock::requested_sidebar(lines))
    apply_sidebar(state, *sidebar);
}

bool workbench_restore_wanted(const runtime::WindowOpened& opened, bool isolated) {
  return !opened.pane && !isolated && std::getenv(kNoWorkbenchRestoreVariable) == nullptr;
}

}  // namespace velbrin::workspace
