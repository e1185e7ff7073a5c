#include "app/family_updates.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "agents/launcher/launch_options_keys.h"
#include "app/app_state.h"
#include "app/claimed_input.h"
#include "app/focus_cycle.h"
#include "app/overlay_keys.h"
#include "app/overlay_opening.h"
#include "app/probe_launch.h"
#include "app/shutdown_steps.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "app_runtime/dialog_key.h"
#include "app_runtime/key_conversion.h"
#include "app_runtime/task.h"
#include "base/overloaded.h"
#include "bridge/dialog.h"
#include "model_providers/editor_keys.h"
#include "native_surface/closed_window.h"
#include "native_surface/deferred_steps.h"
#include "native_surface/probe_startup.h"
#include "native_surface/surface_lifecycle.h"
#include "orchestrator/records_browser_keys.h"
#include "orchestrator/setup.h"
#include "palette/palette_keys.h"
#include "panes/attachments.h"
#include "panes/context_menu.h"
#include "panes/held_presses.h"
#include "panes/interface_scale.h"
#include "panes/open_confirmation_keys.h"
#include "panes/terminal_sizes.h"
#include "project_catalog/location_picker/keys.h"
#include "scheduled_input/scheduled_editor.h"
#include "settings_dialog/keys.h"
#include "shortcuts/shortcuts.h"
#include "workspace/pointer_drags.h"
#include "workspace/tabs_and_keys.h"
#include "workspace/window_event_notes.h"
#include "workspace/window_frame.h"
#include "workspace/window_ime.h"
#include "workspace/window_visibility.h"
#include "workspace/workbench_io.h"

