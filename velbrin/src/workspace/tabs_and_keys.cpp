#include "workspace/tabs_and_keys.h"

#include <algorithm>
#include <mutex>

#include "agents/codex/prompt_erase.h"
#include "panes/copy_paste.h"
#include "panes/exited_pane_keys.h"
#include "panes/find.h"
#include "panes/held_presses.h"
#include "panes/pane_input.h"
#include "panes/scrollback_keys.h"
#include "panes/terminal_sizes.h"
#include "runtime/dock_actions.h"
#include "runtime/input_claims.h"
#include "runtime/key_conversion.h"
#include "workspace/dock_messages.h"
#include "workspace/pane_close_question.h"
#include "workspace/tab_drag.h"
#include "workspace/window_ime.h"

namespace velbrin::workspace {

runtime::Task handle_open_new_tab(const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                  const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle) {
  open_new_tab(panes, workspace, content, lifecycle);
  return {};
}

runtime::Task handle_close_tab(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                               runtime::WorkspaceState& workspace, panes::PaneLifecycle& lifecycle,
                               const panes::CloseTab& close) {
  close_tab_or_ask(panes, agents, workspace, lifecycle,
                   {close.window, close.group, static_cast<std::size_t>(close.position)});
  return {};
}

namespace {

// Another tab of the group comes into view: the group's panes drop their input method
// composition and any mouse press they hold, so a pane going out of sight keeps no button down.
void settle_group_before_switch(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                runtime::WindowId window, dock::NodeId group, std::size_t index) {
  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end() || !found->second.dock.holds_group(group)) return;
  const auto tabs = found->second.dock.tabs_of(group);
  if (index >= tabs->panes.size() || index == tabs->active) return;
  const std::vector<dock::PaneId> group_panes(tabs->panes.begin(), tabs->panes.end());
  for (const dock::PaneId pane : group_panes) {
    if (const pane_table::PaneSession* session = panes.panes.find(pane)) {
      std::lock_guard lock(session->view->lock);
      session->view->preedit.reset();
    }
  }
  panes::release_held_mouse_buttons(panes, group_panes);
}

}  // namespace

runtime::Task handle_tab_pressed(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                 runtime::InputClaimsState& claims, const panes::TabPressed& pressed) {
  // An overlay claim held in the window ends before the focus moves.
  runtime::end_window_input_claims(claims, workspace, pressed.window);
  if (workspace.window_states.contains(pressed.window)) workspace.last_focused_window = pressed.window;
  settle_group_before_switch(panes, workspace, pressed.window, pressed.group, pressed.tab);
  runtime::select_tab(workspace, pressed.window, pressed.group, pressed.tab);
  panes::resize_tab_to_group_size(panes, workspace, pressed.window, pressed.group);
  // The press also arms a drag; a release without motion leaves it a plain selection.
  arm_pane_drag(workspace, pressed.window, pressed.group, pressed.tab);
  return {};
}

namespace {

runtime::Task route_window_key(const KeySlices& slices, const PasteClipboard& paste_clipboard,
                               const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle,
                               const runtime::KeyPressed& press, std::optional<shortcuts::KeyAction> action,
                               clipboard::Clipboard* clipboard, const runtime::OverlayRequest& request,
                               panes::KeyWrite& written) {
  runtime::PanesState& panes = slices.panes;
  runtime::WorkspaceState& workspace = slices.workspace;
  agent_state::AgentsState& agents = slices.agents;
  runtime::StatusNoticeState& notice = slices.notice;
  const input::KeyPress key = runtime::to_input_key(press);
  // A chord bound to an action is the action's, also where the dock does not run it.
  if (action) {
    if (std::optional<runtime::Task> task =
            route_dock_shortcut(panes, agents, workspace, content, lifecycle, *action))
      return std::move(*task);
    return {};
  }
  // Reading the history sends nothing, so it may start from the find bar's field too.
  if (panes::scroll_focused_pane_by_key(panes, workspace, key)) return {};
  const std::optional<dock::PaneId> focused = runtime::focused_pane_id(workspace);
  // Ctrl+F opens the find bar and Escape closes it, also from the bar's own field.
  if (const std::optional<runtime::TerminalEvent> find = panes::find_key_event(panes, workspace, key)) {
    if (std::holds_alternative<runtime::terminal_event::OpenFind>(*find))
      return panes::request_find_bar(workspace, *focused, request);
    return panes::handle_pane_find(panes, slices.claims, workspace, *focused, *find)
        .value_or(runtime::Task{});
  }
  // Enter in the find bar, Tab in a dialog's field: what a field let pass is not typed at a pane.
  if (press.from_field) return {};
  if (panes::is_paste_chord(key)) return clipboard ? paste_clipboard(*clipboard) : runtime::Task{};
  if (panes::is_copy_chord(key)) {
    if (clipboard && focused) panes::copy_pane_selection(panes, *focused, *clipboard);
    return {};
  }
  if (panes::is_select_all_chord(key)) {
    if (focused) panes::select_all_pane_text(panes, *focused, clipboard);
    return {};
  }
  if (std::optional<runtime::Task> exited = panes::exited_pane_key(panes, workspace, key))
    return std::move(*exited);
  // The input method owns the keys until it commits or cancels, Enter and Escape too.
  if (focused_pane_composing(panes, workspace)) return {};
  if (const std::optional<bool> cut = agents::codex_erase_chord(key);
      cut && focused &&
      agents::erase_codex_prompt_selection(panes, agents, notice, *focused, *cut, clipboard))
    return {};
  written = panes::write_key_to_focused_pane(panes, agents, notice, workspace, key, press.text);
  return {};
}

}  // namespace

WindowKeyOutcome handle_window_key(const KeySlices& slices, const PasteClipboard& paste_clipboard,
                                   const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle,
                                   const runtime::KeyPressed& press,
                                   std::optional<shortcuts::KeyAction> action,
                                   clipboard::Clipboard* clipboard, const runtime::OverlayRequest& request) {
  panes::KeyWrite written = panes::KeyWrite::none;
  runtime::Task task = route_window_key(slices, paste_clipboard, content, lifecycle, press, action, clipboard,
                                        request, written);
  return {std::move(task), written == panes::KeyWrite::typed_quietly};
}

}  // namespace velbrin::workspace
