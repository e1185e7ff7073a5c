/*
 * Builds the element tree of a window from the application state in nested steps: window_view
 * stacks the layers, window_content_view supplies the bottom one, and window_status_counts
 * supplies the numbers for its status bar. The tree is made anew on each call, and presses come
 * back as message values that the elements carry, such as StartWindowEdgeResize. Layers pushed
 * later lie above earlier ones, so the order of the pushes in window_view decides what covers
 * what. `app` is often passed several times in one call because it stands for several state
 * parameters, as the signature of window_status_counts shows.
 */
#include "app/window_view.h"

#include <chrono>

#include "agents/dock_panel.h"
#include "app/dialog_layers.h"
#include "app/pane_menu.h"
#include "app_paths/app_paths.h"
#include "orchestrator/side_panel_view.h"
#include "palette/messages.h"
#include "panes/context_menu_view.h"
#include "project_catalog/projects_panel.h"
#include "runtime/dock_actions.h"
#include "runtime/window_keyboard.h"
#include "settings_dialog/messages.h"
#include "widget_style/container_styles.h"
#include "workspace/dock_view.h"
#include "workspace/frame_bookkeeping.h"
#include "workspace/side_panel.h"
#include "workspace/side_panel_strip.h"
#include "workspace/status_bar.h"
#include "workspace/title_bar.h"
#include "workspace/window_messages.h"
#include "workspace/window_overlays.h"
#include "workspace/window_title.h"

