#include "app/app_update.h"

#include <optional>

#include "app/input_claims.h"
#include "app/key_conversion.h"
#include "app/message_catalogue.h"
#include "app/message_stats.h"
#include "app/ui_trace.h"
#include "app/window_handlers.h"
#include "app_paths/app_paths.h"
#include "config/config_file.h"
#include "handlers/chained_messages.h"
#include "handlers/divider_drag.h"
#include "handlers/interface_scale.h"
#include "handlers/pane_clipboard.h"
#include "handlers/pane_handlers.h"
#include "handlers/session_reaping.h"
#include "handlers/shutdown.h"
#include "handlers/workbench_io.h"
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

// The window's scale, asked once it is open; the answer may run the saved layout's restore.
Task window_scale_query(WindowId window) {
  return window_action_task(WindowAction{window, QueryWindowScale{}}, [window](WindowReply reply) {
    const auto* scale = std::get_if<WindowScale>(&reply);
    return AppMessage(WindowScaleReady{window, scale ? scale->scale_factor : 1.0f});
  });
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
  const auto config_dir = [&] { return context.config_dir ? context.config_dir : app_paths().config_dir; };
  const auto config_toml = [&]() -> std::optional<std::filesystem::path> {
    if (context.config_dir) return *context.config_dir / "config.toml";
    return config::config_toml_path();
  };
  // The pane table's sessions, started only when a message needs them.
  std::optional<pane_table::SessionPanes> own_panes;
  const auto panes = [&]() -> actions::PaneLifecycle& {
    if (context.panes) return *context.panes;
    if (!own_panes) own_panes.emplace(pane_table::default_session_panes(app));
    return *own_panes;
  };

  return message.visit(Overloaded{
      [&](WindowOpened& opened) {
        Task opened_task = handle_window_opened(app, opened);
        if (handlers::workbench_restore_wanted(opened, context.isolated))
          app.pending_workbench_restore = opened.window;
        return batch_two_tasks(std::move(opened_task), window_scale_query(opened.window));
      },
      [&](WindowScaleReady& ready) {
        handlers::update_window_scale(app, ready.window, ready.scale_factor);
        if (context.isolated) {
          app.pending_workbench_restore.reset();
        } else if (app.pending_workbench_restore == ready.window) {
          app.pending_workbench_restore.reset();
          handlers::restore_workbench_layout(app, panes(), ready.window, config_dir());
        }
        return Task{};
      },
      [&](WindowClosed& closed) { return handle_window_closed(app, closed.window); },
      [&](WindowCloseRequested& request) {
        // Closing the main window stops the program: its sessions first, then the event loop.
        if (app.main_window != request.window || !app.window_states.contains(request.window))
          return handle_window_close_requested(app, request.window);
        return handlers::request_program_close(app, config_dir());
      },
      [&](CloseConfirmed&) { return handlers::confirm_program_close(app, config_dir()); },
      [&](CloseCancelled&) {
        app.close_confirmation_pending = false;
        return Task{};
      },
      [&](ToggleShortcutOverlay&) {
        // No native surface covers a window here, so the overlay shows at once.
        if (app.shortcut_help_visible || target_window_id(app))
          app.shortcut_help_visible = !app.shortcut_help_visible;
        return Task{};
      },
      [&](ShutdownTick&) { return handlers::handle_shutdown_tick(app, std::chrono::steady_clock::now()); },
      [&](SidePanelWidthAuto&) {
        if (app.window_states.empty()) return Task{};
        WindowState& window = active_window_state(app);
        window.divider_drag = false;
        window.side_panel_mode = SidePanelMode::Auto;
        handlers::save_workbench_layout(app, config_dir());
        return Task{};
      },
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
      [&](WindowEvent& event) {
        const auto* press = std::get_if<KeyPressed>(&event.event);
        if (press == nullptr) return Task{};
        const input::KeyPress key = to_input_key(*press);
        const auto action = shortcuts::match_shortcut(app.keybindings, key.key, key.modifiers, key.location);
        if (const auto size = action ? handlers::font_size_for_action(app, *action) : std::nullopt) {
          handlers::persist_terminal_font_size(app, *size, config_toml());
          return Task{};
        }
        return handlers::handle_window_key(app, panes(), *press, context.clipboard);
      },
      [&](ProjectLoadTick&) {
        ++app.project_load_ticks;
        return Task{};
      },
      [&](InterfaceScaleDown&) {
        handlers::set_interface_zoom(app, app.zoom_level - 0.5f, true, config_toml());
        return Task{};
      },
      [&](InterfaceScaleReset&) {
        handlers::set_interface_zoom(app, 0.0f, true, config_toml());
        return Task{};
      },
      [&](InterfaceScaleUp&) {
        handlers::set_interface_zoom(app, app.zoom_level + 0.5f, true, config_toml());
        return Task{};
      },
      [&](StatusNoticeTick&) { return handle_status_notice_tick(app, std::chrono::steady_clock::now()); },
      [&](OpenSettingsAbout&) { return chain(OpenSettings{}); },
      [&](OpenProjectSubfolder&) { return chain(BrowseProjectFolder{}); },
      [&](ProjectFolderUp&) { return chain(BrowseProjectFolder{}); },
      [&](OpenLocalLocationPicker&) { return chain(OpenLocationPicker{kLocalLocationTarget}); },
      [&](OpenProjectRow& row) {
        std::optional<AppMessage> launch = handlers::open_project_row(app, row);
        return launch ? chain(std::move(*launch)) : Task{};
      },
      [&](LocationPickerEscape&) {
        std::optional<AppMessage> next = handlers::location_picker_escape(app);
        return next ? chain(std::move(*next)) : Task{};
      },
      [&](LocationPickerBack&) {
        handlers::PickerBack back = handlers::location_picker_back(app);
        return back.chained ? chain(std::move(*back.chained)) : std::move(back.task);
      },
      [&](auto&) { return Task{}; },
  });
}

}  // namespace velbrin::app
