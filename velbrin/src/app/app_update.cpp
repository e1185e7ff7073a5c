/*
 * Carries one message through a fixed sequence: stale input claims are pruned, the message is
 * counted and announced, isolated runs trace it, and only then does its family's update change the
 * state. The family is found by the message's number through a table of functions. Keyboard focus
 * is reported last, and the follow-up task goes back to the caller.
 */
#include "app/app_update.h"

#include <array>
#include <optional>

#include "app/claim_liveness.h"
#include "app/family_updates.h"
#include "app/focus_reports.h"
#include "app_paths/app_paths.h"
#include "live_share/pane_menu_view.h"
#include "panes/context_menu.h"
#include "runtime/message_catalogue.h"
#include "runtime/message_stats.h"
#include "runtime/ui_trace.h"

namespace velbrin::app {
namespace {

// The user-interface actions the isolated GUI traces; the message is only read.
std::optional<runtime::UiTraceEvent> ui_trace_event_of(const App& app, const runtime::AppMessage& message) {
  // This toggle names no window, so the trace resolves the target from the state as it stands
  // before the update.
  if (const auto* toggle = message.get_if<workspace::ToggleSidePanelView>()) {
    return runtime::ui_trace_event::ToggleSidePanel{runtime::target_window_id(app), toggle->view};
  }
  if (const auto* toggle = message.get_if<workspace::ToggleWindowSidePanelView>()) {
    return runtime::ui_trace_event::ToggleSidePanel{toggle->window, toggle->view};
  }
  if (const auto* drag = message.get_if<workspace::TitleBarDragStarted>())
    return runtime::ui_trace_event::TitleBarDrag{drag->window};
  if (const auto* resize = message.get_if<workspace::StartWindowEdgeResize>()) {
    return runtime::ui_trace_event::WindowDragResize{resize->window, resize->direction};
  }
  return std::nullopt;
}

template <class Family>
runtime::Task update_in(UpdateScope& scope, runtime::AppMessage& message) {
  runtime::FamilyMessage<Family> family(message);
  return update_family(scope, family);
}

// Hands the message to its family's update.
template <class... Family>
runtime::Task update_in_family(UpdateScope& scope, runtime::AppMessage& message,
                               runtime::MessageFamilyList<Family...>) {
  using Update = runtime::Task (*)(UpdateScope&, runtime::AppMessage&);
  // The table follows the order of the Family pack, so the entries of kFamilyOfNumber must be
  // positions in that same order; a mismatch would wrap the message as the wrong family.
  static constexpr std::array<Update, sizeof...(Family)> kUpdates{&update_in<Family>...};
  return kUpdates[kFamilyOfNumber[message.number()]](scope, message);
}

}  // namespace

runtime::Task app_update(App& app, runtime::AppMessage message, const UpdateContext& context) {
  // Done before dispatch so the update does not meet claims whose overlay has closed. The result
  // is kept because pruning alone can change what a view shows.
  const bool claims_pruned = prune_input_claims(app);
  const std::uint16_t number = runtime::message_number(message);
  if (context.stats_enabled) runtime::record_message(runtime::message_class(number));
  if (context.on_dispatch) context.on_dispatch(number);
  ensure_app_paths();
  if (context.isolated) {
    // Traced before the update, which receives the message by mutable reference and may change it.
    if (const std::optional<runtime::UiTraceEvent> event = ui_trace_event_of(app, message))
      runtime::isolated_ui_trace(*event);
  }

  if (panes::is_pane_menu_action(message) || live_share::is_share_menu_action(message))
    panes::close_pane_context_menus(app, app);
  UpdateScope scope(app, context);
  runtime::Task task = update_in_family(scope, message, AppMessageFamilies{});
  report_keyboard_focus(app);
  // The flag is only ever raised here, never cleared, so one flag can gather the result of several
  // messages if the caller resets it between batches.
  if (context.views_changed && (claims_pruned || scope.views_changed())) *context.views_changed = true;
  return task;
}

}  // namespace velbrin::app
