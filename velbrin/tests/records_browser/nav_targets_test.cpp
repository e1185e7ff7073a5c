// The panel's actions in keyboard order for the states the panel passes through.

#include "manager_browser/nav_targets.h"

#include <gtest/gtest.h>

namespace velbrin::manager_browser {
namespace {

namespace v = browser_view;
namespace a = browser_action;
using Targets = std::vector<BrowserAction>;

// Takes the expected targets from browser_sections() itself, one OpenView per section in that
// order, so a section added there needs no change here.
Targets sections() {
  Targets out;
  for (const BrowserSection& section : browser_sections()) out.emplace_back(a::OpenView{section.view});
  return out;
}

// Takes the head by value and appends a copy of the tail, so the shared lists below stay intact.
// Nested calls spell out the keyboard order from first to last.
Targets joined(Targets head, const Targets& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

ManagerBrowserState listed() {
  ManagerBrowserState state;
  state.directory = "/r";
  state.directory_label = "/r";
  state.listing_state = ListingState::Listed;
  state.orchestrators = {{"manager-a1", "A"}, {"manager-b2", "B"}};
  return state;
}

ManagerBrowserState selected_with_rows(std::vector<BrowserRow> rows) {
  ManagerBrowserState state = listed();
  state.selected_orchestrator = "manager-a1";
  state.page_loaded = true;
  state.rows = std::move(rows);
  return state;
}

TEST(BrowserNavTargets, TargetsFollowWhatThePanelOffers) {
  const Targets choose{a::ChooseDirectory{}};
  const Targets buttons{a::Refresh{}, a::ChooseDirectory{}, a::CreateOrchestrator{}};
  const Targets entries{a::SelectOrchestrator{"manager-a1"}, a::SelectOrchestrator{"manager-b2"}};
  // AddLinkedProjects joins the buttons only with an Orchestrator selected, and the cases below
  // show it missing again while a load runs or after one has failed.
  const Targets selected_buttons{a::Refresh{}, a::ChooseDirectory{}, a::CreateOrchestrator{},
                                 a::AddLinkedProjects{}};

  // Everything that could offer a target is set here: history, rows, entries and a next page.
  // While a folder opens, only Back, Refresh and ChooseDirectory remain.
  ManagerBrowserState opening = selected_with_rows({{"t", "", v::Goal{"g"}}});
  opening.can_go_back = true;
  opening.has_next_page = true;
  opening.directory_status = kDirectoryOpening;

  // The row and the next page left over from before give no targets, because page_loaded is false.
  // Entries and sections stay reachable during the load.
  ManagerBrowserState loading = selected_with_rows({{"t", "", v::Goal{"g"}}});
  loading.loading = true;
  loading.page_loaded = false;
  loading.has_next_page = true;

  ManagerBrowserState failed = selected_with_rows({});
  failed.status = BrowserStatus::StateChanged;
  failed.page_loaded = false;

  // Each of these rows opens the same view as one of the sections. A target is listed once, at its
  // first place, so the expected list ends with the sections.
  ManagerBrowserState overview = selected_with_rows({
      {"Goals", "2", v::Goals{}},
      {"Tasks", "5", v::Tasks{}},
      {"Pending inbox", "1", v::Messages{{}, {}, MessageFilter::pending_inbox}},
      {"Messages", "9", v::Messages{{}, {}, MessageFilter::all}},
      {"Unreceived outbox", "0", v::Messages{{}, {}, MessageFilter::unreceived_outbox}},
      {"Awaiting processing", "0", v::Messages{{}, {}, MessageFilter::received_outbox_pending_processing}},
  });

  // Five of the six rows become targets. "Runs again" opens the same view as the first row and is
  // left out, while the two Task rows differ in their revision, 2 against none, and both stay.
  const std::vector<BrowserRow> task_rows = {
      {"Runs", "t1", v::Runs{"t1"}},
      {"Messages", "t1", v::Messages{"t1", std::nullopt, MessageFilter::all}},
      {"Goals", "g1", v::Goal{"g1"}},
      {"Previous revision", "2", v::Task{"t1", 2}},
      {"Current revision", "5", v::Task{"t1", std::nullopt}},
      {"Runs again", "t1", v::Runs{"t1"}},
  };
  ManagerBrowserState task = selected_with_rows(task_rows);
  task.can_go_back = true;
  task.has_next_page = true;
  // Back comes first, then buttons, entries, sections and rows, with NextPage at the end.
  const Targets task_targets = joined(
      joined(joined(Targets{a::Back{}}, selected_buttons), joined(entries, sections())),
      Targets{a::OpenView{v::Runs{"t1"}}, a::OpenView{v::Messages{"t1", std::nullopt, MessageFilter::all}},
              a::OpenView{v::Goal{"g1"}}, a::OpenView{v::Task{"t1", 2}},
              a::OpenView{v::Task{"t1", std::nullopt}}, a::NextPage{}});

  // The selected Orchestrator and its sections remain, but the row gives no target when the
  // default registry is missing, although page_loaded is true.
  ManagerBrowserState missing = selected_with_rows({{"t", "", v::Goal{"g"}}});
  missing.listing_state = ListingState::DefaultRegistryMissing;

  struct Case {
    std::string name;
    ManagerBrowserState state;
    Targets targets;
  };
  const std::vector<Case> cases = {
      {"nothing open", ManagerBrowserState{}, choose},
      {"opening a folder", opening, {a::Back{}, a::Refresh{}, a::ChooseDirectory{}}},
      {"listed", listed(), joined(buttons, entries)},
      {"loading", loading, joined(joined(Targets{a::Refresh{}, a::ChooseDirectory{}}, entries), sections())},
      {"failed", failed, joined(joined(Targets{a::Refresh{}, a::ChooseDirectory{}}, entries), sections())},
      {"overview", overview, joined(joined(selected_buttons, entries), sections())},
      {"task", task, task_targets},
      {"registry missing", missing, joined(joined(selected_buttons, entries), sections())},
  };
  for (const Case& c : cases) EXPECT_EQ(build_browser_nav_targets(c.state), c.targets) << c.name;
}

}  // namespace
}  // namespace velbrin::manager_browser