namespace velbrin::app {
namespace {

// The window's scale, asked once it is open; the answer may run the saved layout's restore.
Task window_scale_query(WindowId window) {
  return window_action_task(WindowAction{window, QueryWindowScale{}}, [window](WindowReply reply) {
    const auto* scale = std::get_if<WindowScale>(&reply);
    return AppMessage(WindowScaleReady{window, scale ? scale->scale_factor : 1.0f});
  });
}

}  // namespace

Task update_family(UpdateScope& scope, FamilyMessage<WindowMessages>& message) {
  App& app = scope.app;
  const UpdateContext& context = scope.context;
  return message.visit(Overloaded{
      [&](ShutdownTick&) {
        return handlers::handle_shutdown_tick(app, app, app, handlers::shutdown_steps(app),
                                              std::chrono::steady_clock::now());
      },
      [&](WindowEvent& event) {
        if (handlers::note_window_event(app, event.event)) {
          // No view shows the modifiers held.
          if (std::holds_alternative<ModifiersChanged>(event.event)) scope.leave_views();
          return Task{};
        }
        if (std::optional<AppMessage> claimed = handlers::key_under_overlay_claim(app, event.event))
          return scope.chain(std::move(*claimed));
        if (auto* dropped = std::get_if<FileDropped>(&event.event))
          return handlers::attach_dropped_file(app, app, app, app, std::move(dropped->path));
        const auto* press = std::get_if<KeyPressed>(&event.event);
        if (press && press->key == LogicalKey(NamedKey::Escape) &&
            handlers::close_pane_context_menus(app, app))
          return Task{};
        if (const auto* released = std::get_if<ButtonReleased>(&event.event)) {
          const bool side_panel_dragged = std::ranges::any_of(
              app.window_states, [](const auto& window) { return window.second.side_panel_resizing; });
          Task task = handlers::handle_button_released(app, *released);
          // The side panel's width is part of the saved layout.
          if (side_panel_dragged && released->button == kLeftButton)
            handlers::save_workbench_layout(app, app, scope.config_dir());
          return task;
        }
        if (press == nullptr) {
          if (std::holds_alternative<KeyReleased>(event.event)) scope.leave_views();
          return Task{};
        }
        // A dialog's key: the message it stands for, Tab's move to the next field, or nothing.
        const auto picked = [&](handlers::PickerKey key) {
          if (key.message) return scope.chain(std::move(*key.message));
          if (key.tab_forward) return handlers::cycle_focus_task(app, *key.tab_forward);
          return Task{};
        };
        if (handlers::PickerKey question = handlers::close_confirmation_key(app, *press); question.taken)
          return picked(std::move(question));
        if (handlers::PickerKey question = handlers::pane_close_question_key(app, *press); question.taken)
          return picked(std::move(question));
        if (handlers::PickerKey question = handlers::open_question_key(app, app, *press); question.taken)
          return picked(std::move(question));
        // The provider editor lies above every other dialog, so its key goes first.
        if (handlers::PickerKey editor = handlers::provider_editor_key(app, *press); editor.taken)
          return picked(std::move(editor));
        if (handlers::PickerKey options = handlers::launch_options_key(app, *press); options.taken)
          return picked(std::move(options));
        if (handlers::PickerKey keyed = handlers::palette_key(app, app, app, *press); keyed.taken)
          return picked(std::move(keyed));
        if (handlers::PickerKey held = scheduled_input::scheduled_window_key(app, app, *press); held.taken)
          return picked(std::move(held));
        if (handlers::PickerKey chosen = handlers::location_picker_key(app, *press); chosen.taken)
          return picked(std::move(chosen));
        if (handlers::PickerKey settings = handlers::settings_key(app, app, *press); settings.taken)
          return picked(std::move(settings));
        if (handlers::PickerKey overlay = handlers::overlay_key(app, app, app, app, *press); overlay.taken)
          return picked(std::move(overlay));
        if (handlers::PickerKey bridge = handlers::agent_bridge_dialog_key(app, *press); bridge.taken)
          return picked(std::move(bridge));
        if (handlers::PickerKey opening = handlers::palette_opening_key(app, *press); opening.taken)
          return picked(std::move(opening));
        if (std::optional<Task> setup = handlers::handle_setup_form_key(app, app, app, *press))
          return std::move(*setup);
        if (std::optional<Task> browser = handlers::handle_manager_browser_key(app, app, app, app, *press))
          return std::move(*browser);
        const input::KeyPress key = to_input_key(*press);
        const auto action = shortcuts::match_shortcut(app.keybindings, key.key, key.modifiers, key.location);
        if (const auto size = action ? handlers::font_size_for_action(app, app, *action) : std::nullopt) {
          handlers::persist_terminal_font_size(app, app, window_content(app), *size, scope.config_toml());
          return Task{};
        }
        const handlers::PasteAttach attach_paste = [&app](clipboard::Clipboard& clipboard) {
          return handlers::attach_clipboard_paste(app, app, app, app, clipboard);
        };
        handlers::WindowKeyOutcome key_outcome =
            handlers::handle_window_key(handlers::KeySlices{app}, attach_paste, window_content(app),
                                        scope.panes(), *press, context.clipboard, overlay_request(scope));
        if (key_outcome.only_typed) scope.leave_views();
        return std::move(key_outcome.task);
      },
      [&](WindowImeClosed& closed) {
        handlers::handle_window_ime_closed(app, app, closed.window);
        return Task{};
      },
      [&](WindowScaleReady& ready) {
        handlers::update_window_scale(app, app, window_content(app), ready.window, ready.scale_factor);
        if (native_surface::probe_launch_pending(app, ready.window))
          return handlers::launch_native_probe(app, app, app, window_content(app), scope.panes(),
                                               ready.window);
        if (context.isolated) {
          app.pending_workbench_restore.reset();
        } else if (app.pending_workbench_restore == ready.window) {
          app.pending_workbench_restore.reset();
          handlers::restore_workbench_layout(app, app, window_content(app), scope.panes(), ready.window,
                                             scope.config_dir());
        }
        return Task{};
      },
      [&](WindowRescaled& rescaled) {
        return handlers::handle_window_rescaled(app, app, window_content(app), rescaled.window,
                                                rescaled.scale_factor);
      },
      [&](WindowSizeAfterRescale& answer) {
        handlers::handle_window_size_after_rescale(app, app, window_content(app), answer);
        return Task{};
      },
      [&](ToggleShortcutOverlay&) {
        if (app.shortcut_help_visible) {
          app.shortcut_help_visible = false;
          return Task{};
        }
        const std::optional<WindowId> window = target_window_id(app);
        if (!window) return Task{};
        return overlay_request(scope)(FocusTarget{FocusTargetKind::ShortcutOverlay, 0, window->value, 0});
      },
      [&](InterfaceScaleDown&) {
        handlers::set_interface_zoom(app, app, app, window_content(app), app.zoom_level - 0.5f, true,
                                     scope.config_toml());
        return Task{};
      },
      [&](InterfaceScaleReset&) {
        handlers::set_interface_zoom(app, app, app, window_content(app), 0.0f, true, scope.config_toml());
        return Task{};
      },
      [&](InterfaceScaleUp&) {
        handlers::set_interface_zoom(app, app, app, window_content(app), app.zoom_level + 0.5f, true,
                                     scope.config_toml());
        return Task{};
      },
      [&](TitleBarDragStarted& drag) { return handlers::handle_title_bar_drag(app, drag.window); },
      [&](ToggleMaximizeWindow& toggle) { return handlers::handle_toggle_maximize(app, toggle.window); },
      [&](ToggleFullscreenWindow& toggle) { return handlers::handle_toggle_fullscreen(toggle.window); },
      [&](MinimizeWindow& minimize) { return handlers::handle_minimize(app, minimize.window); },
      [&](CloseWindowClicked& close) { return handlers::handle_close_clicked(close.window); },
      [&](StartWindowEdgeResize& resize) { return handlers::handle_edge_resize(app, resize); },
      [&](WindowOpened& opened) {
        Task opened_task = handle_window_opened(app, opened);
        if (app.main_window == opened.window) native_surface::read_native_probe(app, opened.window);
        // The probe's profile takes the saved layout's place.
        if (handlers::workbench_restore_wanted(opened, context.isolated) &&
            !native_surface::probe_launch_pending(app, opened.window))
          app.pending_workbench_restore = opened.window;
        return batch_tasks({std::move(opened_task), window_scale_query(opened.window),
                            native_surface::attach_native_surface_at_open(app, opened)});
      },
      [&](WindowClosed& closed) {
        // The surface's handles leave the window's state before the state goes.
        Task stop = native_surface::stop_native_surface_of_closed_window(app, app, app, closed.window);
        Task closed_task = handle_window_closed(app, closed.window);
        return batch_tasks({std::move(stop), std::move(closed_task),
                            native_surface::resume_deferred_step(app, app, app, focus_target_opener(scope))});
      },
      [&](WindowGeometryChanged& changed) { return handle_window_geometry(app, changed); },
      [&](WindowUnfocused& unfocused) {
        // Occlusion reports computed while the window had the focus no longer hold.
        ++app.occlusion_epoch;
        app.keyboard_modifiers = 0;
        if (const auto found = app.window_states.find(unfocused.window); found != app.window_states.end())
          found->second.has_keyboard = false;
        handlers::release_window_mouse_presses(app, app, unfocused.window, scope.button_down());
        return Task{};
      },
      [&](WindowMinimizedReported& reported) {
        return handlers::take_window_minimized(app, app, reported.window, reported.minimized,
                                               scope.button_down());
      },
      [&](WindowHandleReported& reported) { return handlers::take_window_handle(app, reported); },
      [&](WindowOcclusionReported& report) { return handlers::take_window_occlusion(app, report); },
      [&](WindowMaximizedReported& reported) {
        return handlers::take_window_maximized(app, reported.window, reported.maximized);
      },
      [&](WindowFullscreenReported& reported) {
        return handlers::take_window_fullscreen(app, reported.window, reported.fullscreen);
      },
      [&](WindowFocused& focused) { return handle_window_focused(app, focused.window); },
      [&](WindowCloseRequested& request) {
        const auto found = app.window_states.find(request.window);
        if (found != app.window_states.end() && found->second.kind == WindowKind::Detached)
          return close_detached_window(app, scope.panes(), request.window);
        // Closing the main window stops the program: its sessions first, then the event loop.
        if (app.main_window != request.window || found == app.window_states.end())
          return handle_window_close_requested(app, request.window);
        return handlers::request_program_close(app, app, app, handlers::shutdown_steps(app),
                                               scope.config_dir());
      },
      [&](CloseConfirmed&) {
        return handlers::confirm_program_close(app, app, app, handlers::shutdown_steps(app),
                                               scope.config_dir());
      },
      [&](CloseCancelled&) {
        app.close_confirmation_pending = false;
        return Task{};
      },
  });
}

}  // namespace velbrin::app
