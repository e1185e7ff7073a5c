/*
 * Turns key presses into focus moves or browser actions for the target window's panel. The focus
 * is first matched to the actions currently offered, then moved or taken as the action to perform,
 * and a chosen action goes through the same handler as a click. An empty optional passes the key
 * on, while an empty task means the panel consumed it.
 */
#include "orchestrator/records_browser_keys.h"

#include <algorithm>

#include "manager_browser/nav_targets.h"
#include "orchestrator/panel.h"
#include "orchestrator/records_browser.h"
#include "runtime/window_keyboard.h"

namespace velbrin::orchestrator {
namespace {

namespace mb = manager_browser;

// A press holding any other kind of key gives a null pointer here and so matches no name.
bool is_named(const runtime::KeyPressed& press, runtime::NamedKey key) {
  const auto* named = std::get_if<runtime::NamedKey>(&press.key);
  return named != nullptr && *named == key;
}

// The next (or previous) action after the focused one, wrapping at both ends.
void move_focus(runtime::WindowState& window, bool backward) {
  const std::vector<mb::BrowserAction> targets = mb::build_browser_nav_targets(window.manager_browser);
  if (targets.empty()) {
    window.orchestrator_keyboard_focus.reset();
    return;
  }
  const auto focused = window.orchestrator_keyboard_focus
                           ? std::ranges::find(targets, *window.orchestrator_keyboard_focus)
                           : targets.end();
  const std::size_t count = targets.size();
  std::size_t next = 0;
  // With nothing focused, forward starts at the first action and backward at the last.
  if (focused == targets.end()) {
    next = backward ? count - 1 : 0;
  } else {
    const auto at = static_cast<std::size_t>(focused - targets.begin());
    // The count is added before subtracting because the index is unsigned. With three actions,
    // backward from 0 gives (0 + 3 - 1) % 3 = 2, and forward from 2 gives 0.
    next = backward ? (at + count - 1) % count : (at + 1) % count;
  }
  window.orchestrator_keyboard_focus = targets[next];
}

}  // namespace

std::optional<runtime::Task> handle_manager_browser_key(runtime::WorkspaceState& workspace,
                                                        runtime::InputClaimsState& claims,
                                                        runtime::StatusNoticeState& notice,
                                                        const catalog_state::ProjectCatalogState& catalog,
                                                        const runtime::KeyPressed& press) {
  const std::optional<runtime::WindowId> target = runtime::target_window_id(workspace);
  if (!target) return std::nullopt;
  if (!runtime::orchestrator_keyboard_active(workspace, *target)) return std::nullopt;
  runtime::WindowState& window = workspace.window_states.at(*target);
  if (is_named(press, runtime::NamedKey::Escape)) {
    runtime::clear_orchestrator_keyboard_mode(window);
    return runtime::Task{};
  }
  // The offered actions may have changed since the last key, so Activate must not use a focus that
  // is no longer among them.
  sync_browser_focus(window);
  std::optional<mb::BrowserAction> dispatch;
  if (const std::optional<orchestrator_setup::SetupFocusMove> move = panel_focus_move(press)) {
    if (*move == orchestrator_setup::SetupFocusMove::Activate) {
      // Still empty when the panel offers no actions; the key is then consumed without effect.
      dispatch = window.orchestrator_keyboard_focus;
    } else {
      move_focus(window, *move == orchestrator_setup::SetupFocusMove::Backward);
    }
  }
  window.manager_browser.focus_highlight = window.orchestrator_keyboard_focus;
  if (!dispatch) return runtime::Task{};
  // A key press has no drawn generation of its own, so the browser's current one is passed.
  return handle_browser_action_message(workspace, claims, notice, catalog, *target,
                                       window.manager_browser.request_generation, *dispatch);
}

}  // namespace velbrin::orchestrator
