/*
 * Applies changes of zoom, window scale and font size by storing the new input first and then
 * calling rebuild_font_system, which reads it back from the shared state. Zoom and font changes
 * restore the old input if the rebuild fails, and otherwise lay out every window again, since the
 * cell size is shared. A window's scale change runs in two steps: the raster changes at once,
 * while the layout waits for a size query whose answer is matched against pending_rescales.
 */
#include "panes/interface_scale.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "base/log.h"
#include "config/config_file.h"
#include "fonts/font_settings.h"
#include "panes/rescale_answer.h"
#include "panes/terminal_sizes.h"
#include "raster/raster_rebuild.h"
#include "runtime/drawn_window.h"
#include "runtime/status_notice.h"

namespace velbrin::panes {
namespace {

constexpr float kEpsilon = raster::kScaleEpsilon;

element::Size scaled(element::Size size, float ratio) { return {size.width * ratio, size.height * ratio}; }
element::Point scaled(element::Point point, float ratio) { return {point.x * ratio, point.y * ratio}; }

bool debug_enabled() {
  return std::getenv("VELBRIN_DEBUG") != nullptr || std::getenv("ZAVIK_DEBUG") != nullptr;
}

// A new cell size gives every window's terminals a new grid.
void relayout_all_windows(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                          const WindowContentView& content) {
  // The ids are copied first because relayout_window gets the workspace by mutable reference;
  // walking the map itself would rely on that call leaving its entries in place.
  std::vector<runtime::WindowId> windows;
  for (const auto& [id, window] : workspace.window_states) windows.push_back(id);
  for (const runtime::WindowId id : windows) relayout_window(panes, workspace, content, id);
}

// The size a step up or down moves to; without a raster yet, half a point.
float stepped_font_size(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                        int direction) {
  const float current = panes.terminal_font.size;
  const float half_point = current + 0.5f * static_cast<float>(direction);
  if (!panes.font_raster) return half_point;
  // The lock covers both the test of the resolver and the use of its rasterizer, so the resolver
  // is not used outside the mutex that goes with it.
  std::lock_guard lock(panes.font_raster->mutex);
  if (!panes.font_raster->resolver) return half_point;
  // When the raster finds no further step the current size comes back, which a later resize can
  // treat as no change.
  return raster::font_size_step(panes.font_raster->resolver->rasterizer(), current, direction,
                                std::max(workspace.scale_factor, kEpsilon))
      .value_or(current);
}

}  // namespace

bool rebuild_font_system(runtime::PanesState& panes, const runtime::WorkspaceState& workspace) {
  // Both scales are kept at kEpsilon or above, so a zero or negative one never reaches the raster
  // as a size or a divisor.
  const float raster_scale = std::max(workspace.scale_factor, kEpsilon);
  const float view_scale = std::max(runtime::interface_scale(workspace.zoom_level), kEpsilon);
  // Glyphs are drawn at the window's scale; the layout divides by the interface scale on top.
  auto raster = raster::rebuild_terminal_font_raster(panes.terminal_font, panes.terminal_font.size,
                                                     raster_scale, view_scale * raster_scale);
  // Leaving before the first assignment keeps the old cell size and raster paired, so a caller
  // only has to put its own input back.
  if (!raster) {
    log::info(log::kApp, "failed to rebuild font system for scale={} zoom={}", workspace.scale_factor,
              workspace.zoom_level);
    return false;
  }
  // The cell size must be read here, before the next statement moves the raster away.
  panes.cell_size = {raster->cell.view_width, raster->cell.view_height};
  // Pane painters take the raster from the application at their next paint.
  panes.font_raster = raster::share_font_raster(std::move(*raster));
  return true;
}

void set_interface_zoom(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                        runtime::StatusNoticeState& notice, const WindowContentView& content, float level,
                        bool persist, const OptionalPath& config_toml) {
  // The finite test is needed because clamp passes NaN through. Infinity also becomes 0 here and
  // not the limit 8, while a finite 20 becomes 8.
  const float wanted = std::isfinite(level) ? std::clamp(level, -8.0f, 8.0f) : 0.0f;
  const float saved = workspace.zoom_level;
  // A level that is already in force ends here, before the save, so asking for it again does not
  // write the file.
  if (std::fabs(wanted - saved) < kEpsilon) return;
  bool written = false;
  if (persist) {
    if (auto saving = config::save_setting(config_toml, settings::SettingField::ZoomLevel, double{wanted});
        !saving) {
      // The user still gets the scale asked for, only not at the next start.
      log::info(log::kApp, "interface scale persistence failed: {}", saving.error().message);
      show_status_notice(notice, "Could not save interface scale; the change holds until Velbrin closes");
    } else {
      written = true;
    }
  }
  // rebuild_font_system takes the zoom from the workspace, so the level has to be stored before
  // the call and put back if the call fails.
  workspace.zoom_level = wanted;
  if (!rebuild_font_system(panes, workspace)) {
    workspace.zoom_level = saved;
    // Without a successful save the file still holds its earlier level, so only the value in
    // memory needed restoring.
    if (!written) return;
    if (auto restored = config::save_setting(config_toml, settings::SettingField::ZoomLevel, double{saved});
        !restored) {
      log::info(log::kApp, "interface scale rollback failed: {}", restored.error().message);
    }
    return;
  }
  // Windows keep their physical size, so their logical size changes by the scale's ratio and may
  // now be too small to show, or large enough again.
  const float ratio = std::max(runtime::interface_scale(saved), kEpsilon) /
                      std::max(runtime::interface_scale(wanted), kEpsilon);
  for (auto& [id, window] : workspace.window_states) {
    runtime::take_window_size(window, scaled(window.window_size, ratio));
    // The remembered normal size, the positions and the screen area are in the same logical units,
    // so they take the same ratio; leaving one out would mix units of two zoom levels.
    window.normal_size = scaled(window.normal_size, ratio);
    if (window.position) window.position = scaled(*window.position, ratio);
    if (window.normal_position) window.normal_position = scaled(*window.normal_position, ratio);
    if (window.screen_area)
      window.screen_area =
          element::Rect{window.screen_area->x * ratio, window.screen_area->y * ratio,
                        window.screen_area->width * ratio, window.screen_area->height * ratio};
  }
  // This comes last because a grid depends on both the new cell size and the new window sizes.
  relayout_all_windows(panes, workspace, content);
}

void update_window_scale(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                         const WindowContentView& content, runtime::WindowId window, float scale,
                         bool relayout) {
  // One raster scale serves every window.
  scale = std::max(scale, kEpsilon);
  // A scale within kEpsilon of the stored one returns before the relayout as well, even when the
  // caller asked for one.
  if (std::fabs(workspace.scale_factor - scale) <= kEpsilon) return;
  if (debug_enabled()) log::info(log::kApp, "update_window_scale: {} -> {}", workspace.scale_factor, scale);
  workspace.scale_factor = scale;
  rebuild_font_system(panes, workspace);
  if (relayout) relayout_window(panes, workspace, content, window);
}

runtime::Task handle_window_rescaled(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                     const WindowContentView& content, runtime::WindowId window,
                                     float scale) {
  // A newer scale overwrites the older entry, so at most one rescale per window is awaited. The
  // entry is made before the query is built, ready for its answer to be matched.
  workspace.pending_rescales.insert_or_assign(window, scale);
  update_window_scale(panes, workspace, content, window, scale, false);
  // The callback runs after this function has returned, so it keeps the window and scale by value.
  // A reply of another kind still becomes a message, with a default size, so that the pending
  // entry can be cleared.
  return runtime::window_action_task(
      runtime::WindowAction{window, runtime::QueryWindowSize{}}, [window, scale](runtime::WindowReply reply) {
        const auto* size = std::get_if<runtime::WindowSize>(&reply);
        return runtime::AppMessage(
            WindowSizeAfterRescale{window, size ? size->size : element::Size{}, scale});
      });
}

void handle_window_size_after_rescale(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                      const WindowContentView& content,
                                      const WindowSizeAfterRescale& answer) {
  // If a window reports 1.25 and then 1.5, the entry holds 1.5: the answer tagged 1.25 is dropped
  // and the one tagged 1.5 is used. Comparing bits also lets a NaN scale match itself, which ==
  // would not.
  const auto pending = workspace.pending_rescales.find(answer.window);
  // Bit for bit: an answer for an older scale carries another value.
  if (pending == workspace.pending_rescales.end() ||
      std::bit_cast<std::uint32_t>(pending->second) != std::bit_cast<std::uint32_t>(answer.scale_factor))
    return;
  // Erasing the entry makes the answer count once; a repeat with the same scale finds nothing
  // pending.
  workspace.pending_rescales.erase(pending);
  if (const auto found = workspace.window_states.find(answer.window); found != workspace.window_states.end())
    runtime::take_window_size(found->second, answer.size);
  // The size is recorded even when it is too small to show, but the terminals then keep the grid
  // they have.
  if (!runtime::too_small_to_show(answer.size)) relayout_window(panes, workspace, content, answer.window);
}

std::optional<float> font_size_for_action(const runtime::PanesState& panes,
                                          const runtime::WorkspaceState& workspace,
                                          shortcuts::KeyAction action) {
  // Only works out the size. Nothing is changed until the result is passed to one of the resize
  // functions below.
  switch (action) {
    case shortcuts::KeyAction::font_increase:
      return stepped_font_size(panes, workspace, 1);
    case shortcuts::KeyAction::font_decrease:
      return stepped_font_size(panes, workspace, -1);
    case shortcuts::KeyAction::font_reset:
      return fonts::default_font_section().size;
    default:
      return std::nullopt;
  }
}

bool resize_terminal_font(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                          const WindowContentView& content, float size) {
  const std::optional<float> changed = raster::terminal_font_size_change(panes.terminal_font.size, size);
  if (!changed) return false;
  // The rebuild reads the size from panes.terminal_font, so the new one is stored first and the
  // old one kept for a failed rebuild.
  const float old = panes.terminal_font.size;
  panes.terminal_font.size = *changed;
  if (!rebuild_font_system(panes, workspace)) {
    panes.terminal_font.size = old;
    return false;
  }
  relayout_all_windows(panes, workspace, content);
  return true;
}

void persist_terminal_font_size(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                const WindowContentView& content, float size,
                                const OptionalPath& config_toml) {
  // The size is saved only once a raster exists for it, so a size that could not be built does not
  // reach the file.
  if (!resize_terminal_font(panes, workspace, content, size)) return;
  // Saves the size now in force and not the argument, which may have been clamped on the way.
  if (auto written = config::save_setting(config_toml, settings::SettingField::FontSize,
                                          double{panes.terminal_font.size});
      !written) {
    log::info(log::kApp, "terminal font size persistence failed: {}", written.error().message);
  }
}

}  // namespace velbrin::panes
