/*
 * Turns a pane id into what its widgets need, reading the application's state afresh at each call.
 * The session lookup comes first, and a pane without a session or a terminal yields an empty
 * result. For a frame, the search for a native window then decides who draws: the widget itself,
 * the window's native surface, or its frame worker. The sources carry shared handles to the live
 * screen and view, so readers take those objects' own locks for the contents.
 */
#include "app_qt/pane_sources.h"

#include <mutex>

#include "native_surface/overlay_trigger.h"
#include "pane_table/link_context.h"
#include "runtime/dock_actions.h"
#include "runtime/window_focused_pane.h"
#include "session/redraw_decision.h"

namespace velbrin::app_qt {
namespace {

// Drawn over by the pane's own find bar or a kept composition, which the surface would cover.
bool overlay_open(const pane_table::PaneSession& session) {
  // Takes the view's lock, under which the pane's widget also changes the composition; callers
  // look up a source before locking the view themselves. A composition whose `retained` is 0 does
  // not count.
  if (!session.view) return false;
  std::lock_guard lock(session.view->lock);
  return session.view->find.has_value() || (session.view->preedit && session.view->preedit->retained != 0);
}

bool needs_portable(const app::App& app, dock::PaneId pane) {
  const pane_table::PaneSession* session = app.panes.find(pane);
  if (session == nullptr || !session->terminal) return true;
  // An entry left with an empty job list counts as no upload.
  const auto uploads = app.upload_jobs.find(pane);
  if (uploads != app.upload_jobs.end() && !uploads->second.empty()) return true;
  return overlay_open(*session);
}

}  // namespace

std::optional<runtime::WindowId> native_window_of_pane(const app::App& app, dock::PaneId pane) {
  // Tested before any window is looked at, so a held surface makes every pane portable.
  if (native_surface::surface_held_for_overlay(app)) return std::nullopt;
  for (const auto& [window, state] : app.window_states) {
    if (!state.native_surface || runtime::window_focused_pane(state) != pane) continue;
    // The first window that matches settles it: if the pane needs portable drawing, later windows
    // are not tried.
    if (needs_portable(app, pane)) return std::nullopt;
    return window;
  }
  return std::nullopt;
}

std::optional<PaneFrameSource> app_pane_frame_source(const app::App& app, std::uint64_t pane) {
  const dock::PaneId id{pane};
  const pane_table::PaneSession* session = app.panes.find(id);
  if (session == nullptr || !session->terminal) return std::nullopt;
  PaneFrameSource source{.screen = session->terminal->screen(),
                         .raster = app.font_raster,
                         .theme = app.theme,
                         .widget_id = pane,
                         .focused = runtime::focused_pane_id(app) == id,
                         .view = session->view,
                         .link_kind = pane_table::live_link_kind(*session),
                         .keep_rows_apart = pane_table::runs_coding_agent(*session),
                         .anchored_cursor = session->kind == pane_table::SessionKind::Codex,
                         // A joined session's screen keeps its host's size.
                         .fit_to_pane = session->relay != nullptr};
  // Points at a member of the terminal but shares ownership of the whole terminal, which therefore
  // outlives a session closed while the source is in use.
  source.awaited_frame =
      std::shared_ptr<session::AwaitedFrame>(session->terminal, &session->terminal->awaited_frame);
  if (const std::optional<runtime::WindowId> window = native_window_of_pane(app, id)) {
    const runtime::WindowState& state = app.window_states.at(*window);
    // Without a worker the source carries the surface itself; with one it carries the worker and
    // leaves `native_surface` unset. `PaneSurface` branches on which of the two it finds.
    if (!state.frame_worker) {
      source.native_surface = state.native_surface;
      return source;
    }
    source.native_frame = state.frame_worker;
    source.native_owner = window->value;
    source.frame_listener =
        std::shared_ptr<session::FrameListenerSlot>(session->terminal, &session->terminal->frame_listener);
  }
  return source;
}

std::optional<PaneScrollSource> app_pane_scroll_source(const app::App& app, std::uint64_t pane) {
  const pane_table::PaneSession* session = app.panes.find(dock::PaneId{pane});
  if (session == nullptr || !session->terminal) return std::nullopt;
  return PaneScrollSource{.screen = session->terminal->screen(),
                          .view = session->view,
                          .thumb = app.theme.color(theme::ThemeSlot::text_muted)};
}

std::function<pathlink::LinkContext()> app_pane_link_context(const app::App& app, std::uint64_t pane) {
  const pane_table::PaneSession* session = app.panes.find(dock::PaneId{pane});
  // The empty function returned here throws if called, so callers test it first.
  if (session == nullptr || !session->terminal) return {};
  return pane_table::live_link_context(*session);
}

PaneSources app_pane_sources(const app::App& app) {
  return {[&app](std::uint64_t pane) { return app_pane_frame_source(app, pane); },
          [&app](std::uint64_t pane) { return app_pane_scroll_source(app, pane); },
          [&app](std::uint64_t pane) { return app_pane_link_context(app, pane); },
          [&app]() -> std::optional<std::uint64_t> {
            if (!app.keyboard_pane) return std::nullopt;
            return app.keyboard_pane->value;
          }};
}

}  // namespace velbrin::app_qt
