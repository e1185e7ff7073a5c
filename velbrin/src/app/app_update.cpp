#include "app/app_update.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "actions/agent_pane_relaunch.h"
#include "app/input_claims.h"
#include "app/key_conversion.h"
#include "app/message_catalogue.h"
#include "app/message_stats.h"
#include "app/ui_trace.h"
#include "app/window_handlers.h"
#include "app_paths/app_paths.h"
#include "base/overloaded.h"
#include "config/config_file.h"
#include "handlers/agent_bridge_client.h"
#include "handlers/agent_bridge_dialog.h"
#include "handlers/agent_bridge_host.h"
#include "handlers/agent_launches.h"
#include "handlers/agent_status_results.h"
#include "handlers/attachments.h"
#include "handlers/capacity_retry.h"
#include "handlers/chained_messages.h"
#include "handlers/command_palette.h"
#include "handlers/desktop_hand_over.h"
#include "handlers/divider_drag.h"
#include "handlers/file_search.h"
#include "handlers/file_share.h"
#include "handlers/held_presses.h"
#include "handlers/interface_scale.h"
#include "handlers/join_dialog.h"
#include "handlers/launch_options.h"
#include "handlers/launch_options_keys.h"
#include "handlers/launcher_overlay.h"
#include "handlers/link_open.h"
#include "handlers/local_status_results.h"
#include "handlers/location_picker_choices.h"
#include "handlers/location_picker_finish.h"
#include "handlers/location_picker_keys.h"
#include "handlers/location_picker_listing.h"
#include "handlers/location_picker_open.h"
#include "handlers/location_picker_ssh.h"
#include "handlers/memory_transfer.h"
#include "handlers/open_confirmation.h"
#include "handlers/orchestrator_setup.h"
#include "handlers/orchestrator_workbench.h"
#include "handlers/overlay_keys.h"
#include "handlers/palette_keys.h"
#include "handlers/palette_run.h"
#include "handlers/pane_clipboard.h"
#include "handlers/pane_find.h"
#include "handlers/pane_handlers.h"
#include "handlers/pane_menu.h"
#include "handlers/pointer_drags.h"
#include "handlers/project_messages.h"
#include "handlers/project_sessions.h"
#include "handlers/provider_editor_keys.h"
#include "handlers/recent_shares.h"
#include "handlers/records_browser.h"
#include "handlers/records_browser_keys.h"
#include "handlers/relay_transfers.h"
#include "handlers/remote_claude_scan.h"
#include "handlers/remote_dock_stats.h"
#include "handlers/remote_session_status.h"
#include "handlers/session_cards.h"
#include "handlers/session_host_requests.h"
#include "handlers/session_lists.h"
#include "handlers/session_palette.h"
#include "handlers/session_reaping.h"
#include "handlers/session_refresh.h"
#include "handlers/settings_editor.h"
#include "handlers/settings_keys.h"
#include "handlers/share_dialog.h"
#include "handlers/share_metadata.h"
#include "handlers/share_stop.h"
#include "handlers/shutdown.h"
#include "handlers/status_notice.h"
#include "handlers/tab_drag.h"
#include "handlers/terminal_zoom.h"
#include "handlers/test_loop_update.h"
#include "handlers/window_event_notes.h"
#include "handlers/window_frame.h"
#include "handlers/window_ime.h"
#include "handlers/window_layout.h"
#include "handlers/window_terminal_events.h"
#include "handlers/workbench_io.h"
#include "pane_table/running_sessions.h"
#include "pane_table/session_panes.h"
#include "provider_ctrl/provider_dispatch.h"
#include "scheduled_input/scheduled_editor.h"
#include "scheduled_input/scheduled_update.h"

namespace velbrin::app {
namespace {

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
  const auto claude_config_dir = [] {
    return pane_table::claude_folders_from_environment().claude_config_dir;
  };
  // The pane table's sessions, started only when a message needs them.
  std::optional<pane_table::SessionPanes> own_panes;
  const auto panes = [&]() -> actions::PaneLifecycle& {
    if (context.panes) return *context.panes;
    if (!own_panes) own_panes.emplace(pane_table::default_session_panes(app));
    return *own_panes;
  };

