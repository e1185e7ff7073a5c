/*
 * Applies the window family's messages to the App: update_family visits the message, and each
 * branch changes the state itself or passes it to a feature's handler, then returns the task to
 * run next. A raw window event runs through a fixed series of checks, and the first one that takes
 * it ends the handling. Key presses go from overlay claims to held_key, then to the font size
 * shortcuts and last to handle_window_key. Opening a window spans two messages, since the saved
 * layout or the probe waits until WindowScaleReady brings the window's scale.
 */
#include "app/family_updates.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "agents/launcher/launch_options_keys.h"
#include "app/app_state.h"
#include "app/claimed_input.h"
#include "app/focus_cycle.h"
#include "app/joined_pane_files.h"
#include "app/overlay_keys.h"
#include "app/overlay_opening.h"
#include "app/probe_launch.h"
#include "app/shutdown_steps.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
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
#include "panes/messages.h"
#include "panes/open_confirmation_keys.h"
#include "panes/terminal_sizes.h"
#include "project_catalog/location_picker/keys.h"
#include "runtime/dialog_key.h"
#include "runtime/dock_actions.h"
#include "runtime/key_conversion.h"
#include "runtime/task.h"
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
runtime::Task window_scale_query(runtime::WindowId window) {
  return runtime::window_action_task(
      runtime::WindowAction{window, runtime::QueryWindowScale{}}, [window](runtime::WindowReply reply) {
        const auto* scale = std::get_if<runtime::WindowScale>(&reply);
        // A reply that is not a scale counts as 1.0, so WindowScaleReady is still sent; without it
        // a pending layout restore or probe launch would keep waiting.
        return runtime::AppMessage(workspace::WindowScaleReady{window, scale ? scale->scale_factor : 1.0f});
      });
}

// What holds the window's keys ahead of its panes (a question, a dialog, a menu, the records
// browser): the task for a key it takes; none for a key that goes on to the terminal.
std::optional<runtime::Task> held_key(UpdateScope& scope, const runtime::KeyPressed& press) {
  // The checks below run in order of precedence, and the first to take the key ends the search.
  // When two of these are open at once, the earlier one gets the key, so moving a check changes
  // which dialog answers.
  App& app = scope.app;
  // A dialog's key: the message it stands for, Tab's move to the next field, or nothing.
  // The close questions take keys from every window but are drawn in one: Tab moves there.
  const auto picked = [&](runtime::PickerKey key, std::optional<runtime::WindowId> shown_in = std::nullopt) {
    if (key.message) return scope.chain(std::move(*key.message));
    if (key.tab_forward) return cycle_focus_task(app, *key.tab_forward, shown_in);
    // A taken key with neither a message nor a Tab direction still returns a task, though an empty
    // one. Returning none here would let the key go on to the shortcuts and the terminal behind
    // the dialog.
    return runtime::Task{};
  };
  if (runtime::PickerKey question = close_confirmation_key(app, press); question.taken)
    return picked(std::move(question), app.main_window);
  // Relies on a taken key meaning that a question is open, as its window is read without a check.
  // That window is passed along so that Tab moves the focus where the question is drawn, even if
  // the key came from another window.
  if (runtime::PickerKey question = pane_close_question_key(app, press); question.taken)
    return picked(std::move(question), app.pane_close_question->window);
  if (runtime::PickerKey question = panes::open_question_key(app, app, press); question.taken)
    return picked(std::move(question));
  // The provider editor lies above every other dialog, so its key goes first.
  if (runtime::PickerKey editor = model_providers::provider_editor_key(app, press); editor.taken)
    return picked(std::move(editor));
  if (runtime::PickerKey options = agents::launch_options_key(app, press); options.taken)
    return picked(std::move(options));
  if (runtime::PickerKey keyed = palette::palette_key(app, app, app, press); keyed.taken)
    return picked(std::move(keyed));
  if (runtime::PickerKey held = scheduled_input::scheduled_window_key(app, app, press); held.taken)
    return picked(std::move(held));
  if (runtime::PickerKey chosen = project_catalog::location_picker_key(app, press); chosen.taken)
    return picked(std::move(chosen));
  if (runtime::PickerKey settings = settings_dialog::settings_key(app, app, press); settings.taken)
    return picked(std::move(settings));
  if (runtime::PickerKey overlay = overlay_key(app, app, app, app, press); overlay.taken)
    return picked(std::move(overlay));
  // The menu says only whether it took the key, so the empty task stands for a key that is used
  // up.
  if (panes::pane_menu_key(app, app, press)) return runtime::Task{};
  if (runtime::PickerKey bridge = bridge::agent_bridge_dialog_key(app, press); bridge.taken)
    return picked(std::move(bridge));
  // The two opening checks come after the dialogs and the pane menu, which thus get the key first,
  // but ahead of the setup form and the records browser, which see only what these two decline.
  if (runtime::PickerKey opening = settings_dialog::settings_opening_key(app, app, press); opening.taken)
    return picked(std::move(opening));
  if (runtime::PickerKey opening = palette::palette_opening_key(app, press); opening.taken)
    return picked(std::move(opening));
  // The last two handlers do their own update and return its task, so picked is not needed. What
  // counts is whether the optional holds a task: an empty task inside it still means that the key
  // was taken.
  if (std::optional<runtime::Task> setup = orchestrator::handle_setup_form_key(app, app, app, press))
    return std::move(*setup);
  if (std::optional<runtime::Task> browser =
          orchestrator::handle_manager_browser_key(app, app, app, app, press))
    return std::move(*browser);
  // None, unlike an empty task, tells the caller to go on with the key.
  return std::nullopt;
}

