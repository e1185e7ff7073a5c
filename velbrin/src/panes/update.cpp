#include "app/family_updates.h"

#include <optional>
#include <utility>

#include "agents/session_palette.h"
#include "app/claimed_input.h"
#include "app/update_scope.h"
#include "app/window_content.h"
#include "app_runtime/input_epochs.h"
#include "base/overloaded.h"
#include "clipboard/clipboard.h"
#include "config/config_file.h"
#include "live_share/relay_transfers.h"
#include "orchestrator/panel.h"
#include "orchestrator/records_browser.h"
#include "panes/attachments.h"
#include "panes/context_menu.h"
#include "panes/copy_paste.h"
#include "panes/file_share.h"
#include "panes/find.h"
#include "panes/held_presses.h"
#include "panes/link_open.h"
#include "panes/pane_event_acceptance.h"
#include "panes/pane_input.h"
#include "panes/terminal_sizes.h"
#include "panes/terminal_zoom.h"

namespace velbrin::app {
namespace {

// A terminal event of a pane, once its window's stamp was found to hold.
Task route_pane_event(UpdateScope& scope, PaneTerminalEvent& pane) {
  App& app = scope.app;
  const UpdateContext& context = scope.context;
  if (std::optional<Task> find = handlers::handle_pane_find(app, app, app, pane.pane, pane.event))
    return std::move(*find);
  if (handlers::event_closes_pane_menu(pane.event)) handlers::close_pane_context_menus(app, app);
  if (const auto* menu = std::get_if<terminal_event::ContextMenu>(&pane.event))
    return handlers::request_pane_context_menu(app, pane.pane, {menu->x, menu->y}, overlay_request(scope));
  if (std::holds_alternative<terminal_event::OpenFind>(pane.event))
    return handlers::request_find_bar(app, pane.pane, overlay_request(scope));
  if (const auto* zoom = std::get_if<terminal_event::Zoom>(&pane.event))
    return handlers::zoom_terminal_font(app, app, app::window_content(app), zoom->delta,
                                        config::config_toml_path());
  if (const auto* link = std::get_if<terminal_event::OpenLink>(&pane.event)) {
    // Paths stay unresolved only in joined panes: the file is the host's.
    if (const auto* relayed = std::get_if<pathlink::Unresolved>(&link->link))
      return handlers::open_relay_path(app, app, pane.pane, relayed->candidate);
    return handlers::open_clicked_link(app, app, app, pane.pane, *link, context.desktop);
  }
  if (const auto* share = std::get_if<terminal_event::ShareFiles>(&pane.event))
    return handlers::share_files_to_session(app, app, app, pane.pane, *share);
  if (std::holds_alternative<terminal_event::Refresh>(pane.event))
    return handlers::reformat_pane(app, app, pane.pane);
  if (std::holds_alternative<terminal_event::SelectAll>(pane.event)) {
    handlers::select_all_pane_text(app, pane.pane, context.clipboard);
    return Task{};
  }
  if (std::holds_alternative<terminal_event::Paste>(pane.event) && context.clipboard) {
    if (std::optional<Task> attach = handlers::attach_clipboard_paste(app, app, app, app, *context.clipboard))
      return std::move(*attach);
    handlers::paste_into_focused_pane(app, app, app, app, *context.clipboard);
    return Task{};
  }
  if (const auto* finished = std::get_if<terminal_event::SelectionFinished>(&pane.event);
      finished && context.clipboard) {
    clipboard::set_primary_selection_text(*context.clipboard, finished->text);
    return Task{};
  }
  if (std::holds_alternative<terminal_event::PastePrimary>(pane.event) && context.clipboard) {
    handlers::paste_primary_into_pane(app, app, app, pane.pane, *context.clipboard);
    return Task{};
  }
  if (std::holds_alternative<terminal_event::Focus>(pane.event)) {
    // A press into a pane is a press beside the session actions menu.
    if (app.session_palette) handlers::close_session_palette(app);
    return handlers::handle_pane_focus(app, pane.pane);
  }
  // A text handed to the pane (a chosen prompt, a composed instruction) goes in as one paste.
  if (const auto* text = std::get_if<terminal_event::Text>(&pane.event)) {
    handlers::paste_text_into_pane(app, app, app, pane.pane, text->text);
    return Task{};
  }
  if (const auto* commit = std::get_if<terminal_event::CommitText>(&pane.event))
    return handlers::handle_pane_commit(app, app, app, pane.pane, commit->text);
  if (const auto* input = std::get_if<terminal_event::Input>(&pane.event))
    return handlers::handle_pane_input(app, app, app, pane.pane, input->text);
  if (const auto* copy = std::get_if<terminal_event::Copy>(&pane.event); copy && context.clipboard) {
    if (copy->text.empty()) {
      handlers::copy_pane_selection(app, pane.pane, *context.clipboard);
    } else {
      clipboard::set_clipboard_text(*context.clipboard, copy->text);
    }
  }
  return Task{};
}

}  // namespace

Task update_family(UpdateScope& scope, FamilyMessage<PaneMessages>& message) {
  App& app = scope.app;
  return message.visit(Overloaded{
      [&](DragAutoScrollTick&) {
        return handlers::handle_drag_auto_scroll_tick(app, app, scope.button_down());
      },
      [&](PaneResized& resized) { return handlers::handle_pane_resized(app, app, resized); },
      [&](PaneTerminalEvent& pane) { return route_pane_event(scope, pane); },
      [&](WindowTerminalEvent& event) {
        // A click into a pane moves the keyboard from the records browser to the terminal.
        if (std::holds_alternative<terminal_event::Focus>(event.event) &&
            handlers::orchestrator_keyboard_active(app, event.window))
          handlers::clear_orchestrator_keyboard_mode(app.window_states.at(event.window));
        if (!accept_pane_event(app, app, event.window, event.pane, event.input_epoch)) return Task{};
        PaneTerminalEvent accepted{std::move(event.event), event.pane};
        return route_pane_event(scope, accepted);
      },
      [&](GroupGridResized& resized) { return handlers::apply_group_grid_size(app, app, resized); },
      [&](PasteSelection& insert) {
        handlers::insert_pane_selection(app, app, app, insert.pane);
        return Task{};
      },
      [&](InputClaimEnded& ended) { return handlers::handle_input_claim_ended(app, ended.claim_id); },
      [&](ClaimedPaneKeyPressed& pressed) { return handlers::handle_claimed_pane_key(app, pressed); },
  });
}

}  // namespace velbrin::app