  if (handlers::is_pane_menu_action(message)) handlers::close_pane_context_menus(app);
  if (std::optional<Task> scheduled = scheduled_input::update_scheduled_input(app, message))
    return std::move(*scheduled);
  const auto button_down = [&] { return context.primary_button_down && context.primary_button_down(); };

  if (provider_ctrl::is_provider_message(number)) {
    const provider_ctrl::ProviderContext providers{config_dir(), context.desktop, context.isolated};
    if (std::optional<Task> task = provider_ctrl::update_providers(app, message, providers))
      return std::move(*task);
  }
  if (handlers::is_settings_editor_message(number)) {
    const handlers::SettingsContext settings{
        {config_toml(), config_dir()}, context.desktop, context.isolated};
    if (std::optional<Task> task = handlers::update_settings_editor(app, message, settings))
      return std::move(*task);
  }
  if (handlers::is_project_message(number)) {
    const handlers::ProjectsContext projects{
        config_dir(), handlers::current_recent_panel_context(app, context.isolated), chain};
    if (std::optional<Task> task = handlers::update_projects(app, message, projects)) return std::move(*task);
  }

  if (handlers::is_launch_options_message(number)) return handlers::update_launch_options(app, message);
  if (handlers::is_test_loop_message(number))
    return handlers::update_test_loop(app, message, context.isolated);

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
      [&](WindowRescaled& rescaled) {
        return handlers::handle_window_rescaled(app, rescaled.window, rescaled.scale_factor);
      },
      [&](WindowSizeAfterRescale& answer) {
        handlers::handle_window_size_after_rescale(app, answer);
        return Task{};
      },
      [&](WindowClosed& closed) { return handle_window_closed(app, closed.window); },
      [&](WindowCloseRequested& request) {
        const auto found = app.window_states.find(request.window);
        if (found != app.window_states.end() && found->second.kind == WindowKind::Detached)
          return handlers::close_detached_window(app, panes(), request.window);
        // Closing the main window stops the program: its sessions first, then the event loop.
        if (app.main_window != request.window || found == app.window_states.end())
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
      [&](ToggleSidePanelView& toggle) {
        return handlers::prepare_orchestrator_workbench(app, target_window_id(app), toggle.view,
                                                        context.isolated);
      },
      [&](ToggleWindowSidePanelView& toggle) {
        return handlers::prepare_orchestrator_workbench(app, toggle.window, toggle.view, context.isolated);
      },
      [&](OrchestratorWorkbenchStarted& started) {
        return handlers::handle_workbench_started(app, std::move(started.outcome), context.desktop);
      },
      [&](ShellOpenDone& done) { return handlers::handle_shell_open_done(app, done); },
      [&](OrchestratorBrowserEvent& event) {
        return handlers::handle_orchestrator_browser_event(app, event);
      },
      [&](OrchestratorDirectoryOpened& opened) {
        return handlers::handle_orchestrator_directory_opened(app, opened);
      },
      [&](OrchestratorSetupEvent& setup) {
        return handlers::activate_setup_element(app, setup.window, setup.generation, setup.element);
      },
      [&](OrchestratorRegistrationDone& done) {
        return handlers::handle_setup_job_finished(app, done.window, done.answer);
      },
      [&](OrchestratorDirectoryPicked& picked) {
        return handlers::handle_setup_directory_chosen(app, picked.window, picked.request, picked.result);
      },
      [&](OrchestratorSetupKey& reply) { return handlers::handle_setup_focus_reply(app, reply); },
      [&](WindowFocused& focused) { return handle_window_focused(app, focused.window); },
      [&](WindowUnfocused& unfocused) {
        app.keyboard_modifiers = 0;
        handlers::release_window_mouse_presses(app, unfocused.window, button_down());
        return Task{};
      },
      [&](WindowGeometryChanged& changed) { return handle_window_geometry(app, changed); },
      [&](OpenNewTab&) { return handlers::handle_open_new_tab(app, panes()); },
      [&](CloseTab& close) { return handlers::handle_close_tab(app, panes(), close); },
      [&](TabPressed& pressed) { return handlers::handle_tab_pressed(app, pressed); },
      [&](RepaintTick& tick) { return handlers::handle_session_refresh_tick(app, tick.reasons); },
      [&](SessionHostRequestArrived& arrived) {
        handlers::handle_session_host_request(app, arrived.request, arrived.reply);
        return Task{};
      },
      [&](OpenCodeStatusLoaded& loaded) { return handlers::handle_opencode_status_loaded(app, loaded); },
      [&](PollLocalAgentStatus&) { return handlers::poll_local_agent_status(app, context.isolated); },
      [&](LocalAgentStatusLoaded& loaded) {
        return handlers::apply_local_agent_statuses(app, loaded, app_streams::usage_cache());
      },
      [&](RefreshRemoteDockStats&) { return handlers::refresh_remote_dock_stats(app, context.isolated); },
      [&](RemoteDockStatsLoaded& loaded) { return handlers::apply_remote_dock_stats_poll(app, loaded); },
      [&](PollCodexDockStats&) { return handlers::poll_codex_dock_stats(app); },
      [&](CodexDockStatsLoaded& loaded) { return handlers::apply_codex_dock_stats(app, loaded); },
      [&](PollRemoteSessionStatus&) {
        return handlers::poll_remote_session_status_once(app, context.isolated);
      },
      [&](RemoteSessionStatusLoaded& loaded) { return handlers::apply_remote_session_status(app, loaded); },
      [&](RevealSessionPane& reveal) { return handlers::reveal_pane(app, reveal.pane).value_or(Task{}); },
      [&](ExpandSessionRow& expand) { return handlers::toggle_session_row(app, expand.pane); },
      [&](ClaudeSessionFilesLoaded& loaded) {
        return handlers::apply_claude_session_signals(app, loaded.signals);
      },
      [&](RestartPaneSession& restart) { return actions::relaunch_agent_pane(app, restart.pane); },
      [&](ExitPollTick&) {
        handlers::poll_child_exits(app);
        return handlers::reap_exited_sessions(app);
      },
      [&](SplitDividerPressed& pressed) { return handlers::handle_split_divider_pressed(app, pressed); },
      [&](DragMoved& moved) { return handlers::handle_pointer_moved(app, moved); },
      [&](TabGroupPressed& pressed) { return handlers::handle_tab_group_pressed(app, pressed); },
      [&](DragReleased&) { return handlers::handle_drag_released(app); },
      [&](GroupGridResized& resized) { return handlers::apply_group_grid_size(app, resized); },
      [&](TitleBarDragStarted& drag) { return handlers::handle_title_bar_drag(app, drag.window); },
      [&](ToggleMaximizeWindow& toggle) { return handlers::handle_toggle_maximize(app, toggle.window); },
      [&](ToggleFullscreenWindow& toggle) { return handlers::handle_toggle_fullscreen(toggle.window); },
      [&](MinimizeWindow& minimize) { return handlers::handle_minimize(app, minimize.window); },
      [&](CloseWindowClicked& close) { return handlers::handle_close_clicked(close.window); },
      [&](StartWindowEdgeResize& resize) { return handlers::handle_edge_resize(app, resize); },
      [&](SidePanelSplitterPressed&) { return handlers::handle_side_panel_splitter_pressed(app); },
      [&](SidePanelWidthAuto&) {
        Task task = handlers::handle_side_panel_width_auto(app);
        handlers::save_workbench_layout(app, config_dir());
        return task;
      },
      [&](PointerGrabsReleased&) {
        handlers::release_stale_mouse_presses(app, button_down());
        return handlers::handle_pointer_grabs_released(app);
      },
      [&](CapacityRetryTick&) { return handlers::handle_capacity_retry_tick(app); },
      [&](DragAutoScrollTick&) { return handlers::handle_drag_auto_scroll_tick(app, button_down()); },
      [&](PaneResized& resized) { return handlers::handle_pane_resized(app, resized); },
      [&](PaneTerminalEvent& pane) {
        if (std::optional<Task> find = handlers::handle_pane_find(app, pane.pane, pane.event))
          return std::move(*find);
        if (handlers::event_closes_pane_menu(pane.event)) handlers::close_pane_context_menus(app);
        if (const auto* menu = std::get_if<terminal_event::ContextMenu>(&pane.event))
          return handlers::open_pane_context_menu(app, pane.pane, {menu->x, menu->y});
        if (const auto* zoom = std::get_if<terminal_event::Zoom>(&pane.event))
          return handlers::zoom_terminal_font(app, zoom->delta, config::config_toml_path());
        if (const auto* link = std::get_if<terminal_event::OpenLink>(&pane.event)) {
          // Paths stay unresolved only in joined panes: the file is the host's.
          if (const auto* relayed = std::get_if<pathlink::Unresolved>(&link->link))
            return handlers::open_relay_path(app, pane.pane, relayed->candidate);
          return handlers::open_clicked_link(app, pane.pane, *link, context.desktop);
        }
        if (const auto* share = std::get_if<terminal_event::ShareFiles>(&pane.event))
          return handlers::share_files_to_session(app, pane.pane, *share);
        if (std::holds_alternative<terminal_event::Refresh>(pane.event))
          return handlers::reformat_pane(app, pane.pane);
        if (std::holds_alternative<terminal_event::SelectAll>(pane.event)) {
          handlers::select_all_pane_text(app, pane.pane);
          return Task{};
        }
        if (std::holds_alternative<terminal_event::Paste>(pane.event) && context.clipboard) {
          if (std::optional<Task> attach = handlers::attach_clipboard_paste(app, *context.clipboard))
            return std::move(*attach);
          handlers::paste_into_focused_pane(app, *context.clipboard);
          return Task{};
        }
        if (const auto* finished = std::get_if<terminal_event::SelectionFinished>(&pane.event);
            finished && context.clipboard) {
          clipboard::set_primary_selection_text(*context.clipboard, finished->text);
          return Task{};
        }
        if (std::holds_alternative<terminal_event::PastePrimary>(pane.event) && context.clipboard) {
          handlers::paste_primary_into_pane(app, pane.pane, *context.clipboard);
          return Task{};
        }
        if (std::holds_alternative<terminal_event::Focus>(pane.event))
          return handlers::handle_pane_focus(app, pane.pane);
        // A text handed to the pane (a chosen prompt, a composed instruction) goes in as one paste.
        if (const auto* text = std::get_if<terminal_event::Text>(&pane.event)) {
          handlers::paste_text_into_pane(app, pane.pane, text->text);
          return Task{};
        }
        if (const auto* commit = std::get_if<terminal_event::CommitText>(&pane.event))
          return handlers::handle_pane_commit(app, pane.pane, commit->text);
        if (const auto* input = std::get_if<terminal_event::Input>(&pane.event))
          return handlers::handle_pane_input(app, pane.pane, input->text);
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
        if (handlers::note_window_event(app, event.event)) return Task{};
        if (auto* dropped = std::get_if<FileDropped>(&event.event))
          return handlers::attach_dropped_file(app, std::move(dropped->path));
        if (handlers::swallow_escape_after_opening(app, event.event)) return Task{};
        const auto* press = std::get_if<KeyPressed>(&event.event);
        if (press && press->key == LogicalKey(NamedKey::Escape) && handlers::close_pane_context_menus(app))
          return Task{};
        if (const auto* released = std::get_if<ButtonReleased>(&event.event)) {
          const bool side_panel_dragged = std::ranges::any_of(
              app.window_states, [](const auto& window) { return window.second.side_panel_resizing; });
          Task task = handlers::handle_button_released(app, *released);
          // The side panel's width is part of the saved layout.
          if (side_panel_dragged && released->button == kLeftButton)
            handlers::save_workbench_layout(app, config_dir());
          return task;
        }
        if (press == nullptr) return Task{};
        if (handlers::PickerKey question = handlers::close_confirmation_key(app, *press); question.taken)
          return question.message ? chain(std::move(*question.message)) : Task{};
        // The provider editor lies above every other dialog, so its key goes first.
        if (handlers::PickerKey editor = handlers::provider_editor_key(app, *press); editor.taken)
          return editor.message ? chain(std::move(*editor.message)) : Task{};
        if (handlers::PickerKey options = handlers::launch_options_key(app, *press); options.taken)
          return chain(std::move(*options.message));
        if (handlers::PickerKey keyed = handlers::palette_key(app, *press); keyed.taken)
          return keyed.message ? chain(std::move(*keyed.message)) : Task{};
        if (scheduled_input::EditorKey held = scheduled_input::scheduled_window_key(app, *press); held.taken)
          return held.message ? chain(std::move(*held.message)) : Task{};
        if (handlers::PickerKey picked = handlers::location_picker_key(app, *press); picked.taken)
          return picked.message ? chain(std::move(*picked.message)) : Task{};
        if (handlers::PickerKey settings = handlers::settings_key(app, *press); settings.taken)
          return settings.message ? chain(std::move(*settings.message)) : Task{};
        if (handlers::PickerKey overlay = handlers::overlay_key(app, *press); overlay.taken)
          return overlay.message ? chain(std::move(*overlay.message)) : Task{};
        if (std::optional<Task> setup = handlers::handle_setup_form_key(app, *press))
          return std::move(*setup);
        if (std::optional<Task> browser = handlers::handle_manager_browser_key(app, *press))
          return std::move(*browser);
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
      [&](OpenSettingsAbout&) {
        Task task = chain(OpenSettings{});
        if (app.settings_editor) app.settings_editor->section = kSettingsAboutSection;
        return task;
      },
      [&](OpenLocalLocationPicker&) { return chain(OpenLocationPicker{kLocalLocationTarget}); },
      [&](OpenLocationPicker& open) { return handlers::open_location_picker(app, open.target_kind); },
      [&](SshAliasesLoaded& loaded) { return handlers::set_ssh_aliases(app, std::move(loaded.aliases)); },
      [&](WslDistributionsLoaded& loaded) {
        handlers::set_wsl_distributions(app, std::move(loaded.distributions));
        return Task{};
      },
      [&](SelectWslDistribution& chosen) {
        handlers::select_wsl_distribution(app, chosen.distribution);
        return Task{};
      },
      [&](SetLaunchAgent& chosen) {
        handlers::set_launch_agent(app, chosen.agent);
        return Task{};
      },
      [&](SshDestinationChanged& changed) {
        return handlers::change_ssh_destination(app, std::move(changed.text));
      },
      [&](MoveSshAliasSelection& move) { return handlers::move_ssh_alias_selection(app, move.down); },
      [&](ConnectSshDestination&) { return handlers::connect_ssh_destination(app); },
      [&](PickSshAlias& picked) { return handlers::pick_ssh_alias(app, picked.alias); },
      [&](SshFieldChanged& changed) {
        handlers::change_ssh_field(app, changed.text, changed.field);
        return Task{};
      },
      [&](StartRemoteBrowsing&) { return handlers::browse_from_home(app); },
      [&](PickerPathChanged& changed) { return handlers::change_picker_path(app, std::move(changed.text)); },
      [&](OpenTypedPath&) { return handlers::open_typed_path(app); },
      [&](OpenFolderEntry& entry) { return handlers::open_folder_entry(app, entry.name); },
      [&](FolderListingLoaded& loaded) {
        handlers::apply_picker_listing(app, std::move(loaded));
        return Task{};
      },
      [&](ToggleHiddenFolders&) {
        handlers::toggle_hidden_folders(app);
        return Task{};
      },
      [&](OpenProjectRow& row) {
        std::optional<AppMessage> launch = handlers::open_project_row(app, row);
        return launch ? chain(std::move(*launch)) : Task{};
      },
      [&](LocationPickerEscape&) {
        std::optional<AppMessage> next = handlers::location_picker_escape(app);
        return next ? chain(std::move(*next)) : Task{};
      },
      [&](CloseLocationPicker&) {
        app.location_picker.reset();
        return Task{};
      },
      [&](StartAtLocation&) {
        std::optional<AppMessage> launch = handlers::finish_location_picker(app);
        return launch ? chain(std::move(*launch)) : Task{};
      },
      [&](ResumeRecentLaunch& resume) {
        return handlers::handle_resume_recent_launch(app, resume.session_id);
      },
      [&](LaunchAgentInProject& launch) { return handlers::handle_launch_agent_in_project(app, launch); },
      [&](LaunchAgentInFolder& launch) { return handlers::handle_launch_agent_in_folder(app, launch); },
      [&](LocationPickerBack&) {
        handlers::PickerBack back = handlers::location_picker_back(app);
        return back.chained ? chain(std::move(*back.chained)) : std::move(back.task);
      },
      [&](OpenShareDialog& open) { return handlers::open_share_dialog(app, PaneId{open.pane_slot}); },
      [&](ShareUseAnotherServerToggled& toggled) {
        handlers::toggle_share_other_server(app, toggled.on);
        if (!toggled.on || !app.share_dialog || !app.share_dialog->use_other_server) return Task{};
        return action_task(ToolkitAction{FocusTextInput{"velbrin-live-share-server-input", ""}});
      },
      [&](ShareServerChosen& chosen) {
        handlers::choose_share_server(app, chosen.server);
        return Task{};
      },
      [&](ShareServerUrlChanged& changed) {
        handlers::edit_share_server_url(app, std::move(changed.text));
        return Task{};
      },
      [&](ShareConnect&) { return handlers::start_sharing(app, context.isolated); },
      [&](CancelShareDialog&) {
        if (handlers::close_share_dialog(app))
          app.status_notice = StatusNotice{"Live Share connection canceled; terminal remains active",
                                           std::chrono::steady_clock::now()};
        return Task{};
      },
      [&](ShareConnectResult& result) {
        handlers::finish_share_start(app, std::move(result), context.clipboard);
        return Task{};
      },
      [&](ShareConnectTimeoutTick&) {
        if (handlers::share_connect_timed_out(app, std::chrono::steady_clock::now()))
          handlers::expire_share_connect(app, PaneId{app.share_dialog->pane_slot},
                                         app.share_dialog->generation);
        return Task{};
      },
      [&](CopyShareBrowserLink& copy) {
        handlers::copy_share_browser_link(app, PaneId{copy.pane_slot}, context.clipboard);
        return Task{};
      },
      [&](RotateShareInvite& rotate) {
        handlers::rotate_share_invite(app, PaneId{rotate.pane_slot});
        return Task{};
      },
      [&](StopSharing& stop) {
        handlers::stop_sharing(app, PaneId{stop.pane_slot});
        return Task{};
      },
      [&](LeaveRelayedSession& leave) {
        handlers::leave_relayed_session(app, PaneId{leave.pane_slot});
        return Task{};
      },
      [&](AttachmentUploadDone& done) {
        handlers::finish_attachment_upload(app, std::move(done));
        return Task{};
      },
      [&](LiveShareAttachmentBatchStaged& staged) {
        return handlers::finish_attachment_batch(app, std::move(staged));
      },
      [&](LiveShareDownloadStaged& staged) {
        return handlers::finish_relay_download(app, std::move(staged), context.desktop);
      },
      [&](OpenResult& result) {
        handlers::show_open_result(app, result);
        return Task{};
      },
      [&](ShareSheetResult& result) {
        handlers::show_share_sheet_result(app, result);
        return Task{};
      },
      [&](ShareSheetPrepared& prepared) { return handlers::share_prepared_file(app, prepared); },
      [&](ToggleLauncherOverlay& toggle) {
        return handlers::toggle_launcher_overlay(
            app, toggle.new_session, handlers::current_recent_panel_context(app, context.isolated));
      },
      [&](RemoteClaudeTranscriptsListed& listed) {
        handlers::prune_recent_claude_launches(app, listed.listing,
                                               handlers::current_recent_panel_context(app, context.isolated));
        return Task{};
      },
      [&](CloseLauncherOverlay&) {
        handlers::close_launcher_overlay(app);
        return Task{};
      },
      [&](ToggleLauncherProjectRow& toggle) {
        handlers::toggle_launcher_row(app.launcher.expanded_project, toggle.key);
        return Task{};
      },
      [&](ToggleLauncherLocationRow& toggle) {
        handlers::toggle_launcher_row(app.launcher.expanded_location, toggle.key);
        return Task{};
      },
      [&](ForgetRecentLocation& forget) {
        handlers::forget_launcher_location(app, forget.path, forget.location,
                                           handlers::current_recent_panel_context(app, context.isolated));
        return Task{};
      },
      [&](OpenJoinDialog&) {
        handlers::close_launcher_overlay(app);
        return handlers::open_join_dialog(app, context.isolated);
      },
      [&](JoinSavedInvite& join) { return handlers::join_recent_share(app, join.room_id, context.isolated); },
      [&](ForgetSavedInvite& forget) {
        handlers::forget_recent_share(app, forget.room_id);
        return Task{};
      },
      [&](RecheckSavedInvites&) { return handlers::refresh_recent_shares(app, context.isolated); },
      [&](SavedInviteProbeResult& probed) {
        handlers::apply_saved_invite_probe(app, probed);
        return Task{};
      },
      [&](JoinInviteChanged& changed) {
        handlers::edit_join_invite(app, std::move(changed.text));
        return Task{};
      },
      [&](SubmitJoinInvite&) { return handlers::join_with_invite(app, context.isolated); },
      [&](CloseJoinDialog&) {
        handlers::close_join_dialog(app);
        return Task{};
      },
      [&](JoinResult& result) { return handlers::finish_join(app, std::move(result)); },
      [&](RecentInviteSaved& saved) {
        if (saved.error) {
          std::fprintf(stderr, "[velbrin] joined Live Share but could not save recent invite: %s\n",
                       saved.error->c_str());
          app.status_notice =
              StatusNotice{"joined live session; invite was not saved", std::chrono::steady_clock::now()};
        }
        return Task{};
      },
      [&](JoinConnectTimeoutTick&) {
        if (handlers::join_timed_out(app, std::chrono::steady_clock::now()))
          handlers::expire_join_connect(app, app.join_dialog->generation);
        return Task{};
      },
      [&](AskOpenFile& ask) {
        app.pending_open_file = std::move(ask.file);
        return Task{};
      },
      [&](OpenFileAnyway&) { return handlers::open_pending_file(app, context.desktop); },
      [&](CancelOpenFile&) {
        app.pending_open_file.reset();
        return Task{};
      },
      [&](FileLinkActivated& activated) { return handlers::activate_file_link(app, activated); },
      [&](FileLinkCandidatesFound& found) {
        std::optional<AppMessage> act = handlers::file_link_candidates_found(app, std::move(found));
        return act ? chain(std::move(*act)) : Task{};
      },
      [&](FileLinkCandidateChosen& chosen) {
        std::optional<AppMessage> act = handlers::file_link_candidate_chosen(app, chosen.index);
        return act ? chain(std::move(*act)) : Task{};
      },
      [&](FileLinkCandidatesDismissed&) {
        app.file_link_choice.reset();
        return Task{};
      },
      [&](OpenAgentBridgeDialog&) {
        handlers::close_launcher_overlay(app);
        handlers::open_agent_bridge_dialog(app);
        return Task{};
      },
      [&](AgentBridgeDialogMessage& bridge) {
        return handlers::update_agent_bridge_dialog(app, std::move(bridge.message), context.clipboard);
      },
      [&](AgentBridgeHostCreated&) {
        handlers::take_host_bridge_start(app);
        return Task{};
      },
      [&](AgentBridgeClientConnected&) {
        handlers::take_executor_start(app);
        return Task{};
      },
      [&](AgentBridgeHostTick&) { return handlers::poll_host_bridge_status(app); },
      [&](AgentBridgeClientTick&) { return handlers::poll_executor_status(app); },
      [&](AgentBridgeSelfTestDone& done) {
        handlers::finish_bridge_self_test(app, std::move(done));
        return Task{};
      },
      [&](TogglePalette&) {
        return handlers::toggle_palette(app, handlers::current_recent_panel_context(app, context.isolated));
      },
      [&](ClosePalette&) {
        handlers::close_palette(app);
        return Task{};
      },
      [&](PaletteQueryChanged& changed) {
        handlers::set_palette_query(app, std::move(changed.query));
        return Task{};
      },
      [&](PaletteCategoryChosen& chosen) {
        handlers::choose_palette_category(app, chosen.category);
        return Task{};
      },
      [&](MovePaletteSelection& move) {
        handlers::move_palette_selection(app, move.forward);
        return Task{};
      },
      [&](RunPaletteSelection&) {
        return handlers::choose_palette_row(app, std::nullopt, false, claude_config_dir());
      },
      [&](RunPaletteSelectionAlternate&) {
        return handlers::choose_palette_row(app, std::nullopt, true, claude_config_dir());
      },
      [&](RunPaletteEntry& run) {
        return handlers::choose_palette_row(app, run.index, false, claude_config_dir());
      },
      [&](RunPaletteEntryAlternate& run) {
        return handlers::choose_palette_row(app, run.index, true, claude_config_dir());
      },
      [&](PalettePromptHistoryLoaded& loaded) {
        handlers::take_palette_prompts(app, std::move(loaded.entries), loaded.window, loaded.generation,
                                       handlers::current_recent_panel_context(app, context.isolated));
        return Task{};
      },
      [&](PaletteSessionsLoaded& loaded) {
        handlers::take_palette_sessions(app, std::move(loaded.sessions), loaded.window, loaded.generation,
                                        handlers::current_recent_panel_context(app, context.isolated));
        return Task{};
      },
      [&](OpenSessionPalette& open) {
        return handlers::open_session_palette(app, open.window, open.pane,
                                              tasks::AgentStoreFolders::current(context.isolated));
      },
      [&](CloseSessionPalette&) {
        handlers::close_session_palette(app);
        return Task{};
      },
      [&](SessionPaletteLoaded& loaded) {
        handlers::take_session_palette_prompts(app, loaded);
        return Task{};
      },
      [&](UsePalettePrompt& use) { return handlers::use_palette_prompt(app, use.index); },
      [&](ShowAllPalettePrompts&) {
        handlers::show_all_palette_prompts(app);
        return Task{};
      },
      [&](HidePalettePrompt& hide) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        handlers::hide_palette_prompt(app, hide.index,
                                      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        return Task{};
      },
      [&](OpenMemoryTransfer&) {
        handlers::open_memory_transfer(app);
        return Task{};
      },
      [&](SetMemoryTransferOption& set) {
        handlers::set_memory_transfer_option(app, set.on, set.option);
        return Task{};
      },
      [&](InsertMemoryTransfer&) {
        return handlers::insert_memory_transfer(app, pane_table::claude_folders_from_environment().home);
      },
      [&](CancelMemoryTransfer&) {
        app.memory_transfer.reset();
        return Task{};
      },
      [&](OpenProjectSessions& open) {
        return handlers::open_project_sessions(app, open.project_id,
                                               tasks::AgentStoreFolders::current(context.isolated));
      },
      [&](CloseProjectSessions&) {
        app.session_history_palette.reset();
        return Task{};
      },
      [&](ProjectSessionsLoaded& loaded) {
        handlers::take_project_sessions(app, loaded.project_id, std::move(loaded.groups), loaded.request_id);
        return Task{};
      },
      [&](ToggleSessionGroup& toggle) {
        handlers::toggle_session_group(app, toggle.agent);
        return Task{};
      },
      [&](ToggleSessionGroupShowAll& toggle) {
        handlers::toggle_session_group_show_all(app, toggle.agent);
        return Task{};
      },
      [&](OpenProjectSession& open) {
        return handlers::open_project_session(app, open.session, claude_config_dir());
      },
      [&](ToggleProjectSessionSearch&) {
        handlers::toggle_project_session_search(app);
        return Task{};
      },
      [&](ProjectSessionSearchChanged& changed) {
        handlers::set_project_session_search(app, std::move(changed.text));
        return Task{};
      },
      [&](WindowImeClosed& closed) {
        handlers::handle_window_ime_closed(app, closed.window);
        return Task{};
      },
      [&](WindowTerminalEvent& stamped) {
        if (!handlers::check_window_terminal_event(app, stamped.window, stamped.pane, stamped.input_epoch))
          return Task{};
        return chain(PaneTerminalEvent{std::move(stamped.event), stamped.pane});
      },
      [&](ShowStatusNotice& notice) {
        if (notice.text) handlers::show_status_notice(app, std::move(*notice.text));
        return Task{};
      },
      [&](auto&) { return Task{}; },
  });
}

}  // namespace velbrin::app