// Composed text goes where the same letter typed on a key of its own goes: to what holds the keys,
// else, as committed text, to the pane with the keyboard, whichever pane's surface composed it.
runtime::Task commit_composed_text(UpdateScope& scope, const std::string& text) {
  // The text is dressed up as a key press with the text as both its key and its text, and the
  // other members at their defaults. It so passes the same checks, in the same order, as a typed
  // key.
  if (std::optional<runtime::Task> held = held_key(scope, runtime::KeyPressed{.key = text, .text = text}))
    return std::move(*held);
  // With no focused pane and nothing holding the keys, the text has nowhere to go and is dropped.
  const std::optional<dock::PaneId> pane = runtime::focused_pane_id(scope.app);
  if (!pane) return {};
  return scope.chain(panes::PaneTerminalEvent{runtime::terminal_event::CommitText{text}, *pane});
}

}  // namespace

runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<workspace::WindowMessages>& message) {
  App& app = scope.app;
  const UpdateContext& context = scope.context;
  return message.visit(Overloaded{
      [&](workspace::ShutdownTick&) {
        return workspace::handle_shutdown_tick(app, app, app, shutdown_steps(app),
                                               std::chrono::steady_clock::now());
      },
      [&](workspace::WindowEvent& event) {
        // Comes first, so that an event which only needs noting ends here and is not offered to
        // the overlays or panes.
        if (workspace::note_window_event(app, event.event)) {
          // No view shows the modifiers held.
          if (std::holds_alternative<runtime::ModifiersChanged>(event.event)) scope.leave_views();
          return runtime::Task{};
        }
        // An overlay's claim is asked before the drop, the composed text, the button release and
        // the key press below; a claimed event becomes the overlay's message and skips them all.
        if (std::optional<runtime::AppMessage> claimed = key_under_overlay_claim(app, event.event))
          return scope.chain(std::move(*claimed));
        // The path is moved out of the event, which is not read again because this branch returns.
        if (auto* dropped = std::get_if<runtime::FileDropped>(&event.event))
          return panes::attach_dropped_file(app, app, app, std::move(dropped->path), send_to_host(app));
        if (const auto* commit = std::get_if<runtime::ImeCommit>(&event.event))
          return commit_composed_text(scope, commit->text);
        const auto* press = std::get_if<runtime::KeyPressed>(&event.event);
        if (const auto* released = std::get_if<runtime::ButtonReleased>(&event.event)) {
          // Read before the release is handled, since that may end the drag and clear the flag,
          // after which the need to save could not be told. Every window is looked at, so a drag
          // in any of them counts.
          const bool side_panel_dragged = std::ranges::any_of(
              app.window_states, [](const auto& window) { return window.second.side_panel_resizing; });
          runtime::Task task = workspace::handle_button_released(app, *released);
          // The side panel's width is part of the saved layout.
          if (side_panel_dragged && released->button == runtime::kLeftButton)
            workspace::save_workbench_layout(app, app, scope.config_dir());
          return task;
        }
        // From here on only key presses matter. A key release leaves the views alone; any other
        // event that gets this far keeps the default and counts as a change.
        if (press == nullptr) {
          if (std::holds_alternative<runtime::KeyReleased>(event.event)) scope.leave_views();
          return runtime::Task{};
        }
        // Dialogs and menus are asked before the shortcuts are matched, so a key combination bound
        // to a shortcut still belongs to an open dialog that takes it.
        if (std::optional<runtime::Task> held = held_key(scope, *press)) return std::move(*held);
        const input::KeyPress key = runtime::to_input_key(*press);
        const auto action = shortcuts::match_shortcut(app.keybindings, key.key, key.modifiers, key.location);
        // Holds a size only when a shortcut matched and its action sets the font size. Any other
        // action, or none, goes on to handle_window_key, so the shortcut is matched just once per
        // press.
        if (const auto size = action ? panes::font_size_for_action(app, app, *action) : std::nullopt) {
          panes::persist_terminal_font_size(app, app, window_content(app), *size, scope.config_toml());
          return runtime::Task{};
        }
        // The callable captures the App alone and is given the clipboard when it is called, so
        // nothing is read from the clipboard at this point.
        const workspace::PasteClipboard paste_clipboard = [&app](clipboard::Clipboard& clipboard) {
          return panes::paste_clipboard_into_focused_pane(app, app, app, app, clipboard, send_to_host(app));
        };
        // Evaluating scope.panes() here creates the scope's own pane sessions if the context
        // brought none. Keys taken by a dialog or a font size shortcut return earlier and do not
        // cause that.
        workspace::WindowKeyOutcome key_outcome = workspace::handle_window_key(
            workspace::KeySlices{app}, paste_clipboard, window_content(app), scope.panes(), *press, action,
            context.clipboard, overlay_request(scope));
        // A press that was merely typed skips rebuilding the views; any other outcome keeps the
        // default of a change.
        if (key_outcome.only_typed) scope.leave_views();
        return std::move(key_outcome.task);
      },
      [&](workspace::WindowImeClosed& closed) {
        workspace::handle_window_ime_closed(app, app, closed.window);
        return runtime::Task{};
      },
      [&](workspace::WindowScaleReady& ready) {
        // The scale is applied before the probe launch or the layout restore below, so that both
        // start from the window's real scale.
        panes::update_window_scale(app, app, window_content(app), ready.window, ready.scale_factor);
        // A pending probe launch returns at once and so bypasses the restore of the saved layout.
        if (native_surface::probe_launch_pending(app, ready.window))
          return launch_native_probe(app, app, app, window_content(app), scope.panes(), ready.window);
        // An isolated run drops the pending restore without carrying it out, whichever window it
        // was meant for.
        if (context.isolated) {
          app.pending_workbench_restore.reset();
        } else if (app.pending_workbench_restore == ready.window) {
          // Cleared before restoring, so a later scale answer for the same window does not restore
          // the layout over the user's changes. An answer for a different window fails the test
          // above and leaves the restore pending.
          app.pending_workbench_restore.reset();
          workspace::restore_workbench_layout(app, app, window_content(app), scope.panes(), ready.window,
                                              scope.config_dir());
        }
        return runtime::Task{};
      },
      [&](workspace::WindowRescaled& rescaled) {
        return panes::handle_window_rescaled(app, app, window_content(app), rescaled.window,
                                             rescaled.scale_factor);
      },
      [&](panes::WindowSizeAfterRescale& answer) {
        // handle_window_geometry holds back its relayout while the window is listed in
        // app.pending_rescales; the size measured after the scale change arrives here instead.
        panes::handle_window_size_after_rescale(app, app, window_content(app), answer);
        return runtime::Task{};
      },
      [&](workspace::ToggleShortcutOverlay&) {
        // Hiding just clears the flag, while showing goes through an overlay request and so needs
        // a window to show it in. Without a target window the message does nothing.
        if (app.shortcut_help_visible) {
          app.shortcut_help_visible = false;
          return runtime::Task{};
        }
        const std::optional<runtime::WindowId> window = runtime::target_window_id(app);
        if (!window) return runtime::Task{};
        return overlay_request(scope)(
            runtime::FocusTarget{runtime::FocusTargetKind::ShortcutOverlay, 0, window->value, 0});
      },
      [&](workspace::InterfaceScaleDown&) {
        // The step is taken from the current level, so at 1.0 this asks for 0.5. The new level
        // goes to set_interface_zoom together with the config.toml path.
        panes::set_interface_zoom(app, app, app, window_content(app), app.zoom_level - 0.5f, true,
                                  scope.config_toml());
        return runtime::Task{};
      },
      [&](workspace::InterfaceScaleReset&) {
        // Zero is the neutral level from which the steps up and down count.
        panes::set_interface_zoom(app, app, app, window_content(app), 0.0f, true, scope.config_toml());
        return runtime::Task{};
      },
      [&](workspace::InterfaceScaleUp&) {
        panes::set_interface_zoom(app, app, app, window_content(app), app.zoom_level + 0.5f, true,
                                  scope.config_toml());
        return runtime::Task{};
      },
      [&](workspace::TitleBarDragStarted& drag) {
        return workspace::handle_title_bar_drag(app, drag.window);
      },
      [&](workspace::ToggleMaximizeWindow& toggle) {
        return workspace::handle_toggle_maximize(app, toggle.window);
      },
      [&](workspace::ToggleFullscreenWindow& toggle) {
        // Gets the window's id alone, without the App; the App hears about fullscreen through
        // WindowFullscreenReported below.
        return workspace::handle_toggle_fullscreen(toggle.window);
      },
      [&](workspace::MinimizeWindow& minimize) { return workspace::handle_minimize(app, minimize.window); },
      [&](workspace::CloseWindowClicked& close) { return workspace::handle_close_clicked(close.window); },
      [&](workspace::StartWindowEdgeResize& resize) { return workspace::handle_edge_resize(app, resize); },
      [&](runtime::WindowOpened& opened) {
        // Must run first: it creates the window's state and, for the first main window, sets
        // app.main_window, which the next line compares. A further main window leaves
        // app.main_window as it was, so the probe is not read for it.
        runtime::Task opened_task = handle_window_opened(app, opened);
        if (app.main_window == opened.window) native_surface::read_native_probe(app, opened.window);
        // The probe's profile takes the saved layout's place.
        if (workspace::workbench_restore_wanted(opened, context.isolated) &&
            !native_surface::probe_launch_pending(app, opened.window))
          app.pending_workbench_restore = opened.window;
        // The scale query is what sets off the rest of the opening. Its answer comes back as
        // WindowScaleReady, which launches the probe or restores the layout, so the pending
        // restore has to be recorded before this return.
        return runtime::batch_tasks({std::move(opened_task), window_scale_query(opened.window),
                                     native_surface::attach_native_surface_at_open(app, opened)});
      },
      [&](workspace::WindowClosed& closed) {
        // The surface's handles leave the window's state before the state goes.
        runtime::Task stop =
            native_surface::stop_native_surface_of_closed_window(app, app, app, closed.window);
        // Erases the window's state and clears the overlays and ids that name the window, which is
        // why the surface is stopped beforehand.
        runtime::Task closed_task = handle_window_closed(app, closed.window);
        // The deferred step is resumed after both calls above, so it finds the closed window
        // already gone from the App's state.
        return runtime::batch_tasks(
            {std::move(stop), std::move(closed_task),
             native_surface::resume_deferred_step(app, app, app, focus_target_opener(scope))});
      },
      [&](workspace::WindowGeometryChanged& changed) { return handle_window_geometry(app, changed); },
      [&](workspace::WindowUnfocused& unfocused) {
        // Occlusion reports computed while the window had the focus no longer hold.
        ++app.occlusion_epoch;
        // A modifier let go while another window has the focus may send no release here. Clearing
        // them all keeps a Ctrl or Shift from seeming held when the focus returns.
        app.keyboard_modifiers = 0;
        // The window may already be closed, so its state is looked up and not assumed; the other
        // steps of this branch run either way.
        if (const auto found = app.window_states.find(unfocused.window); found != app.window_states.end())
          found->second.has_keyboard = false;
        // The handler is told whether the primary button is still physically down, as losing the
        // focus does not by itself mean that the button was released.
        panes::release_window_mouse_presses(app, app, unfocused.window, scope.button_down());
        return runtime::Task{};
      },
      [&](workspace::WindowManagerStateSet&) {
        // The occlusion stream does not watch the program's own windows' states: a fresh one looks.
        ++app.occlusion_epoch;
        return runtime::Task{};
      },
      [&](workspace::WindowMinimizedReported& reported) {
        return workspace::take_window_minimized(app, app, reported.window, reported.minimized,
                                                scope.button_down());
      },
      [&](workspace::WindowHandleReported& reported) { return workspace::take_window_handle(app, reported); },
      [&](workspace::WindowOcclusionReported& report) {
        return workspace::take_window_occlusion(app, report);
      },
      [&](workspace::WindowMaximizedReported& reported) {
        return workspace::take_window_maximized(app, reported.window, reported.maximized);
      },
      [&](workspace::WindowFullscreenReported& reported) {
        return workspace::take_window_fullscreen(app, reported.window, reported.fullscreen);
      },
      [&](workspace::WindowFocused& focused) { return handle_window_focused(app, focused.window); },
      [&](runtime::WindowCloseRequested& request) {
        // Three cases follow. A detached window has its panes' sessions closed along with it, the
        // main window starts the shutdown, and anything else goes to
        // handle_window_close_requested, which ignores a window without state.
        const auto found = app.window_states.find(request.window);
        if (found != app.window_states.end() && found->second.kind == runtime::WindowKind::Detached)
          return close_detached_window(app, scope.panes(), request.window);
        // Closing the main window stops the program: its sessions first, then the event loop.
        if (app.main_window != request.window || found == app.window_states.end())
          return handle_window_close_requested(app, request.window);
        return workspace::request_program_close(app, app, app, shutdown_steps(app), scope.config_dir());
      },
      [&](workspace::CloseConfirmed&) {
        // Given the same shutdown steps and config folder as the request above, so the confirmed
        // close carries on with what the request began.
        return workspace::confirm_program_close(app, app, app, shutdown_steps(app), scope.config_dir());
      },
      [&](workspace::CloseCancelled&) {
        // Only the question's flag is cleared; windows and sessions stay as they are, and a later
        // close request starts afresh.
        app.close_confirmation_pending = false;
        return runtime::Task{};
      },
  });
}

}  // namespace velbrin::app
