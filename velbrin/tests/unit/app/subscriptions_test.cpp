/*
 * Builds an App by hand, passes it to build_subscriptions and checks the batch that comes back.
 * The table tests compare subscription keys, because a key spells out what its source depends on,
 * such as a timer's period or a claim's ids. Other tests pull a filter or stream recipe out of the
 * batch and run it on the test thread, and one hands the redraw stream to a Runtime whose GUI
 * queue is drained by hand. Redraw requests are free functions that take no App, so a reason left
 * undelivered by one test could reach the next one in the same process.
 */
#include "app/subscriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../../support/manual_executor.h"
#include "../../support/message_printer.h"
#include "app/message_families.h"
#include "app/runtime.h"
#include "redraw/redraw_signal.h"
#include "release_channel/release_channel.h"
#include "self_update/update_configured.h"
#include "workspace/window_occlusion_stream.h"

namespace velbrin::app {
namespace {

using Maybe = std::optional<runtime::AppMessage>;

// Keeps the batch order, so an EXPECT_EQ on the result checks the order of the sources as well as
// their presence.
std::vector<std::string> keys(const std::vector<runtime::Subscription>& batch) {
  std::vector<std::string> result;
  for (const runtime::Subscription& subscription : batch) result.push_back(subscription.key);
  return result;
}

// Compares whole keys. A prefix such as "timer/" finds nothing here, which is why tests that look
// for a group of keys count with starts_with.
bool has(const std::vector<std::string>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// The result points into the batch, so the batch must outlive it. A temporary batch will do only
// if the subscription is copied within the same expression.
const runtime::Subscription& find(const std::vector<runtime::Subscription>& batch, std::string_view key) {
  const auto found = std::find_if(batch.begin(), batch.end(), [&](const runtime::Subscription& subscription) {
    return subscription.key == key;
  });
  // Throwing ends the test with the missing key in the message, where dereferencing end() would be
  // undefined behaviour.
  if (found == batch.end()) throw std::runtime_error("no subscription " + std::string(key));
  return *found;
}

// Runs one event through the filter stored under the key. std::get throws if that subscription
// holds another kind of recipe, so a source that turns from a filter into a stream fails here too.
// The default window 5 differs from window 9, which the claim tests use, so leaving the argument
// out means the event comes from outside the claimed window.
Maybe filter(const std::vector<runtime::Subscription>& batch, std::string_view key,
             const runtime::RuntimeEvent& event, runtime::Capture capture, runtime::WindowId window = {5}) {
  return std::get<runtime::EventFilterRecipe>(find(batch, key).recipe).filter(event, capture, window);
}

// In batch order for an App without any special state. An active input claim is the exception to
// the name: it puts a claimed-input filter in the place of general-events.
const std::vector<std::string> kAlwaysPresent = {"window-events", "redraw", "dock-pointer", "general-events"};
// Timer keys hold the period in milliseconds and then a number that tells timers of equal period
// apart; 3600000 ms is one hour.
const std::string kUpdateTimer = "timer/3600000ms/204";
const runtime::KeyPressed kEscape{runtime::NamedKey::Escape, runtime::PhysicalKey::Escape,
                                  runtime::KeyLocation::Standard, 0, std::nullopt};

// The first field of the state marks a selection drag and the second an edge auto-scroll
// direction. A value-initialized state has neither and counts as idle.
std::shared_ptr<runtime::PaneRuntime> pane_runtime(runtime::PaneRuntimeState state) {
  auto runtime = std::make_shared<runtime::PaneRuntime>();
  runtime->state = state;
  return runtime;
}

// Sets nothing but the state, since that alone decides in these tests whether the input needs a
// timer.
stores::ScheduledInput scheduled(stores::ScheduledInputState state) {
  stores::ScheduledInput input;
  input.state = state;
  return input;
}

// Keys beyond the ones every batch holds, in batch order.
model_providers::ProviderEditor awaiting_sign_in() {
  // Of the three sign-in states tried below, this is the one that brings a timer; requesting the
  // code and signing in do not.
  return model_providers::ProviderEditor{
      .sign_in = model_providers::sign_in_state::AwaitingUser{.device_code = "code"}};
}

// Drops the fixed keys and leaves the rest in their order, so the expected lists below are
// order-sensitive. A missing or surplus fixed key goes unnoticed here and has to be checked
// separately.
std::vector<std::string> conditional_keys(const std::vector<std::string>& all) {
  std::vector<std::string> result;
  for (const std::string& key : all) {
    if (!has(kAlwaysPresent, key)) result.push_back(key);
  }
  return result;
}

TEST(BuildSubscriptions, AlwaysPresentSources) {
  App app;
  EXPECT_EQ(keys(build_subscriptions(app, {})), kAlwaysPresent);
  // Neither isolation nor the second flag adds or removes a source by itself; they matter only
  // together with matching App state.
  EXPECT_EQ(keys(build_subscriptions(app, {true, true})), kAlwaysPresent);
}

TEST(BuildSubscriptions, StatesGiveTheirRows) {
  struct Case {
    std::string name;
    std::function<void(App&)> set_up;
    bool isolated;
    std::vector<std::string> expected;  // besides the sources every batch holds
  };
  // Each row starts from a fresh App and changes just the state it names. The second option flag
  // is true for all rows, yet no row expects the hourly update timer, so a default App must not be
  // in a state from which an update check can start.
  const std::vector<Case> cases = {
      {"session exit watch",
       [](App& app) { app.session_exit_watches["task-1"] = std::make_shared<std::atomic<bool>>(false); },
       false,
       {"timer/250ms/1"}},
      {"location picker",
       [](App& app) {
         // The picker's target kind plays no part in the key, so switching the kind leaves the
         // same Escape filter in place.
         app.location_picker = catalog_state::LocationPicker{catalog_state::LocationTargetKind::Ssh};
       },
       false,
       {"dialog-escape/location-picker"}},
      {"share dialog idle",
       [](App& app) {
         app.share_dialog = live_share::ShareDialog{3, false};
       },
       false,
       {"dialog-escape/share"}},
      {"share dialog connecting",
       [](App& app) {
         // The second field says that a connection is being made. It adds the 250 ms timer, while
         // the Escape filter is there in both states.
         app.share_dialog = live_share::ShareDialog{3, true};
       },
       false,
       {"dialog-escape/share", "timer/250ms/24"}},
      {"join dialog idle",
       [](App& app) { app.join_dialog = live_share::JoinDialog{false}; },
       false,
       {"dialog-escape/join"}},
      {"join dialog connecting",
       [](App& app) { app.join_dialog = live_share::JoinDialog{true}; },
       false,
       {"dialog-escape/join", "timer/250ms/38"}},
      {"scheduled-input editor",
       [](App& app) {
         app.scheduled_input_editor = schedule_state::ScheduledInputEditor{{2}, {4}};
       },
       false,
       {"editor-keys"}},
      {"scheduled tasks panel",
       [](App& app) { app.scheduled_panel_window = runtime::WindowId{2}; },
       false,
       {"editor-keys"}},
      {"both editors give one filter",
       [](App& app) {
         // Both states ask for the same key. Adding the filter once per state would put
         // editor-keys in the batch twice, and the comparison with a single entry would fail.
         app.scheduled_panel_window = runtime::WindowId{2};
         app.scheduled_input_editor = schedule_state::ScheduledInputEditor{{2}, {4}};
       },
       false,
       {"editor-keys"}},
      {"bridge dialog shown without bridges",
       [](App& app) {
         // The dialog object and its visible flag are separate: the Escape filter needs the flag,
         // as the next row shows with a dialog that exists but is hidden.
         app.agent_bridge_dialog = bridge::AgentBridgeDialog{};
         app.agent_bridge_visible = true;
       },
       false,
       {"dialog-escape/agent-bridge"}},
      {"bridge dialog hidden while the executor starts",
       [](App& app) {
         // Hiding the dialog does not stop the start of the executor, so its timer has to run on
         // without the Escape filter.
         app.agent_bridge_dialog = bridge::AgentBridgeDialog{};
         app.agent_bridge.executor_pending = std::make_shared<bridge::ExecutorSlot>();
       },
       false,
       {"timer/1000ms/42"}},
      {"bridge host and executor starting",
       [](App& app) {
         // The executor's timer comes before the host's although the host is set first here; the
         // order is that of the batch, not of the assignments.
         app.agent_bridge_dialog = bridge::AgentBridgeDialog{};
         app.agent_bridge_visible = true;
         app.agent_bridge.host_pending = std::make_shared<bridge::HostBridgeSlot>();
         app.agent_bridge.executor_pending = std::make_shared<bridge::ExecutorSlot>();
       },
       false,
       {"dialog-escape/agent-bridge", "timer/1000ms/42", "timer/250ms/43"}},
      {"device sign-in waiting",
       [](App& app) { app.provider_editor = awaiting_sign_in(); },
       false,
       {"timer/1000ms/212"}},
      {"device sign-in before the code",
       [](App& app) {
         // There is no device code yet, so no timer runs.
         app.provider_editor =
             model_providers::ProviderEditor{.sign_in = model_providers::sign_in_state::RequestingCode{}};
       },
       false,
       {}},
      {"device sign-in finishing",
       [](App& app) {
         // The wait for the user is over, so the 1000 ms timer must be gone again.
         app.provider_editor =
             model_providers::ProviderEditor{.sign_in = model_providers::sign_in_state::SigningIn{}};
       },
       false,
       {}},
      {"device sign-in isolated", [](App& app) { app.provider_editor = awaiting_sign_in(); }, true, {}},
      {"history palette loading",
       [](App& app) {
         // The second field means that the list is still loading. The 80 ms timer lasts as long as
         // that flag, the Escape filter as long as the palette.
         app.session_history_palette = agent_state::SessionHistoryPalette{"p", true};
       },
       false,
       {"dialog-escape/CloseProjectSessions", "timer/80ms/70"}},
      {"history palette loaded",
       [](App& app) {
         app.session_history_palette = agent_state::SessionHistoryPalette{"p", false};
       },
       false,
       {"dialog-escape/CloseProjectSessions"}},
      {"pending test agent",
       [](App& app) { app.pending_test_agents.push_back(test_loop::PendingTestAgent{}); },
       false,
       {"timer/1000ms/316"}},
      {"pending test agent isolated",
       [](App& app) { app.pending_test_agents.push_back(test_loop::PendingTestAgent{}); },
       true,
       {}},
      {"scheduled input waiting",
       [](App& app) {
         // One unfinished entry is enough. The finished one stands first so that a check of the
         // first entry alone would fail.
         app.scheduled_inputs = {scheduled(stores::ScheduledInputState::Sent),
                                 scheduled(stores::ScheduledInputState::WaitingForAgent)};
       },
       false,
       {"timer/1000ms/143"}},
      {"scheduled input sending",
       [](App& app) { app.scheduled_inputs = {scheduled(stores::ScheduledInputState::Sending)}; },
       false,
       {"timer/1000ms/143"}},
      {"scheduled input due",
       [](App& app) { app.scheduled_inputs = {scheduled(stores::ScheduledInputState::Scheduled)}; },
       false,
       {"timer/1000ms/143"}},
      {"scheduled inputs all finished",
       [](App& app) {
         // None of these five states keeps the timer alive. Together with the three rows above,
         // which each expect it, they split the states used here into waiting and finished ones.
         app.scheduled_inputs = {
             scheduled(stores::ScheduledInputState::Sent), scheduled(stores::ScheduledInputState::Cancelled),
             scheduled(stores::ScheduledInputState::NeedsAttention),
             scheduled(stores::ScheduledInputState::Paused), scheduled(stores::ScheduledInputState::Skipped)};
       },
       false,
       {}},
      {"selection drag",
       [](App& app) { app.pane_runtimes[{1}] = pane_runtime({true}); },
       false,
       {"selection-drag-release"}},
      {"edge auto-scroll",
       [](App& app) {
         // Pane 1 is idle and pane 2 scrolls, so the search has to look past the first runtime.
         // Auto-scroll counts even though the drag flag of pane 2 is false.
         app.pane_runtimes[{1}] = pane_runtime({});
         app.pane_runtimes[{2}] = pane_runtime({false, runtime::AutoScrollDirection::TowardLiveScreen});
       },
       false,
       {"selection-drag-release"}},
      {"idle pane runtimes",
       [](App& app) {
         // A runtime that merely exists is not enough to add the release filter.
         app.pane_runtimes[{1}] = pane_runtime({false, {}});
       },
       false,
       {}},
      {"overlay claim",
       [](App& app) {
         // The fields are claim id, window and input epoch, and both keys repeat them in that
         // order: 41/9/6.
         app.overlay_input_claim = runtime::OverlayInputClaim{41, {9}, 6};
       },
       false,
       {"claim-release/41/9/6", "claimed-input/41/9/6"}},
      {"focus claim with a window",
       [](App& app) {
         // A focus claim with a window is treated like an overlay claim, giving 7/2/1 in both
         // keys.
         app.focus_input_claim = runtime::FocusInputClaim{7, runtime::WindowId{2}, 1};
       },
       false,
       {"claim-release/7/2/1", "claimed-input/7/2/1"}},
      {"focus claim without a window",
       [](App& app) {
         // Without a window there is nothing to tie the claim filters to, so the batch keeps
         // general-events and gains no claim keys.
         app.focus_input_claim = runtime::FocusInputClaim{7, std::nullopt, 1};
       },
       false,
       {}},
      {"overlay claim wins over the focus claim",
       [](App& app) {
         // The filters carry one claim at a time. With both present the overlay's 41/9/6 is used
         // and 7/2/1 appears nowhere.
         app.focus_input_claim = runtime::FocusInputClaim{7, runtime::WindowId{2}, 1};
         app.overlay_input_claim = runtime::OverlayInputClaim{41, {9}, 6};
       },
       false,
       {"claim-release/41/9/6", "claimed-input/41/9/6"}},
      {"everything at once in isolation",
       [](App& app) {
         // The exit flag is true here and false in the first row, and the timer is expected in
         // both: an entry in the map is what counts, not its value.
         app.session_exit_watches["task-1"] = std::make_shared<std::atomic<bool>>(true);
         app.location_picker = catalog_state::LocationPicker{};
         app.overlay_input_claim = runtime::OverlayInputClaim{1, {1}, 1};
         app.share_dialog = live_share::ShareDialog{1, true};
         app.join_dialog = live_share::JoinDialog{true};
         app.scheduled_panel_window = runtime::WindowId{1};
         // The sign-in timer 212 and the test-agent timer 316 are missing from the expected keys
         // because this row is isolated; the other sources set up here stay.
         app.provider_editor = awaiting_sign_in();
         app.pending_shutdown = runtime::PendingShutdown{{}, runtime::ExitAfterShutdown{}};
         app.pending_test_agents.push_back(test_loop::PendingTestAgent{});
       },
       true,
       {"timer/250ms/1", "dialog-escape/location-picker", "claim-release/1/1/1", "dialog-escape/share",
        "dialog-escape/join", "editor-keys", "timer/100ms/7", "timer/250ms/38", "timer/250ms/24",
        "claimed-input/1/1/1"}},
  };
  for (const Case& test : cases) {
    App app;
    test.set_up(app);
    const std::vector<std::string> all = keys(build_subscriptions(app, {test.isolated, true}));
    // The test name is printed on failure, since the loop would otherwise not show which row went
    // wrong.
    EXPECT_EQ(conditional_keys(all), test.expected) << test.name;

    // Window events, redraw and the dock pointer are in every batch, and exactly one of the
    // claim-aware and the general filter, the first together with the claim release filter.
    for (const char* always : {"window-events", "redraw", "dock-pointer"})
      EXPECT_TRUE(has(all, always)) << test.name;
    // Counts rather than searches, so a filter that was added twice is caught too.
    const auto starts = [&](std::string_view prefix) {
      return std::count_if(all.begin(), all.end(),
                           [&](const std::string& key) { return key.starts_with(prefix); });
    };
    // conditional_keys hides general-events, so this sum is what notices it missing or doubled.
    // With the overlay claim it is 1 + 0, without a claim 0 + 1.
    EXPECT_EQ(starts("claimed-input/") + starts("general-events"), 1) << test.name;
    EXPECT_EQ(starts("claimed-input/"), starts("claim-release/")) << test.name;
  }
}

// All four dialogs are open at once, so each Escape filter must be tied to its own dialog's
// message and not to whichever dialog comes first.
TEST(BuildSubscriptions, DialogEscapeFiltersPostTheirDialogsMessage) {
  App app;
  app.location_picker = catalog_state::LocationPicker{};
  app.share_dialog = live_share::ShareDialog{};
  app.join_dialog = live_share::JoinDialog{};
  app.agent_bridge_dialog = bridge::AgentBridgeDialog{};
  // Needed for the bridge's Escape filter to exist; without it the lookup below would throw.
  app.agent_bridge_visible = true;
  const auto batch = build_subscriptions(app, {});
  EXPECT_EQ(filter(batch, "dialog-escape/location-picker", kEscape, runtime::Capture::Captured),
            Maybe(project_catalog::LocationPickerEscape{}));
  EXPECT_EQ(filter(batch, "dialog-escape/share", kEscape, runtime::Capture::Captured),
            Maybe(live_share::CancelShareDialog{}));
  EXPECT_EQ(filter(batch, "dialog-escape/join", kEscape, runtime::Capture::Captured),
            Maybe(live_share::CloseJoinDialog{}));
  EXPECT_EQ(filter(batch, "dialog-escape/agent-bridge", kEscape, runtime::Capture::Captured),
            Maybe(bridge::AgentBridgeDialogMessage{bridge::agent_bridge_message::CloseDialog{}}));
  // The same key press with an Ignored capture status yields nothing: the dialog filters react to
  // an Escape that a widget has captured.
  EXPECT_EQ(filter(batch, "dialog-escape/join", kEscape, runtime::Capture::Ignored), std::nullopt);
}

TEST(BuildSubscriptions, ClaimFiltersCarryTheClaim) {
  App app;
  app.overlay_input_claim = runtime::OverlayInputClaim{41, {9}, 6};
  const auto batch = build_subscriptions(app, {});
  // The event comes from window 5, not from the claimed window 9, and still ends claim 41. The
  // release filter reports the claim's id and not the window of the event.
  EXPECT_EQ(filter(batch, "claim-release/41/9/6", kEscape, runtime::Capture::Captured, {5}),
            Maybe(panes::InputClaimEnded{41}));
  // A plain character with its text. The claimed filter passes on key, text, modifiers and
  // location, and adds the window 9 plus claim id 41 and input epoch 6, so that the receiver can
  // match the input to its claim.
  const runtime::KeyPressed a{"a", runtime::PhysicalKey::Other, runtime::KeyLocation::Standard, 0, "a"};
  EXPECT_EQ(filter(batch, "claimed-input/41/9/6", a, runtime::Capture::Ignored, {9}),
            Maybe(panes::ClaimedPaneKeyPressed{
                runtime::ClaimedKeyInput{"a", "a", 0, runtime::KeyLocation::Standard, {9}}, 41, 6}));
  EXPECT_EQ(filter(batch, "claimed-input/41/9/6", kEscape, runtime::Capture::Ignored), std::nullopt);
}

// A subscription is identified by its key. A filter that kept its key after the claim changed
// would go on posting the old ids, so window, claim id and input epoch must all be part of it.
TEST(BuildSubscriptions, AChangedClaimRestartsBothClaimFilters) {
  App app;
  app.overlay_input_claim = runtime::OverlayInputClaim{41, {9}, 6};
  const auto first = keys(build_subscriptions(app, {}));
  EXPECT_EQ(keys(build_subscriptions(app, {})), first);  // an unchanged claim keeps its filters
  for (const auto& change : std::vector<std::function<void(runtime::OverlayInputClaim&)>>{
           [](runtime::OverlayInputClaim& claim) { claim.window = {10}; },
           [](runtime::OverlayInputClaim& claim) { claim.claim_id = 42; },
           [](runtime::OverlayInputClaim& claim) { claim.input_epoch = 7; },
       }) {
    App changed;
    // Each change starts from a copy of the original claim, so the three fields are varied one at
    // a time. The window change, for instance, turns 41/9/6 into 41/10/6.
    changed.overlay_input_claim = app.overlay_input_claim;
    change(*changed.overlay_input_claim);
    const auto second = keys(build_subscriptions(changed, {}));
    for (const std::string& key : first) {
      // This prefix covers both claim-release/ and claimed-input/.
      if (key.starts_with("claim")) {
        EXPECT_FALSE(has(second, key)) << key;
      }
    }
    // Two conditional keys mean that the new pair replaced the old one instead of joining it.
    EXPECT_EQ(conditional_keys(second).size(), 2u);
  }
}

// Turns on four 250 ms timers (1, 43, 24 and 38) and four 1000 ms timers (42, 212, 316 and 143).
// Keys built from the period alone would collapse them into two.
TEST(BuildSubscriptions, TimersOfEqualPeriodAreDistinct) {
  App app;
  app.session_exit_watches["a"] = std::make_shared<std::atomic<bool>>(false);
  app.agent_bridge_dialog = bridge::AgentBridgeDialog{};
  app.agent_bridge.host_pending = std::make_shared<bridge::HostBridgeSlot>();
  app.agent_bridge.executor_pending = std::make_shared<bridge::ExecutorSlot>();
  app.share_dialog = live_share::ShareDialog{1, true};
  app.join_dialog = live_share::JoinDialog{true};
  app.provider_editor = awaiting_sign_in();
  app.pending_test_agents.push_back(test_loop::PendingTestAgent{});
  app.scheduled_inputs = {scheduled(stores::ScheduledInputState::Scheduled)};
  auto all = keys(build_subscriptions(app, {}));
  const auto timers =
      std::count_if(all.begin(), all.end(), [](const std::string& key) { return key.starts_with("timer/"); });
  // Sorting brings equal keys together, which adjacent_find relies on. The timers are counted
  // beforehand, but the count does not depend on the order.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(timers, 8);
}

TEST(BuildSubscriptions, HourlyUpdateCheckOnlyWhenACheckCanStart) {
  App app;
  app.update_state = self_update::UpdateState::Idle;
  // The one combination that gives the timer; each check below spoils a single condition:
  // isolation, the second flag, then the user's auto_update setting.
  EXPECT_TRUE(has(keys(build_subscriptions(app, {false, true})), kUpdateTimer));
  EXPECT_FALSE(has(keys(build_subscriptions(app, {true, true})), kUpdateTimer));
  EXPECT_FALSE(has(keys(build_subscriptions(app, {false, false})), kUpdateTimer));
  app.auto_update = false;
  EXPECT_FALSE(has(keys(build_subscriptions(app, {false, true})), kUpdateTimer));
}

// Lists eleven states, of which Idle, UpToDate, Available and Failed expect the timer. A state
// where a check or an installation is under way, or where updates are not offered, must not start
// another check.
TEST(BuildSubscriptions, HourlyUpdateCheckRunsInEveryStateACheckCanStartFrom) {
  const struct {
    self_update::UpdateState state;
    bool timer;
  } cases[] = {
      {self_update::UpdateState::Unavailable, false}, {self_update::UpdateState::StoreManaged, false},
      {self_update::UpdateState::Idle, true},         {self_update::UpdateState::Checking, false},
      {self_update::UpdateState::UpToDate, true},     {self_update::UpdateState::Available, true},
      {self_update::UpdateState::Downloading, false}, {self_update::UpdateState::Ready, false},
      {self_update::UpdateState::Confirming, false},  {self_update::UpdateState::Installing, false},
      {self_update::UpdateState::Failed, true},
  };
  for (const auto& c : cases) {
    App app;
    app.update_state = c.state;
    EXPECT_EQ(has(keys(build_subscriptions(app, {false, true})), kUpdateTimer), c.timer)
        << static_cast<int>(c.state);
  }
}

TEST(BuildSubscriptions, NewStatusNoticeRestartsItsTimer) {
  App app;
  const auto now = std::chrono::steady_clock::now();
  app.status_notice = runtime::StatusNotice{"one", now};
  const auto first = keys(build_subscriptions(app, {}));
  // The unchanged notice has to give the same key again. A key that varied between builds would
  // restart the four seconds on each rebuild, and the notice would stay up.
  EXPECT_EQ(keys(build_subscriptions(app, {})), first);
  app.status_notice = runtime::StatusNotice{"two", now + std::chrono::seconds(3)};
  const auto second = keys(build_subscriptions(app, {}));
  // Leaves out the last part of the key, which varies with the notice, so the test does not depend
  // on how that part is made.
  const auto is_notice = [](const std::string& key) { return key.starts_with("timer/4000ms/9/"); };
  // These two have to be ASSERTs: the find_if results are dereferenced below, and without a match
  // that would read past the end.
  ASSERT_EQ(std::count_if(first.begin(), first.end(), is_notice), 1);
  ASSERT_EQ(std::count_if(second.begin(), second.end(), is_notice), 1);
  EXPECT_NE(*std::find_if(first.begin(), first.end(), is_notice),
            *std::find_if(second.begin(), second.end(), is_notice));
}

TEST(BuildSubscriptions, ShutdownProgressWhilePending) {
  App app;
  app.pending_shutdown = runtime::PendingShutdown{{}, runtime::ExitAfterShutdown{}};
  EXPECT_TRUE(has(keys(build_subscriptions(app, {})), "timer/100ms/7"));
}

// Building the batch also has a side effect: it writes the shared dock_drag_active flag from the
// drag state found in the App.
TEST(BuildSubscriptions, DockDragFlagFollowsEveryKindOfDrag) {
  struct Case {
    std::string name;
    std::function<void(App&)> set_up;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"no drag", [](App&) {}, false},
      {"divider drag", [](App& app) { app.window_states[{1}].divider_drag = true; }, true},
      {"split divider record",
       [](App& app) {
         // The drag sits in window 2 while window 1 is idle, so looking at the first window alone
         // is not enough.
         app.window_states[{2}].drag = dock::DividerDrag{dock::NodeId{3}, 1};
       },
       true},
      {"tab drag",
       [](App& app) {
         app.pane_drag = runtime::PaneDrag{{1}, dock::NodeId{4}, 0};
       },
       true},
  };
  for (const Case& test : cases) {
    App app;
    app.window_states[{1}] = runtime::WindowState{};
    app.window_states[{2}] = runtime::WindowState{};
    // Starts from the opposite of the expected value. If build_subscriptions left the flag alone,
    // every row would fail, including the one without a drag.
    app.dock_drag_active->store(!test.expected);
    test.set_up(app);
    const auto all = keys(build_subscriptions(app, {}));
    EXPECT_EQ(app.dock_drag_active->load(), test.expected) << test.name;
    EXPECT_TRUE(has(all, "dock-pointer")) << test.name;
  }
}

TEST(BuildSubscriptions, SelectionDragReleaseListensToEveryButtonRelease) {
  App app;
  app.pane_runtimes[{1}] = pane_runtime({true});
  const auto batch = build_subscriptions(app, {});
  // A right-button release ends the grabs as well, and one that a widget has captured still
  // counts. A press, below, posts nothing.
  EXPECT_EQ(filter(batch, "selection-drag-release", runtime::ButtonReleased{runtime::kRightButton},
                   runtime::Capture::Captured),
            Maybe(workspace::PointerGrabsReleased{}));
  EXPECT_EQ(filter(batch, "selection-drag-release", runtime::ButtonPressed{runtime::kLeftButton},
                   runtime::Capture::Ignored),
            std::nullopt);
}

// A stream context that records what the body sends and stops it after `limit` messages.
class RecordingContext final : public runtime::StreamContext {
 public:
  explicit RecordingContext(std::size_t limit) : limit_(limit) {}
  // Returns false with the message that reaches the limit, not with the one after it: with a limit
  // of 1 the first emit already tells the body to stop. The message itself is kept in either case.
  bool emit(runtime::AppMessage message) override {
    sent.push_back(std::move(message));
    return sent.size() < limit_;
  }
  bool try_emit(runtime::AppMessage message) override { return emit(std::move(message)); }
  // Made when the body next waits, as the GUI thread would later: never inside the sender.
  bool try_emit_at_delivery(std::function<std::optional<runtime::AppMessage>()> make) override {
    undelivered_.push_back(std::move(make));
    return true;
  }
  // Stands in for the later delivery on the GUI thread. The list is swapped out before the makers
  // run, so a maker that queues another request neither disturbs the loop nor runs before the next
  // wait.
  bool wait_until(runtime::Clock::time_point deadline) override {
    for (auto& make : std::exchange(undelivered_, {})) {
      if (std::optional<runtime::AppMessage> message = make()) emit(std::move(*message));
    }
    // Checked before sleeping, so a body that has just reached its limit returns without waiting
    // for the deadline.
    if (stopped()) return false;
    std::this_thread::sleep_until(deadline);
    return !stopped();
  }
  bool stopped() const override { return sent.size() >= limit_; }
  // An empty token, which can never request a stop. A body under test has to end through the
  // return values of emit and wait_until or through stopped().
  std::stop_token stop_token() const override { return {}; }
  std::vector<runtime::AppMessage> sent;

