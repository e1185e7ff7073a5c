// The records browser's rules: epochs, the request slots of its loads, history and paging, and the
// results of loads and of the folder picker.

#include "manager_browser/browser_state.h"

#include <gtest/gtest.h>

#include <limits>

#include "manager_json/json_codec.h"

namespace velbrin::manager_browser {
namespace {

namespace v = browser_view;
namespace a = browser_action;

const std::filesystem::path kRegistry = "/srv/orchestrators";

BrowserView goals_view() { return v::Goals{}; }

// An active browser with a listed directory and one selected Orchestrator, nothing loading.
ManagerBrowserState selected_browser() {
  ManagerBrowserState state;
  state.active = true;
  state.directory = kRegistry;
  state.directory_label = kRegistry.string();
  state.directory_origin = DirectoryOrigin::Chosen;
  state.listing_state = ListingState::Listed;
  state.orchestrators = {{"manager-a1", "A"}, {"manager-b2", "B"}};
  state.selected_orchestrator = "manager-a1";
  return state;
}

// Hands back a reference into the given outcome, or to a static empty request when the outcome is
// no Load, so a test records a failed expectation and goes on instead of dereferencing null. The
// reference lives only as long as the outcome, so callers copy the request or use it within the
// same full expression.
const BrowserRequest& loaded_request(const BrowserOutcome& outcome) {
  static const BrowserRequest kNone;
  const auto* load = std::get_if<browser_outcome::Load>(&outcome);
  EXPECT_NE(load, nullptr);
  return load ? load->request : kNone;
}

load_result::Page goals_page(std::size_t count, std::uint64_t ledger, std::optional<PageCursor> next) {
  std::string items = "[";
  // The comma goes before every item but the first, so a count of 2 gives goals g0 and g1 in one
  // valid array and a count of 0 gives an empty array.
  for (std::size_t i = 0; i < count; ++i)
    items += std::string(i ? "," : "") + R"({"id":"g)" + std::to_string(i) + R"(","objective":"o"})";
  items += "]";
  return load_result::Page{std::move(next), *manager_json::parse_document(items), 2, ledger, 1, true};
}

// Acts, then finishes the load the action started with `result`.
BrowserOutcome act_and_finish(ManagerBrowserState& state, const BrowserAction& action,
                              const BrowserLoadResult& result) {
  // The state's own generation goes with the action, so it cannot be dropped as outdated. The
  // action has to start a load, or loaded_request records a failure. The outcome stays in a local
  // because the request passed on is a reference into it.
  const BrowserOutcome started = handle_browser_action(state, state.request_generation, action);
  return complete_browser_request(state, loaded_request(started), result);
}

TEST(BrowserState, AnActionDrawnBeforeTheCurrentEpochIsDropped) {
  ManagerBrowserState state = selected_browser();
  // Taken before the new epoch begins, so the OpenView below carries a generation the state has
  // already left behind.
  const std::uint64_t drawn = state.request_generation;
  begin_browser_epoch(state);
  EXPECT_EQ(handle_browser_action(state, drawn, a::OpenView{goals_view()}),
            BrowserOutcome(browser_outcome::None{}));
  EXPECT_FALSE(state.loading);
  EXPECT_EQ(state.view, BrowserView(v::Overview{}));
  EXPECT_TRUE(state.history.empty());
}

TEST(BrowserState, OnlyTheNewestOfSeveralClicksRunsAfterTheRunningLoad) {
  ManagerBrowserState state = selected_browser();
  // This load stays unfinished while the three clicks arrive, so none of them can start a load of
  // its own and each returns None.
  const BrowserRequest running = loaded_request(start_browser_load(state));
  const std::vector<BrowserView> views = {v::Goals{}, v::Tasks{},
                                          v::Messages{{}, {}, MessageFilter::pending_inbox}};
  for (const BrowserView& view : views)
    EXPECT_EQ(handle_browser_action(state, state.request_generation, a::OpenView{view}),
              BrowserOutcome(browser_outcome::None{}));
  // A click counts as a step even while its load has to wait: the overview, Goals and Tasks were
  // each left once, which makes three entries.
  EXPECT_EQ(state.history.size(), 3u);
  // The running load's answer is stale: it is dropped and the third click's request starts.
  const BrowserRequest next = loaded_request(complete_browser_request(state, running, goals_page(1, 5, {})));
  // One request follows the running load, not three. It is for the last view clicked; Goals and
  // Tasks are never read.
  EXPECT_EQ(next.position.view, views.back());
  EXPECT_FALSE(state.page_loaded);
  EXPECT_TRUE(state.loading);
  // An empty array is still a valid page: it has no rows, yet page_loaded becomes true below.
  const auto page = load_result::Page{std::nullopt, *manager_json::parse_document("[]"), 2, 5, 1, true};
  EXPECT_EQ(complete_browser_request(state, next, page), BrowserOutcome(browser_outcome::None{}));
  EXPECT_TRUE(state.page_loaded);
  EXPECT_FALSE(state.loading);
  EXPECT_EQ(state.title, "Pending inbox");
}

TEST(BrowserState, BackWalksAtMost32StepsOfHistory) {
  ManagerBrowserState state = selected_browser();
  // With 33 opens the positions left are the overview and g0 to g31, while g32 is on show. That is
  // one more than the limit of 32, so the overview is dropped and g0 becomes the oldest entry.
  for (int i = 0; i < 33; ++i) {
    const BrowserOutcome outcome =
        handle_browser_action(state, state.request_generation, a::OpenView{v::Goal{"g" + std::to_string(i)}});
    // Each load must end before the next open, which would otherwise return None and fail
    // loaded_request. A failed load serves as well as a page, since the step is recorded either
    // way.
    complete_browser_request(state, loaded_request(outcome), load_result::Failed{BrowserStatus::ReadFailed});
  }
  EXPECT_EQ(state.history.size(), kHistoryLimit);
  int backs = 0;
  // Back yields a Load as long as there is a position to return to, so the loop ends by itself
  // once the history is empty.
  while (std::holds_alternative<browser_outcome::Load>(
      handle_browser_action(state, state.request_generation, a::Back{}))) {
    ++backs;
    // Frees the slot by hand in place of finishing the load. If it stayed taken, the next Back
    // would only wait and return None, and the loop would stop after one step.
    state.in_flight_request.reset();
  }
  EXPECT_EQ(backs, 32);
  // The oldest position (the overview) fell out; the first step's view is the oldest kept.
  EXPECT_EQ(state.view, BrowserView(v::Goal{"g0"}));
  EXPECT_FALSE(state.can_go_back);
}

TEST(BrowserState, ActionsThatHaveNothingToDoChangeNothing) {
  ManagerBrowserState unselected = selected_browser();
  unselected.selected_orchestrator.reset();
  ManagerBrowserState selected = selected_browser();
  struct Case {
    ManagerBrowserState state;
    BrowserAction action;
  };
  // Each case lacks what its action needs: a further page, a selected Orchestrator, a listed id or
  // an earlier position. CreateOrchestrator has no such lack; this state simply has no load or
  // other outcome to give for it.
  const std::vector<Case> cases = {
      {selected, a::NextPage{}},
      {unselected, a::OpenView{goals_view()}},
      {selected, a::SelectOrchestrator{"manager-zz"}},
      {selected, a::Back{}},
      {selected, a::CreateOrchestrator{}},
  };
  for (const Case& c : cases) {
    // Works on a copy, so that c.state still holds the generation from before the action for the
    // comparison below.
    ManagerBrowserState state = c.state;
    EXPECT_EQ(handle_browser_action(state, state.request_generation, c.action),
              BrowserOutcome(browser_outcome::None{}));
    // An ignored action must not move the generation on, or the buttons already drawn would stop
    // working for no reason.
    EXPECT_EQ(state.request_generation, c.state.request_generation);
    EXPECT_FALSE(state.loading);
  }
}

TEST(BrowserState, ALaterPageOfAChangedLedgerAsksForARefreshWhichKeepsTheHistory) {
  ManagerBrowserState state = selected_browser();
  // The first page is full, with goals g0 to g31 at ledger revision 7, and its cursor points
  // behind the last of them.
  act_and_finish(state, a::OpenView{goals_view()},
                 goals_page(32, 7, PageCursor(manager::read_cursor::AfterId{"g31"})));
  ASSERT_TRUE(state.has_next_page);
  const BrowserRequest second =
      loaded_request(handle_browser_action(state, state.request_generation, a::NextPage{}));
  // The second request carries the revision of the first page, so that an answer from a different
  // ledger state can be told apart.
  EXPECT_EQ(second.position.expected_revision, 7u);
  EXPECT_EQ(second.position.cursor, PageCursor(manager::read_cursor::AfterId{"g31"}));
  // Revision 8 answers a request that expected 7. Rows of two ledger states must not be paged
  // together, so the three new rows are refused, the old ones are cleared, and the cursor and
  // expected revision go with them.
  complete_browser_request(state, second, goals_page(3, 8, std::nullopt));
  EXPECT_EQ(state.status, BrowserStatus::StateChanged);
  EXPECT_FALSE(state.cursor);
  EXPECT_FALSE(state.expected_revision);
  EXPECT_TRUE(state.rows.empty());
  const std::size_t history = state.history.size();

  // The refresh starts again at the first page without an expected revision, so revision 8 is now
  // accepted. It is no navigation step, hence the unchanged history size.
  const BrowserRequest first =
      loaded_request(handle_browser_action(state, state.request_generation, a::Refresh{}));
  EXPECT_FALSE(first.position.cursor);
  complete_browser_request(state, first, goals_page(2, 8, std::nullopt));
  EXPECT_FALSE(state.status);
  EXPECT_EQ(state.rows.size(), 2u);
  EXPECT_EQ(state.history.size(), history);
  EXPECT_EQ(state.page_ledger_revision, 8u);
}

TEST(BrowserState, PagesOfAnotherVersionOrNotFromTheSnapshotAreDamaged) {
  // Each pair has exactly one wrong value: view version 2 with a proper snapshot, then version 1
  // without one. Either alone is enough to refuse the page.
  for (auto [version, snapshot] : {std::pair{2u, true}, std::pair{1u, false}}) {
    ManagerBrowserState state = selected_browser();
    load_result::Page page = goals_page(1, 1, std::nullopt);
    page.view_version = version;
    page.snapshot_only = snapshot;
    act_and_finish(state, a::OpenView{goals_view()}, page);
    EXPECT_EQ(state.status, BrowserStatus::RecordsDamaged);
    EXPECT_FALSE(state.page_loaded);
  }
  ManagerBrowserState state = selected_browser();
  // One row more than the 32 that the paging test loads without complaint. This has its own
  // status, as the page is too long rather than damaged.
  act_and_finish(state, a::OpenView{goals_view()}, goals_page(33, 1, std::nullopt));
  EXPECT_EQ(state.status, BrowserStatus::ViewTooLarge);
}

TEST(BrowserState, TheOverviewNamesTheSelectedOrchestrator) {
  ManagerBrowserState state = selected_browser();
  const auto data = manager_json::parse_document(
      R"({"name":"Planner","manager_id":"manager-a1","agent":"Codex","goals":0,"tasks":0,"pending_inbox":0,)"
      R"("messages":0,"unreceived_outbox":0,"received_outbox_pending_processing":0,"linked_projects":0,"runs":0,)"
      R"("native_launch_budget":1,"local_native_launch_attempts":0})");
  ASSERT_TRUE(data);
  complete_browser_request(state, loaded_request(start_browser_load(state)),
                           load_result::Page{std::nullopt, *data, 1, 1, 1, true});
  // The name in the overview data replaces the label "A" of the selected entry. The other entry
  // keeps "B", since the page says nothing about it.
  EXPECT_EQ(state.orchestrators.front(), (OrchestratorEntry{"manager-a1", "Planner"}));
  EXPECT_EQ(state.orchestrators.back(), (OrchestratorEntry{"manager-b2", "B"}));
}

TEST(BrowserState, TheFolderPickerOpensAFolderOrReloadsWhatWasShown) {
  ManagerBrowserState state = selected_browser();
  const auto chosen = handle_browser_action(state, state.request_generation, a::ChooseDirectory{});
  ASSERT_TRUE(std::holds_alternative<browser_outcome::ChooseDirectory>(chosen));
  // Read after the action, so it is the generation under which the picker is open. The picker's
  // answer must bring the same value back. The copies of the state below all branch off from this
  // point.
  const std::uint64_t dialog = state.request_generation;

  // Cancelled: the shown position loads again.
  ManagerBrowserState cancelled = state;
  EXPECT_EQ(loaded_request(apply_chosen_directory(cancelled, dialog, std::nullopt)).query,
            BrowserQuery(browser_query::ReadView{}));

  // A folder that fails to open keeps the previous Orchestrator and shows why.
  ManagerBrowserState failing = state;
  const BrowserRequest open = loaded_request(apply_chosen_directory(failing, dialog, "/elsewhere"));
  EXPECT_EQ(open.query, BrowserQuery(browser_query::OpenDirectory{"/elsewhere"}));
  EXPECT_EQ(failing.directory_status, kDirectoryOpening);
  // Finishing a failed open returns another load, this time for the previous directory, so the
  // panel does not stay empty after a bad pick.
  const BrowserRequest reload = loaded_request(
      complete_browser_request(failing, open, load_result::Failed{BrowserStatus::OrchestratorNotFound}));
  // directory_status is one byte that holds either a marker such as kDirectoryOpening or
  // kDirectoryIdle, or the numeric value of the BrowserStatus that made the open fail.
  EXPECT_EQ(failing.directory_status, static_cast<std::uint8_t>(BrowserStatus::OrchestratorNotFound));
  EXPECT_EQ(reload.directory, kRegistry);
  EXPECT_EQ(failing.selected_orchestrator, "manager-a1");

  // A registry folder replaces the directory and clears the selection.
  ManagerBrowserState opened = state;
  const BrowserRequest request = loaded_request(apply_chosen_directory(opened, dialog, "/other"));
  // The registry has a single entry, and still nothing is selected: only a folder that is itself
  // an Orchestrator's directory selects one.
  complete_browser_request(opened, request, load_result::Registry{"/other", {{"manager-c3", "C"}}});
  EXPECT_EQ(opened.directory, std::filesystem::path("/other"));
  EXPECT_EQ(opened.directory_status, kDirectoryIdle);
  EXPECT_FALSE(opened.selected_orchestrator);
  EXPECT_EQ(opened.orchestrators, (std::vector<OrchestratorEntry>{{"manager-c3", "C"}}));

  // A pick for an older picker is dropped.
  ManagerBrowserState late = state;
  // The new epoch makes the picker's generation old, so its answer does not even reload the
  // position on show.
  begin_browser_epoch(late);
  EXPECT_EQ(apply_chosen_directory(late, dialog, "/x"), BrowserOutcome(browser_outcome::None{}));
}

TEST(BrowserState, OneOrchestratorsOwnDirectoryOpensItsOverview) {
  ManagerBrowserState state = selected_browser();
  const auto dialog = handle_browser_action(state, state.request_generation, a::ChooseDirectory{});
  ASSERT_TRUE(std::holds_alternative<browser_outcome::ChooseDirectory>(dialog));
  const BrowserRequest open =
      loaded_request(apply_chosen_directory(state, state.request_generation, "/work"));
  // Opening such a folder takes two loads: the first finds out what the folder is, and finishing
  // it starts the second, for the overview of the Orchestrator found.
  const BrowserRequest overview = loaded_request(complete_browser_request(
      state, open, load_result::OrchestratorDirectory{"/work", {"manager-w1", "Work"}}));
  EXPECT_EQ(overview.selected_orchestrator, "manager-w1");
  EXPECT_EQ(overview.position.view, BrowserView(v::Overview{}));
  EXPECT_EQ(state.orchestrators, (std::vector<OrchestratorEntry>{{"manager-w1", "Work"}}));
  EXPECT_EQ(state.directory_origin, DirectoryOrigin::Chosen);
}

TEST(BrowserState, AMissingDefaultRegistryIsNoFailureOnlyOnItsFirstListing) {
  ManagerBrowserState state;
  state.active = true;
  // Only sets up the directory to list; the request itself comes from start_browser_load.
  open_default_registry(state, std::filesystem::path("/home/u/.config/velbrin/managers"));
  const BrowserRequest listing = loaded_request(start_browser_load(state));
  EXPECT_TRUE(listing.default_listing);
  complete_browser_request(state, listing, load_result::RegistryMissing{"/home/u/.config/velbrin/managers"});
  EXPECT_EQ(state.listing_state, ListingState::DefaultRegistryMissing);
  EXPECT_FALSE(state.status);

  // With the flag cleared, the refresh lists the same directory as an ordinary listing. The same
  // RegistryMissing answer then counts as ReadFailed instead of a fresh start without
  // Orchestrators.
  state.default_listing_pending = false;
  const BrowserRequest again =
      loaded_request(handle_browser_action(state, state.request_generation, a::Refresh{}));
  EXPECT_FALSE(again.default_listing);
  complete_browser_request(state, again, load_result::RegistryMissing{"/home/u/.config/velbrin/managers"});
  EXPECT_EQ(state.status, BrowserStatus::ReadFailed);

  ManagerBrowserState unresolved;
  unresolved.active = true;
  // Without a path there is nothing to list, so no request is made and the failure shows in the
  // status at once.
  open_default_registry(unresolved, std::nullopt);
  EXPECT_EQ(start_browser_load(unresolved), BrowserOutcome(browser_outcome::None{}));
  EXPECT_EQ(unresolved.status, BrowserStatus::ReadFailed);
}

TEST(BrowserState, AnExhaustedGenerationAcceptsNoFurtherAction) {
  ManagerBrowserState state = selected_browser();
  // One more step would wrap the unsigned counter to 0, and messages of long past epochs could
  // match again. The state therefore stays at the maximum and refuses further work for good.
  state.request_generation = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(handle_browser_action(state, state.request_generation, a::Refresh{}),
            BrowserOutcome(browser_outcome::None{}));
  EXPECT_TRUE(state.generation_exhausted);
  EXPECT_EQ(state.request_generation, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(handle_browser_action(state, state.request_generation, a::Refresh{}),
            BrowserOutcome(browser_outcome::None{}));
  EXPECT_EQ(start_browser_load(state), BrowserOutcome(browser_outcome::None{}));
}

TEST(BrowserState, AnInactiveBrowserDropsAnswersAndStartsNothing) {
  ManagerBrowserState state = selected_browser();
  const BrowserRequest running = loaded_request(start_browser_load(state));
  state.active = false;
  begin_browser_epoch(state);
  EXPECT_EQ(complete_browser_request(state, running, goals_page(1, 1, std::nullopt)),
            BrowserOutcome(browser_outcome::None{}));
  EXPECT_FALSE(state.page_loaded);
  // The answer is dropped, but the slot is emptied all the same; a slot that stayed taken would
  // hold back later loads.
  EXPECT_FALSE(state.in_flight_request);
}

}  // namespace
}  // namespace velbrin::manager_browser
