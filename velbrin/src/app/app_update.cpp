#include "app/app_update.h"

#include <optional>

#include "app/input_claims.h"
#include "app/message_catalogue.h"
#include "app/message_stats.h"
#include "app/ui_trace.h"
#include "app/window_handlers.h"
#include "app_paths/app_paths.h"
#include "handlers/divider_drag.h"
#include "handlers/link_open.h"
#include "handlers/pane_clipboard.h"
#include "handlers/pane_handlers.h"
#include "handlers/pane_menu.h"
#include "handlers/session_reaping.h"
#include "handlers/terminal_zoom.h"
#include "pane_table/session_panes.h"
#include "redraw/redraw_signal.h"

namespace velbrin::app {
namespace {

template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};

// The user-interface actions the isolated GUI traces; the message is only read.
std::optional<UiTraceEvent> ui_trace_event_of(const App& app, const AppMessage& message) {
  if (const auto* toggle = message.get_if<ToggleSidePanelView>()) {
    return ui_trace_event::ToggleSidePanel{target_window_id(app), toggle->view};
  }
  if (const auto* toggle = message.get_if<ToggleWindowSidePanelView>()) {
    return ui_trace_event::ToggleSidePanel{toggle->window, toggle->view};
  }
  if (const auto* drag = message.get_if<TitleBarDragStarted>())
    return ui_trace_event::TitleBarDrag{drag->window};
  if (const auto* resize = message.get_if<StartWindowEdgeResize>()) {
    return ui_trace_event::WindowDragResize{resize->window, resize->direction};
  }
  return std::nullopt;
}

}  // namespace

Task app_update(App& app, AppMessage message, const UpdateContext& context) {
  prune_input_claims(app);
  const std::uint16_t number = message_number(message);
  if (context.stats_enabled) record_message(message_class(number));
  if (context.on_dispatch) context.on_dispatch(number);
  ensure_app_paths();
  if (context.isolated) {
    if (const std::optional<UiTraceEvent> event = ui_trace_event_of(app, message)) isolated_ui_trace(*event);
  }

  // A chaining case hands a message it built to a nested call, whose task becomes its own.
  const auto chain = [&](AppMessage next) { return app_update(app, std::move(next), context); };
  // The pane table's sessions, started only when a message needs them.
  std::optional<pane_table::SessionPanes> own_panes;
  const auto panes = [&]() -> actions::PaneLifecycle& {
    if (context.panes) return *context.panes;
    if (!own_panes) own_panes.emplace(pane_table::default_session_panes(app));
    return *own_panes;
  };

  if (handlers::is_pane_menu_action(message)) handlers::close_pane_context_menus(app);

  return message.visit(Overloaded{
      [&](WindowOpened& opened) { return handle_window_opened(app, opened); },
      [&](WindowClosed& closed) { return handle_window_closed(app, closed.window); },
      [&](WindowCloseRequested& request) { return handle_window_close_requested(app, request.window); },
      [&](WindowFocused& focused) { return handle_window_focused(app, focused.window); },
      [&](WindowUnfocused&) {
        app.keyboard_modifiers = 0;
        return Task{};
      },
      [&](WindowGeometryChanged& changed) { return handle_window_geometry(app, changed); },
      [&](OpenNewTab&) { return handlers::handle_open_new_tab(app, panes()); },
      [&](CloseTab& close) { return handlers::handle_close_tab(app, panes(), close); },
      [&](TabPressed& pressed) { return handlers::handle_tab_pressed(app, pressed); },
      [&](RepaintTick& tick) {
        // A session's exit comes with the state reason.
        if ((tick.reasons & redraw::REDRAW_STATE) == 0) return Task{};
        return handlers::reap_exited_sessions(app);
      },
      [&](ExitPollTick&) {
        handlers::poll_child_exits(app);
        return handlers::reap_exited_sessions(app);
      },
      [&](SplitDividerPressed& pressed) { return handlers::handle_split_divider_pressed(app, pressed); },
      [&](DragMoved& moved) { return handlers::handle_drag_moved(app, moved); },
      [&](PointerGrabsReleased&) { return handlers::handle_pointer_grabs_released(app); },
      [&](PaneResized& resized) { return handlers::handle_pane_resized(app, resized); },
      [&](PaneTerminalEvent& pane) {
        if (handlers::event_closes_pane_menu(pane.event)) handlers::close_pane_context_menus(app);
        if (const auto* menu = std::get_if<terminal_event::ContextMenu>(&pane.event))
          return handlers::open_pane_context_menu(app, pane.pane, {menu->x, menu->y});
        if (const auto* zoom = std::get_if<terminal_event::Zoom>(&pane.event))
          return handlers::zoom_terminal_font(app, zoom->delta, config::config_toml_path());
        if (const auto* link = std::get_if<terminal_event::OpenLink>(&pane.event))
          return handlers::open_clicked_link(app, link->link, context.desktop);
        if (std::holds_alternative<terminal_event::Refresh>(pane.event))
          return handlers::reformat_pane(app, pane.pane);
        if (std::holds_alternative<terminal_event::SelectAll>(pane.event)) {
          handlers::select_all_pane_text(app, pane.pane);
          return Task{};
        }
        if (std::holds_alternative<terminal_event::Paste>(pane.event) && context.clipboard) {
          handlers::paste_into_focused_pane(app, *context.clipboard);
          return Task{};
        }
        if (std::holds_alternative<terminal_event::Focus>(pane.event))
          return handlers::handle_pane_focus(app, pane.pane);
        if (const auto* commit = std::get_if<terminal_event::CommitText>(&pane.event))
          return handlers::handle_pane_commit(app, pane.pane, commit->text);
        if (const auto* input = std::get_if<terminal_event::Input>(&pane.event))
          return handlers::handle_pane_commit(app, pane.pane, input->text);
        if (const auto* copy = std::get_if<terminal_event::Copy>(&pane.event); copy && context.clipboard) {
          if (copy->text.empty()) {
            handlers::copy_pane_selection(app, pane.pane, *context.clipboard);
          } else {
            clipboard::set_clipboard_text(*context.clipboard, copy->text);
          }
        }
        return Task{};
      },
      [&](PasteSelection& insert) {
        handlers::insert_pane_selection(app, insert.pane);
        return Task{};
      },
      [&](WindowEvent& event) {
        const auto* press = std::get_if<KeyPressed>(&event.event);
        if (press && press->key == LogicalKey(NamedKey::Escape) && handlers::close_pane_context_menus(app))
          return Task{};
        if (press) return handlers::handle_window_key(app, panes(), *press, context.clipboard);
        return Task{};
      },
      [&](StatusNoticeTick&) { return handle_status_notice_tick(app, std::chrono::steady_clock::now()); },
      [&](OpenSettingsAbout&) { return chain(OpenSettings{}); },
      [&](OpenProjectSubfolder&) { return chain(BrowseProjectFolder{}); },
      [&](ProjectFolderUp&) { return chain(BrowseProjectFolder{}); },
      [&](OpenLocalLocationPicker&) { return chain(OpenLocationPicker{kLocalLocationTarget}); },
      [&](auto&) { return Task{}; },
  });
}

}  // namespace velbrin::app