namespace velbrin::app {
namespace {

using element::Align;
using element::CursorShape;

// One edge or corner of the resize border: its frame code, where it sits and its size.
struct ResizeArea {
  // Goes into both the press message and the grip's element id, so each row of the table needs its
  // own value.
  std::uint8_t code;
  Align x;
  Align y;
  // Tested before along_x when the grip is sized, so along_x has no effect on a corner.
  bool corner;
  bool along_x;  // an edge spanning the width
  CursorShape cursor;
};

// The edges have to come before the corners. Grips are stacked in this order, and a corner square
// covers the ends of the two edges it joins, so it must lie above them to get the press and show
// the diagonal cursor. For example, code 4 sits at the end of x and the start of y, the top right
// corner, over the ends of edges 0 and 2.
constexpr ResizeArea kResizeAreas[] = {
    {0, Align::center, Align::start, false, true, CursorShape::resize_vertical},
    {1, Align::center, Align::end, false, true, CursorShape::resize_vertical},
    {2, Align::end, Align::center, false, false, CursorShape::resize_horizontal},
    {3, Align::start, Align::center, false, false, CursorShape::resize_horizontal},
    {4, Align::end, Align::start, true, false, CursorShape::resize_diagonal_ne_sw},
    {5, Align::start, Align::start, true, false, CursorShape::resize_diagonal_nw_se},
    {6, Align::end, Align::end, true, false, CursorShape::resize_diagonal_nw_se},
    {7, Align::start, Align::end, true, false, CursorShape::resize_diagonal_ne_sw},
};

runtime::AppElement resize_border(const app::App& app, runtime::WindowId id) {
  std::vector<runtime::AppElement> layers;
  for (const ResizeArea& area : kResizeAreas) {
    // A corner is a 14 by 14 square. Code 0, with along_x set, fills the width and is 8 high; code
    // 2 is 8 wide and fills the height.
    const element::Length width =
        area.corner ? element::Length::fixed(kResizeCorner)
                    : (area.along_x ? element::Length::fill() : element::Length::fixed(kResizeEdge));
    const element::Length height =
        area.corner ? element::Length::fixed(kResizeCorner)
                    : (area.along_x ? element::Length::fixed(kResizeEdge) : element::Length::fill());
    runtime::AppElement grip = runtime::ui::mouse_area(runtime::ui::space(width, height))
                                   .interaction(area.cursor)
                                   .on_press(workspace::StartWindowEdgeResize{id, area.code})
                                   .id("resize-" + std::to_string(area.code));
    // Each grip gets a container of the full window size, since the alignment needs that room to
    // push the small grip to its own side.
    layers.push_back(runtime::ui::container(std::move(grip))
                         .width(element::Length::fill())
                         .height(element::Length::fill())
                         .align_x(area.x)
                         .align_y(area.y));
  }
  // The border belongs to the container around the grips, so the line and the grips come and go
  // together.
  element::ContainerStyle frame;
  frame.border = element::Border{runtime::token(app, theme::ThemeSlot::window_border), 1, {}};
  return runtime::ui::container(runtime::ui::stack(std::move(layers)))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .style(frame);
}

// The body of the side panel's chosen view; none for a view without one.
std::optional<runtime::AppElement> side_panel_body(const app::App& app, runtime::WindowId id,
                                                   const runtime::WindowState& window) {
  switch (window.side_panel_view) {
    case runtime::SidePanelView::AgentDock: {
      // The wall clock is read on each build, so the time the dock panel is given is as old as the
      // last build of the tree.
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      return agents::agent_dock_panel(app, app, app, id, window, runtime::side_panel_width(window),
                                      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    case runtime::SidePanelView::Projects:
      return project_catalog::projects_panel(app, app, window);
    case runtime::SidePanelView::Managers:
      return orchestrator::orchestrators_side_panel(app, app, id, window);
    case runtime::SidePanelView::Hidden:
      break;
  }
  return std::nullopt;
}

}  // namespace

// Everything drawn for the window has to come from `window`. Looking `id` up in app.window_states
// here could give a different state from the one the caller wants laid out.
runtime::AppElement window_content_view(const app::App& app, runtime::WindowId id,
                                        const runtime::WindowState& window) {
  runtime::AppElement dock = workspace::window_dock_view(app, app, app, app, app, id, window);
  std::vector<runtime::AppElement> columns;
  // The strip depends on the window kind and the panel on side_panel_shown, independently of each
  // other, so the row holds one to three columns, with the dock last.
  if (window.kind == runtime::WindowKind::Main)
    columns.push_back(workspace::side_panel_strip(app, id, window));
  if (runtime::side_panel_shown(window))
    columns.push_back(workspace::side_panel_view_frame(app, window, side_panel_body(app, id, window),
                                                       settings_dialog::OpenSettings{}));
  columns.push_back(std::move(dock));
  runtime::AppElement main_row =
      runtime::ui::row(std::move(columns)).width(element::Length::fill()).height(element::Length::fill());
  const std::vector<ui_text::StatusSegment> segments =
      ui_text::status_bar_segments(window_status_counts(app, app, app, app, window));
  runtime::AppElement column =
      runtime::ui::column(
          workspace::title_bar_view(app, app, app, app, id, window, palette::TogglePalette{}),
          std::move(main_row),
          workspace::status_bar_view(app, app, app, app, segments, settings_dialog::OpenSettingsAbout{}))
          .width(element::Length::fill())
          .height(element::Length::fill());
  element::ContainerStyle base = widget_style::fill_style(runtime::token(app, theme::ThemeSlot::bg_base));
  base.text_color = runtime::token(app, theme::ThemeSlot::text_primary);
  return runtime::ui::container(std::move(column))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .style(base);
}

// Tabs, running, idle and failed cover the panes docked in `window`, while testing and the note do
// not depend on it and read the same for each window. Example: a dock holds a plain shell, a
// running agent, an agent with no attention entry and a waiting agent. That gives tabs 4, running
// 1, idle 1 and failed 0.
ui_text::StatusBarCounts window_status_counts(const runtime::PanesState& panes,
                                              const agent_state::AgentsState& agents,
                                              const test_loop::TestLoopState& test_loop,
                                              const runtime::StatusNoticeState& notice,
                                              const runtime::WindowState& window) {
  ui_text::StatusBarCounts counts;
  const std::vector<dock::PaneId> docked = runtime::dock_pane_ids(window.dock);
  // Counts docked panes with or without an agent or a session, so tabs can be more than the sum of
  // the state counts.
  counts.tabs = docked.size();
  // Agent panes only; one never seen by the status polls counts as idle.
  for (const dock::PaneId pane : docked) {
    // The lookup gives null for a docked pane that has no entry in the pane table, and the null
    // test has to come first because the agent test dereferences the pointer.
    const pane_table::PaneSession* session = panes.panes.find(pane);
    if (!session || !session->agent) continue;
    const auto found = agents.attention_states.find(pane);
    switch (found == agents.attention_states.end() ? agents::AgentAttention::Idle
                                                   : workspace::agent_attention_of(found->second)) {
      case agents::AgentAttention::Running:
        ++counts.running;
        break;
      case agents::AgentAttention::Idle:
        ++counts.idle;
        break;
      case agents::AgentAttention::Error:
        ++counts.failed;
        break;
      // Agents in these states are left out of the three state counts on purpose of the switch,
      // and show up in tabs alone.
      case agents::AgentAttention::Waiting:
      case agents::AgentAttention::WaitingForShell:
      case agents::AgentAttention::Completed:
        break;
    }
  }
  counts.testing = test_loop.pending_test_agents.size();
  if (notice.status_notice) counts.note = notice.status_notice->text;
  return counts;
}

runtime::AppElement window_view(const app::App& app, runtime::WindowId id) {
  // Runs before both early returns, so the bookkeeping is also done when this window has no state
  // or is minimised. Moving it below them would skip it in those cases.
  workspace::update_frame_bookkeeping(app, app, redraw::redraw_signal());
  const auto found = app.window_states.find(id);
  // Neither this placeholder nor the one for a minimised window carries the window's root id; that
  // is set on the full tree alone.
  if (found == app.window_states.end())
    return runtime::ui::container(runtime::ui::text(ui_text::fixed_text("loading…")));
  const runtime::WindowState& window = found->second;
  // Minimised, or too small to show anything (which counts as minimised).
  if (window.minimized) return runtime::ui::container(runtime::ui::text(""));

  // One stack whose first layer is always the window's content: the content keeps its place in
  // the tree while menus and dialogs come and go above it, so the host keeps its widgets (the
  // terminal surfaces among them) instead of making them anew.
  std::vector<runtime::AppElement> layers;
  layers.push_back(window_content_view(app, id, window));
  if (window.context_menu)
    layers.push_back(
        panes::pane_context_menu_layer(app, window, pane_menu_items(app, window.context_menu->pane)));
  if (std::optional<runtime::AppElement> chooser = panes::file_match_chooser_layer(app, app, id, window))
    layers.push_back(std::move(*chooser));
  // Dialogs are stacked in the order open_dialog_layers lists them, so the last one listed is on
  // top.
  for (const DialogLayer layer : open_dialog_layers(app, id))
    layers.push_back(dialog_layer_view(app, id, layer));
  for (runtime::AppElement& overlay : workspace::window_overlays(app, app, app, id))
    layers.push_back(std::move(overlay));
  // Pushed last so that the grips lie above menus, dialogs and overlays, and the window can still
  // be resized while one of those covers it. In return the grips take the presses in the outer 8
  // units, and 14 at the corners. A maximised window has neither the grips nor the border line.
  if (!window.maximized) layers.push_back(resize_border(app, id));
  runtime::AppElement root = runtime::ui::container(runtime::ui::stack(std::move(layers))
                                                        .width(element::Length::fill())
                                                        .height(element::Length::fill()))
                                 .width(element::Length::fill())
                                 .height(element::Length::fill())
                                 .id(runtime::window_root_id(id));
  // The isolated GUI traces what each window receives.
  ensure_app_paths();
  // The paths are read only after ensure_app_paths has run, so keep the two calls in this order.
  if (app_paths().is_isolated()) {
    // The tracing wrapper becomes the new outermost element, so it needs the fill size set again;
    // the root id stays on the container inside it.
    root = runtime::ui::input_traced(std::move(root), id.value)
               .width(element::Length::fill())
               .height(element::Length::fill());
  }
  return root;
}

}  // namespace velbrin::app
