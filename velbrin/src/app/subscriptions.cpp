/*
 * Derives the full list of timers, event filters and streams from the application state, so a
 * source starts or stops by its row entering or leaving the list. Filters and messages capture
 * values when a row is built, while a running row is recognised by its key alone; whatever a
 * capture depends on therefore has to be part of the key, or be reached through a shared handle.
 * The input claim is read once and decides which input filter is listed. The last step publishes
 * the dock drag flag that the pointer tracker reads.
 */
#include "app/subscriptions.h"

#include <algorithm>

#include <fmt/format.h>

#include "agents/codex/capacity_retry.h"
#include "agents/status/claude_state_subscription.h"
#include "agents/status/opencode_status_subscription.h"
#include "agents/status/session_status_subscription.h"
#include "agents/status/subscriptions.h"
#include "app/message_families.h"
#include "app/overlay_keys.h"
#include "orchestrator/session_host_subscription.h"
#include "panes/find.h"
#include "panes/held_presses.h"
#include "panes/session_reaping.h"
#include "panes/session_refresh.h"
#include "redraw/redraw_signal.h"
#include "runtime/message_catalogue.h"
#include "workspace/window_occlusion_stream.h"

namespace velbrin::app {
namespace {

using std::chrono::milliseconds;

// A reservation, not a limit: a longer list still grows.
constexpr std::size_t kUsualSubscriptions = 16;

// Claim 7 on window 2 at epoch 3 gives "7/2/3". A change in any of the three makes a new key, so a
// filter holding the old claim is replaced.
std::string claim_identity(const ClaimWindow& claim) {
  return fmt::format("{}/{}/{}", claim.claim_id, claim.window.value, claim.input_epoch);
}

// The key holds only the dialog name, not the message, so two different messages need two
// different names.
runtime::Subscription dialog_escape(std::string_view dialog, runtime::AppMessage message) {
  return runtime::event_filter_subscription(
      fmt::format("dialog-escape/{}", dialog),
      [message = std::move(message)](const runtime::RuntimeEvent& event, runtime::Capture capture,
                                     runtime::WindowId) {
        return dialog_escape_filter(message, event, capture);
      });
}

// The redraw wake-ups, each carrying the reasons gathered until it reaches the GUI thread. The
// requesting thread posts it there itself; this body only holds the subscription until stopped.
void redraw_stream_body(runtime::StreamContext& context) {
  // The callback refers to the context on this thread's stack, so the stream must not outlive this
  // body; the loop below keeps both alive.
  const redraw::RedrawStream stream = redraw::redraw_subscription_stream([&context](redraw::RedrawTake take) {
    context.try_emit_at_delivery([take = std::move(take)]() -> std::optional<runtime::AppMessage> {
      const std::optional<redraw::RedrawReasons> reasons = take();
      // With no reasons left to take, no tick is posted.
      if (!reasons) return std::nullopt;
      return runtime::AppMessage(panes::RepaintTick{*reasons});
    });
  });
  // The 24 hours are only a long sleep that is renewed at each deadline; the loop ends when the
  // wait reports that the subscription stopped.
  while (context.wait_until(runtime::Clock::now() + std::chrono::hours(24))) {
  }
}

// Takes one pane's lock at a time and stops at the first match. Entries without a runtime are
// skipped. Auto-scroll counts even when no selection drag is set.
bool selection_drag_under_way(const App& app) {
  return std::any_of(app.pane_runtimes.begin(), app.pane_runtimes.end(), [](const auto& entry) {
    if (!entry.second) return false;
    std::lock_guard lock(entry.second->lock);
    return entry.second->state.selection_drag ||
           entry.second->state.auto_scroll != runtime::AutoScrollDirection::None;
  });
}

// An input in a state other than these three does not keep the one-second tick running.
bool scheduled_input_pending(const App& app) {
  return std::any_of(app.scheduled_inputs.begin(), app.scheduled_inputs.end(),
                     [](const stores::ScheduledInput& input) {
                       return input.state == stores::ScheduledInputState::Scheduled ||
                              input.state == stores::ScheduledInputState::WaitingForAgent ||
                              input.state == stores::ScheduledInputState::Sending;
                     });
}

// Occlusion watching over every window whose native handle is known, ordered by window id so the
// stream keeps its identity while the window table is unchanged.
std::optional<runtime::Subscription> window_occlusion_row(const App& app) {
  // The epoch is part of the watch, and the one in a report is passed on with the message.
  workspace::WindowOcclusionWatch watch{{}, app.occlusion_epoch};
  for (const auto& [id, state] : app.window_states) {
    if (state.native_handle) watch.windows.push_back({id.value, *state.native_handle});
  }
  // Without a single native handle there is nothing to watch, so the row is left out.
  if (watch.windows.empty()) return std::nullopt;
  std::sort(watch.windows.begin(), watch.windows.end(),
            [](const auto& a, const auto& b) { return a.window_id < b.window_id; });
  return workspace::window_occlusion_stream_subscription(std::move(watch), [](workspace::WindowOcclusionReport
                                                                                  report) {
    return runtime::AppMessage(workspace::WindowOcclusionReported{std::move(report.windows), report.epoch});
  });
}

}  // namespace

// A focus claim without a window counts as no claim, and the general event filter then stays in
// use.
std::optional<ClaimWindow> claim_window(const App& app) {
  if (const auto& overlay = app.overlay_input_claim) {
    return ClaimWindow{overlay->claim_id, overlay->window, overlay->input_epoch};
  }
  if (const auto& focus = app.focus_input_claim; focus && focus->window) {
    return ClaimWindow{focus->claim_id, *focus->window, focus->input_epoch};
  }
  return std::nullopt;
}

// The pane drag belongs to the whole application, the others to a window. Resizing the side panel
// and a press on the title bar count as well.
bool dock_drag_under_way(const App& app) {
  if (app.pane_drag) return true;
  return std::any_of(app.window_states.begin(), app.window_states.end(), [](const auto& entry) {
    return entry.second.drag || entry.second.divider_drag || entry.second.side_panel_resizing ||
           entry.second.title_bar_press;
  });
}

std::vector<runtime::Subscription> build_subscriptions(const App& app, const SubscriptionContext& context) {
  std::vector<runtime::Subscription> batch;
  // Room for what a window usually runs, so the batch is not moved as it grows.
  batch.reserve(kUsualSubscriptions);
  // Read once, so the release row and the input row further down are built for the same claim.
  const std::optional<ClaimWindow> claim = claim_window(app);

  if (std::optional<runtime::Subscription> requests = orchestrator::session_host_subscription(app))
    batch.push_back(std::move(*requests));

  // Timer rows in this function are listed only while their condition holds, so a timer ends with
  // the first batch built after the condition has passed.
  if (panes::exit_poll_needed(app))
    batch.push_back(runtime::timer_subscription(milliseconds(500), panes::ExitPollTick{}));
  if (panes::running_card_visible(app, app))
    batch.push_back(runtime::timer_subscription(milliseconds(1000), panes::AgentDockClockTick{}));
  if (!app.session_exit_watches.empty())
    batch.push_back(runtime::timer_subscription(milliseconds(250), panes::ClosingSessionsPoll{}));
  if (app.location_picker)
    batch.push_back(dialog_escape("location-picker", project_catalog::LocationPickerEscape{}));
  // The pane is part of the key because the message names it: when the find bar moves from pane 3
  // to pane 5, the key goes from "dialog-escape/find-bar/3" to "dialog-escape/find-bar/5" and the
  // filter aimed at pane 3 stops.
  if (const std::optional<dock::PaneId> find = panes::focused_pane_with_open_find(app, app)) {
    // Escape taken by the find bar's input closes the bar; elsewhere the key road does.
    batch.push_back(dialog_escape(fmt::format("find-bar/{}", find->value),
                                  panes::PaneTerminalEvent{runtime::terminal_event::CloseFind{}, *find}));
  }
  if (claim) {
    batch.push_back(runtime::event_filter_subscription(
        fmt::format("claim-release/{}", claim_identity(*claim)),
        [claim = *claim](const runtime::RuntimeEvent& event, runtime::Capture, runtime::WindowId) {
          return claim_release_filter(claim, event);
        }));
  }
  // Escape taken by a field of an overlay closes the overlay, as it does outside its fields.
  if (app.palette) batch.push_back(dialog_escape("palette", palette::ClosePalette{}));
  if (app.settings_editor) batch.push_back(dialog_escape("settings", settings_dialog::SettingsEscape{}));
  if (std::optional<runtime::AppMessage> close = project_dialog_close(app, app)) {
    // The message's catalogue name tells one project dialog from another in the key, with a fixed
    // name for a number the catalogue does not know. It is copied out before the message is moved
    // into the filter.
    const std::string name(runtime::message_name(close->number()).value_or("project-dialog"));
    batch.push_back(dialog_escape(name, std::move(*close)));
  }
  if (app.share_dialog) batch.push_back(dialog_escape("share", live_share::CancelShareDialog{}));
  if (app.join_dialog) batch.push_back(dialog_escape("join", live_share::CloseJoinDialog{}));
  // The dialog's state can exist while it is hidden; a hidden dialog must not take Escape.
  if (app.agent_bridge_dialog && app.agent_bridge_visible) {
    batch.push_back(runtime::event_filter_subscription(
        "dialog-escape/agent-bridge",
        [](const runtime::RuntimeEvent& event, runtime::Capture capture, runtime::WindowId) {
          return agent_bridge_escape_filter(event, capture);
        }));
  }
  // The editor and the panel window share one row, so having both open does not list the key
  // twice.
  if (app.scheduled_input_editor || app.scheduled_panel_window) {
    batch.push_back(runtime::event_filter_subscription("editor-keys", editor_key_filter));
  }
  // Visibility is not asked here, unlike for Escape: a hidden dialog still ticks while its
  // executor is present or pending. The host timer below follows the same rule.
  if (app.agent_bridge_dialog && (app.agent_bridge.executor || app.agent_bridge.executor_pending)) {
    batch.push_back(runtime::timer_subscription(milliseconds(1000), bridge::AgentBridgeClientTick{}));
  }
  if (app.agent_bridge_dialog && (app.agent_bridge.host || app.agent_bridge.host_pending)) {
    batch.push_back(runtime::timer_subscription(milliseconds(250), bridge::AgentBridgeHostTick{}));
  }
  // The order matters: the editor and its sign-in are known to be present before the state is
  // read. Leaving AwaitingUser ends the timer.
  if (!context.isolated && app.provider_editor && app.provider_editor->sign_in &&
      std::holds_alternative<model_providers::sign_in_state::AwaitingUser>(*app.provider_editor->sign_in)) {
    batch.push_back(runtime::timer_subscription(milliseconds(1000), model_providers::DeviceSignInTick{}));
  }
  // Listed in every batch under a fixed key, so it keeps running through state changes.
  batch.push_back(runtime::event_filter_subscription(
      "window-events", [](const runtime::RuntimeEvent& event, runtime::Capture, runtime::WindowId window) {
        return window_event_mapper(event, window);
      }));
  if (std::optional<runtime::Subscription> occlusion = window_occlusion_row(app))
    batch.push_back(std::move(*occlusion));
  if (std::optional<runtime::Subscription> claude = agents::claude_live_state_row(app, context.isolated))
    batch.push_back(std::move(*claude));
  if (std::optional<runtime::Subscription> opencode = agents::opencode_status_row(app, app, context.isolated))
    batch.push_back(std::move(*opencode));
  // The default capacity of 1 is enough: while one wake-up is undelivered a further one is
  // dropped, and the pending one gathers the later reasons when it is delivered.
  batch.push_back(runtime::stream_subscription("redraw", redraw_stream_body));
  if (std::optional<runtime::Subscription> local =
          agents::local_agent_status_row(app, app, app, app, context.isolated))
    batch.push_back(std::move(*local));
  if (std::optional<runtime::Subscription> remote =
          agents::remote_agent_status_row(app, app, app, context.isolated))
    batch.push_back(std::move(*remote));
  for (runtime::Subscription& scripts : agents::session_status_rows(app, app, context.isolated))
    batch.push_back(std::move(scripts));
  if (app.pending_shutdown)
    batch.push_back(runtime::timer_subscription(milliseconds(100), workspace::ShutdownTick{}));
  if (app.session_history_palette && app.session_history_palette->loading) {
    batch.push_back(runtime::timer_subscription(milliseconds(80), workspace::ProjectLoadTick{}));
  }
  if (app.status_notice) {
    // The posting instant goes into the key. A notice that replaces another after 1.5 seconds gets
    // a timer of its own and a full 4 seconds, instead of the 2.5 seconds left on the old one.
    const auto posted = app.status_notice->posted.time_since_epoch().count();
    batch.push_back(runtime::timer_subscription(milliseconds(4000), workspace::StatusNoticeTick{},
                                                fmt::format("{}", posted)));
  }
  if (!context.isolated && !app.pending_test_agents.empty()) {
    batch.push_back(runtime::timer_subscription(milliseconds(1000), test_loop::TestLoopTick{}));
  }
  if (scheduled_input_pending(app))
    batch.push_back(runtime::timer_subscription(milliseconds(1000), scheduled_input::ScheduledInputsTick{}));
  if (app.join_dialog && app.join_dialog->connecting) {
    batch.push_back(runtime::timer_subscription(milliseconds(250), live_share::JoinConnectTimeoutTick{}));
  }
  if (app.share_dialog && app.share_dialog->connecting) {
    batch.push_back(runtime::timer_subscription(milliseconds(250), live_share::ShareConnectTimeoutTick{}));
  }
  // The period is 3,600,000 ms, one hour, and the first tick comes only after a full period. If a
  // condition lapses in between, the timer stops and later counts from zero again.
  if (!context.isolated && app.auto_update && self_update::update_state_admits_check(app.update_state) &&
      context.update_client_configured) {
    batch.push_back(
        runtime::timer_subscription(milliseconds(3600 * 1000), self_update::CheckForUpdates{false}));
  }
  // The key never changes, so the filter from the first batch goes on running. It therefore
  // captures handles to the shared positions and flag, through which it sees later values; plain
  // copies would stay as they were at the start.
  batch.push_back(runtime::event_filter_subscription(
      "dock-pointer",
      [positions = app.pointer_positions, drag = app.dock_drag_active](
          const runtime::RuntimeEvent& event, runtime::Capture capture, runtime::WindowId window) {
        return dock_pointer_tracker(*positions, *drag, event, capture, window);
      }));
  if (app.auto_retry_capacity && !agents::capacity_blocked_sessions(app).empty())
    batch.push_back(runtime::timer_subscription(milliseconds(30 * 1000), panes::CapacityRetryTick{}));
  // A 16 ms period gives about 60 scroll steps a second while the drag needs them.
  if (panes::drag_auto_scroll_needed(app, app))
    batch.push_back(runtime::timer_subscription(milliseconds(16), panes::DragAutoScrollTick{}));
  if (selection_drag_under_way(app)) {
    batch.push_back(runtime::event_filter_subscription(
        "selection-drag-release", [](const runtime::RuntimeEvent& event, runtime::Capture,
                                     runtime::WindowId) { return mouse_release_listener(event); }));
  }
  // Exactly one of the two input rows is in a batch, so taking or dropping a claim swaps the
  // claimed filter and the general one.
  if (claim) {
    batch.push_back(runtime::event_filter_subscription(
        fmt::format("claimed-input/{}", claim_identity(*claim)),
        [claim = *claim](const runtime::RuntimeEvent& event, runtime::Capture capture,
                         runtime::WindowId window) {
          return claim_event_filter(claim, event, capture, window);
        }));
  } else {
    batch.push_back(runtime::event_filter_subscription("general-events", general_event_filter));
  }

  // Stored in every batch, false included, or the tracker would still see a drag that has ended.
  // The handle allows the write although the state is const.
  app.dock_drag_active->store(dock_drag_under_way(app), std::memory_order_relaxed);
  return batch;
}

}  // namespace velbrin::app