 private:
  std::size_t limit_;
  std::vector<std::function<std::optional<runtime::AppMessage>()>> undelivered_;
};

TEST(BuildSubscriptions, OcclusionPollWatchesTheWindowsWithAKnownHandle) {
  App app;
  // Window 9 is entered before window 4, yet the expected key lists 4 first: the order of
  // insertion must not show in the key.
  app.window_states[runtime::WindowId{9}].native_handle = 900;
  app.window_states[runtime::WindowId{4}].native_handle = 400;
  app.window_states[runtime::WindowId{6}];  // no handle yet: not watched
  app.occlusion_epoch = 3;
  const std::vector<std::string> all = keys(build_subscriptions(app, {}));
  const std::string expected = workspace::window_occlusion_stream_key({{{4, 400}, {9, 900}}, 3});
  ASSERT_TRUE(has(all, expected));
  // Between the window events and the redraw stream.
  const auto at = std::find(all.begin(), all.end(), expected) - all.begin();
  // Guards the index below, because at - 1 would wrap around to a huge value if the key stood
  // first.
  ASSERT_GT(at, 0);
  EXPECT_EQ(all[static_cast<std::size_t>(at) - 1], "window-events");
  EXPECT_EQ(all[static_cast<std::size_t>(at) + 1], "redraw");

  // The epoch is part of the key, so raising it restarts the poll although the windows are the
  // same.
  app.occlusion_epoch = 4;
  EXPECT_FALSE(has(keys(build_subscriptions(app, {})), expected));
  // With no window left to watch there is no poll at all, not one with an empty list.
  app.window_states.clear();
  EXPECT_EQ(keys(build_subscriptions(app, {})), kAlwaysPresent);
}

TEST(BuildSubscriptions, RedrawStreamPostsTheGatheredReasons) {
  App app;
  const auto batch = build_subscriptions(app, {});
  const auto& body = std::get<runtime::StreamRecipe>(find(batch, "redraw").recipe).body;
  // Both requests come before the body runs, so their reasons must be held until then and joined
  // into one RepaintTick.
  redraw::request_redraw(redraw::REDRAW_CONTENT);
  redraw::request_redraw(redraw::REDRAW_STATE);
  // The body runs on this thread, and the limit of 1 is what makes it return after the first
  // message.
  RecordingContext context(1);
  body(context);
  ASSERT_EQ(context.sent.size(), 1u);
  EXPECT_EQ(context.sent.front(),
            runtime::AppMessage(panes::RepaintTick{redraw::REDRAW_CONTENT | redraw::REDRAW_STATE}));
}

// The running times on the Agent Dock's cards move each second, and only while someone can see
// the card of a session that still runs.
TEST(BuildSubscriptions, TheAgentDockClockTicksWhileARunningCardIsSeen) {
  // Taken from the message's own number, so the test follows if that number changes.
  const std::string clock = "timer/1000ms/" + std::to_string(panes::AgentDockClockTick::kNumber);
  struct Case {
    const char* what;
    std::function<void(App&)> change;
    bool ticks;
  };
  // The first row leaves the starting state alone: window 1 shows the Agent Dock and a Codex
  // session runs. The rows expecting false each spoil one condition, so a failure points at the
  // condition that is not being checked.
  const std::vector<Case> cases = {
      {"a running agent's card is seen", [](App&) {}, true},
      {"the session has ended", [](App& app) { app.session_rows[0].ended_at = 1; }, false},
      {"only a shell runs", [](App& app) { app.session_rows[0].kind = pane_table::SessionKind::Shell; },
       false},
      {"no sessions", [](App& app) { app.session_rows.clear(); }, false},
      {"the window is minimized", [](App& app) { app.window_states[runtime::WindowId{1}].minimized = true; },
       false},
      {"the window is covered", [](App& app) { app.window_states[runtime::WindowId{1}].covered = true; },
       false},
      {"the side panel is collapsed",
       [](App& app) { app.window_states[runtime::WindowId{1}].side_panel_collapsed = true; }, false},
      {"the side panel shows projects",
       [](App& app) {
         app.window_states[runtime::WindowId{1}].side_panel_view = runtime::SidePanelView::Projects;
       },
       false},
      {"a detached window cannot show the dock",
       [](App& app) { app.window_states[runtime::WindowId{1}].kind = runtime::WindowKind::Detached; }, false},
      {"a second, seen window shows it",
       [](App& app) {
         // Window 1 can no longer be seen, but one window that shows the dock is enough.
         app.window_states[runtime::WindowId{1}].minimized = true;
         app.window_states[runtime::WindowId{2}].side_panel_view = runtime::SidePanelView::AgentDock;
       },
       true},
  };
  for (const Case& c : cases) {
    App app;
    app.window_states[runtime::WindowId{1}].side_panel_view = runtime::SidePanelView::AgentDock;
    agent_state::SessionRow row;
    row.kind = pane_table::SessionKind::Codex;
    // Has to be added before the change is applied, because several changes write to
    // session_rows[0].
    app.session_rows.push_back(row);
    c.change(app);
    EXPECT_EQ(has(keys(build_subscriptions(app, {})), clock), c.ticks) << c.what;
  }
}

// Runtime needs a driver, but this test looks at messages alone, so actions do nothing and window
// actions report a failure.
class IdleDriver final : public runtime::ToolkitDriver {
 public:
  void execute(const runtime::ToolkitAction&) override {}
  runtime::WindowReply run_window_action(const runtime::WindowAction&) override {
    return runtime::Outcome<void>(fail("window-frame action: refused"));
  }
};

// A redraw request posts its wake-up to the GUI queue itself, before it returns (no thread in
// between); requests meanwhile join that one wake-up, whose reasons are taken as it is delivered.
TEST(BuildSubscriptions, RedrawRequestsReachTheGuiQueueDirectlyOneWakeUpAtATime) {
  using namespace std::chrono_literals;
  // The executor, the driver and the received list are declared before the Runtime that uses them,
  // so they are destroyed after it.
  runtime::ManualExecutor gui;
  IdleDriver driver;
  std::vector<runtime::AppMessage> received;
  Runtime runtime(
      gui, driver, [&](runtime::AppMessage message) { received.push_back(std::move(message)); }, 1);
  App app;
  std::vector<runtime::Subscription> redraw;
  // Copies the subscription while the temporary batch is still alive. Tracking the redraw stream
  // alone keeps other sources from adding to the queue counts below.
  redraw.push_back(find(build_subscriptions(app, {}), "redraw"));
  runtime.track(std::move(redraw));

  // Before the stream has subscribed the request waits; the subscription delivers it.
  redraw::request_redraw(redraw::REDRAW_CONTENT);
  // The stream subscribes at a time the test does not control, so this first wake-up has to be
  // waited for.
  ASSERT_TRUE(gui.wait_for_queued(1, 10s));
  // Arrives while the wake-up is already queued and must still show up in its tick, which proves
  // that the reasons are read on delivery.
  redraw::request_redraw(redraw::REDRAW_STATE);
  redraw::request_terminal_redraw(redraw::REDRAW_CONTENT);
  EXPECT_EQ(gui.queued(), 1u) << "one wake-up waits in the queue at a time";
  gui.drain();
  ASSERT_EQ(received, std::vector<runtime::AppMessage>{
                          panes::RepaintTick{redraw::REDRAW_CONTENT | redraw::REDRAW_STATE}});

  // Now the stream is subscribed, so the queue is checked right after the request without waiting.
  // The second round shows that delivering a wake-up makes room for the next, and that old reasons
  // do not carry over.
  for (const redraw::RedrawReasons reasons : {redraw::REDRAW_STATE, redraw::REDRAW_CONTENT}) {
    received.clear();
    EXPECT_EQ(gui.queued(), 0u);
    redraw::request_redraw(reasons);
    EXPECT_EQ(gui.queued(), 1u) << "the requesting thread posted the wake-up";
    gui.drain();
    EXPECT_EQ(received, std::vector<runtime::AppMessage>{panes::RepaintTick{reasons}});
  }
}

TEST(ReleaseChannel, ConfiguredOnlyWithBothConstants) {
  EXPECT_TRUE(self_update::update_client_configured(
      "https://updates.example/channels/{{channel}}/latest.json", "key"));
  // A key made of blanks and tabs counts as missing.
  EXPECT_FALSE(self_update::update_client_configured("https://updates.example", "  \t"));
  EXPECT_FALSE(self_update::update_client_configured("", "key"));
  EXPECT_FALSE(self_update::update_client_configured());
}

}  // namespace
}  // namespace velbrin::app
