/*
 * Takes one message of the pane family and hands it to the function that does the work, returning
 * the task that function gives or an empty one. Terminal events arrive in two forms: one that
 * names just the pane, and one that also carries a window and an input epoch and must pass
 * accept_pane_event first. Both then go through route_pane_event, a chain of tests in which the
 * first branch that returns ends the matter. The state slices are passed by reference, and
 * whatever reaches other features comes in through PanesContext.
 */
#include "panes/update.h"

#include <optional>
#include <utility>

#include "base/overloaded.h"
#include "clipboard/clipboard.h"
#include "config/config_file.h"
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
#include "runtime/input_epochs.h"
#include "runtime/window_keyboard.h"

namespace velbrin::panes {
namespace {

// A terminal event of a pane, once its window's stamp was found to hold.
runtime::Task route_pane_event(runtime::PanesState& panes, agent_state::AgentsState& agents,
                               runtime::StatusNoticeState& notice, runtime::WorkspaceState& workspace,
                               runtime::InputClaimsState& claims, PaneTerminalEvent& pane,
                               const PanesContext& context) {
  // Find looks at the event before any other branch. A task from it, even an empty one, means that
  // the event is used up; nullopt lets it go on down the chain.
  if (std::optional<runtime::Task> find = handle_pane_find(panes, claims, workspace, pane.pane, pane.event))
    return std::move(*find);
  // No return here: an event that closes the menus still goes on to its own branch below.
  if (event_closes_pane_menu(pane.event)) close_pane_context_menus(claims, workspace);
  if (const auto* menu = std::get_if<runtime::terminal_event::ContextMenu>(&pane.event))
    return request_pane_context_menu(workspace, pane.pane, {menu->x, menu->y}, context.request);
  if (std::holds_alternative<runtime::terminal_event::OpenFind>(pane.event))
    return request_find_bar(workspace, pane.pane, context.request);
  // The delta counts steps of half a point, so a delta of 3 makes the font 1.5 points larger and
  // -2 makes it one point smaller. The font is shared, so the zoom lays out the windows in
  // context.content and not this pane alone.
  if (const auto* zoom = std::get_if<runtime::terminal_event::Zoom>(&pane.event))
    return zoom_terminal_font(panes, workspace, context.content, zoom->delta, config::config_toml_path());
  if (const auto* link = std::get_if<runtime::terminal_event::OpenLink>(&pane.event)) {
    // Paths stay unresolved only in joined panes: the file is the host's.
    if (const auto* relayed = std::get_if<pathlink::Unresolved>(&link->link))
      return context.fetch_from_host(pane.pane, relayed->candidate);
    return open_clicked_link(panes, notice, workspace, pane.pane, *link, context.desktop);
  }
  if (const auto* share = std::get_if<runtime::terminal_event::ShareFiles>(&pane.event))
    return share_files_to_session(panes, notice, workspace, pane.pane, *share);
  if (std::holds_alternative<runtime::terminal_event::Refresh>(pane.event))
    return reformat_pane(panes, workspace, pane.pane);
  if (std::holds_alternative<runtime::terminal_event::SelectAll>(pane.event)) {
    // Gets the clipboard as a pointer that may be null, unlike the branches that test it first and
    // then dereference it.
    select_all_pane_text(panes, pane.pane, context.clipboard);
    return runtime::Task{};
  }
  // With no clipboard the condition fails, no later branch matches a Paste, and the event ends at
  // the empty task at the bottom. The other branches that test the clipboard fall through in the
  // same way.
  if (std::holds_alternative<runtime::terminal_event::Paste>(pane.event) && context.clipboard)
    return paste_clipboard_into_focused_pane(panes, agents, notice, workspace, *context.clipboard,
                                             context.send_to_host);
  if (const auto* finished = std::get_if<runtime::terminal_event::SelectionFinished>(&pane.event);
      finished && context.clipboard) {
    clipboard::set_primary_selection_text(*context.clipboard, finished->text);
    return runtime::Task{};
  }
  if (std::holds_alternative<runtime::terminal_event::PastePrimary>(pane.event) && context.clipboard) {
    paste_primary_into_pane(panes, agents, notice, pane.pane, *context.clipboard);
    return runtime::Task{};
  }
  if (std::holds_alternative<runtime::terminal_event::Focus>(pane.event)) {
    // Called without a test, as are the context's other callbacks here apart from button_down: an
    // empty std::function would throw, so the caller has to set them.
    context.close_agent_overlays();
    return handle_pane_focus(workspace, pane.pane);
  }
  // A text handed to the pane (a chosen prompt, a composed instruction) goes in as one paste.
  if (const auto* text = std::get_if<runtime::terminal_event::Text>(&pane.event)) {
    paste_text_into_pane(panes, agents, notice, pane.pane, text->text);
    return runtime::Task{};
  }
  if (const auto* commit = std::get_if<runtime::terminal_event::CommitText>(&pane.event))
    return handle_pane_commit(panes, agents, notice, pane.pane, commit->text);
  if (const auto* input = std::get_if<runtime::terminal_event::Input>(&pane.event))
    return handle_pane_input(panes, agents, notice, pane.pane, input->text);
  if (const auto* copy = std::get_if<runtime::terminal_event::Copy>(&pane.event); copy && context.clipboard) {
    // An empty text asks for the pane's own current selection; a text that came with the event is
    // put on the clipboard as it is.
    if (copy->text.empty()) {
      copy_pane_selection(panes, pane.pane, *context.clipboard);
    } else {
      clipboard::set_clipboard_text(*context.clipboard, copy->text);
    }
  }
  return runtime::Task{};
}

}  // namespace

// The message is taken by mutable reference because handlers move its contents out, so the caller
// must not read it again afterwards.
runtime::Task update_panes(runtime::PanesState& panes, agent_state::AgentsState& agents,
                           runtime::StatusNoticeState& notice, runtime::WorkspaceState& workspace,
                           runtime::InputClaimsState& claims, runtime::FamilyMessage<PaneMessages>& message,
                           const PanesContext& context) {
  const auto route = [&](PaneTerminalEvent& pane) {
    return route_pane_event(panes, agents, notice, workspace, claims, pane, context);
  };
  return message.visit(Overloaded{
      [&](DragAutoScrollTick&) {
        // An unset button_down counts as a button that is not held.
        return handle_drag_auto_scroll_tick(panes, workspace, context.button_down && context.button_down());
      },
      [&](PaneResized& resized) { return handle_pane_resized(panes, workspace, resized); },
      [&](AttachmentUploadDone& done) {
        finish_attachment_upload(panes, agents, notice, std::move(done));
        return runtime::Task{};
      },
      [&](PaneTerminalEvent& pane) { return route(pane); },
      [&](WindowTerminalEvent& event) {
        // A click into a pane moves the keyboard from the records browser to the terminal.
        if (std::holds_alternative<runtime::terminal_event::Focus>(event.event) &&
            runtime::orchestrator_keyboard_active(workspace, event.window))
          runtime::clear_orchestrator_keyboard_mode(workspace.window_states.at(event.window));
        // The check sees the workspace after the Focus step above, with the records browser's
        // keyboard mode already cleared. A refused event ends here and never reaches the pane.
        if (!accept_pane_event(claims, workspace, event.window, event.pane, event.input_epoch))
          return runtime::Task{};
        // The event is moved out only once it is accepted. From here on it has no window or epoch
        // and is routed like one that came without them.
        PaneTerminalEvent accepted{std::move(event.event), event.pane};
        return route(accepted);
      },
      [&](GroupGridResized& resized) { return apply_group_grid_size(panes, workspace, resized); },
      [&](PasteSelection& insert) {
        insert_pane_selection(panes, agents, notice, insert.pane);
        return runtime::Task{};
      },
      [&](InputClaimEnded& ended) { return context.end_claim(ended.claim_id); },
      [&](ClaimedPaneKeyPressed& pressed) { return context.claimed_key(pressed); },
  });
}

}  // namespace velbrin::panes
