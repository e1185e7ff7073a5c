// The Orchestrators panel as an element tree built from a window's records browser: what it shows
// in each state and the action each button sends.

#include "app/app_state.h"
#include "app/message_families.h"
#include "orchestrator/panel_view.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>

#include "../support/button_messages.h"
#include "../support/message_printer.h"
#include "element/probe.h"

namespace velbrin::manager_browser {
namespace {

namespace mb = manager_browser;
namespace a = mb::browser_action;
using element::Probe;
using Messages = std::vector<runtime::AppMessage>;
constexpr runtime::WindowId kWindow{3};
// sent() puts this value into the expected messages, so a comparison holds only if the panel
// stamps its buttons with the generation of the browser state.
constexpr std::uint64_t kGeneration = 41;

struct Panel {
  app::App app;
  // push_back on a deque leaves the existing elements where they are, so the root given to an
  // earlier probe keeps its address when show() runs again.
  std::deque<runtime::AppElement> roots;

  Panel() {
    // The subscript creates the window's entry. It must come first, because browser() looks the
    // window up with at(), which throws for an unknown key.
    app.window_states[kWindow].side_panel_view = runtime::SidePanelView::Managers;
    browser().request_generation = kGeneration;
  }
  mb::ManagerBrowserState& browser() { return app.window_states.at(kWindow).manager_browser; }
  void open_registry() {
    browser().directory = "/r";
    browser().directory_label = "/r";
    browser().listing_state = mb::ListingState::Listed;
    // The second entry is labelled with its own id on purpose, to check that an id is not shown
    // twice. Nothing is selected yet.
    browser().orchestrators = {{"manager-a1", "Planner"}, {"manager-b2", "manager-b2"}};
  }
  Probe<runtime::AppMessage> show() {
    // Builds a new tree from the present state on each call. A change to the browser shows only in
    // a probe made afterwards.
    roots.push_back(orchestrator::orchestrators_panel(app, app, kWindow, app.window_states.at(kWindow)));
    return Probe<runtime::AppMessage>(roots.back(), {320, 4000});
  }
};

runtime::AppMessage sent(mb::BrowserAction action) {
  return orchestrator::OrchestratorBrowserEvent{orchestrator::browser_event::Action{std::move(action)},
                                                kWindow, kGeneration};
}

bool shows(const Probe<runtime::AppMessage>& probe, std::string_view text) {
  return !probe.find_text(text).empty();
}

// Presses the first element with this text and returns what it sends. A missing text is recorded
// as a failure, so an empty result without a failure means that the label is there but cannot be
// pressed.
Messages press_label(Probe<runtime::AppMessage>& probe, std::string_view text) {
  const auto found = probe.find_text(text);
  EXPECT_FALSE(found.empty()) << text;
  return found.empty() ? Messages{} : probe.press(found.front());
}

TEST(OrchestratorsPanelView, NothingOpenOffersOnlyTheDirectoryPicker) {
  Panel panel;
  Probe<runtime::AppMessage> probe = panel.show();
  // Compares the messages of all buttons at once, so any further button that sends something would
  // fail here.
  EXPECT_EQ(test_support::button_messages(probe), Messages{sent(a::ChooseDirectory{})});
  EXPECT_TRUE(shows(probe, "Back"));
  // Back is drawn even without history. It sends nothing, and its label takes the disabled colour.
  EXPECT_TRUE(press_label(probe, "Back").empty());
  EXPECT_EQ(test_support::button_label_colour(probe, "Back"),
            panel.app.theme.color(theme::ThemeSlot::text_disabled))
      << "a Back with nowhere to go looks pressable";
  EXPECT_FALSE(shows(probe, "Create Orchestrator"));
  EXPECT_TRUE(shows(probe, "Open an existing Orchestrator directory."));
}

TEST(OrchestratorsPanelView, StateTextsFollowTheirPrecedence) {
  struct Case {
    std::string name;
    std::function<void(Panel&)> set;
    std::string text;
  };
  // The first case sets loading and an error together, and only the loading text is expected to
  // win. The others set one condition each, up to a listed registry without any entries, which has
  // a text of its own.
  const std::vector<Case> cases = {
      {"loading hides an error",
       [](Panel& p) {
         p.open_registry();
         p.browser().loading = true;
         p.browser().status = mb::BrowserStatus::ReadFailed;
       },
       "Loading saved Orchestrator state…"},
      {"error",
       [](Panel& p) {
         p.open_registry();
         p.browser().status = mb::BrowserStatus::OrchestratorNotFound;
       },
       "No Orchestrator was found in that folder. Use Create Orchestrator for a new one."},
      {"default registry missing",
       [](Panel& p) {
         p.browser().directory_label = "/c/managers";
         p.browser().listing_state = mb::ListingState::DefaultRegistryMissing;
       },
       "No Orchestrators yet. Create an Orchestrator to begin."},
      {"none selected", [](Panel& p) { p.open_registry(); },
       "Select an Orchestrator to view its saved state."},
      {"empty registry",
       [](Panel& p) {
         p.open_registry();
         p.browser().orchestrators.clear();
       },
       "No Orchestrators are registered here."},
  };
  for (const Case& c : cases) {
    // A new panel for each case, so nothing set by one case carries over into the next.
    Panel panel;
    c.set(panel);
    Probe<runtime::AppMessage> probe = panel.show();
    EXPECT_TRUE(shows(probe, c.text)) << c.name;
  }
}

TEST(OrchestratorsPanelView, ListedOrchestratorsAreSelectedByTheirRows) {
  Panel panel;
  panel.open_registry();
  Probe<runtime::AppMessage> probe = panel.show();
  EXPECT_TRUE(shows(probe, "Existing Orchestrators"));
  EXPECT_TRUE(shows(probe, "Select an Orchestrator to verify its saved records."));
  // The named entry shows its id too; the one named by its id shows it once.
  EXPECT_EQ(probe.find_text("manager-a1").size(), 1u);
  EXPECT_EQ(probe.find_text("manager-b2").size(), 1u);
  EXPECT_EQ(press_label(probe, "Planner"), Messages{sent(a::SelectOrchestrator{"manager-a1"})});
  // The sections appear only once an Orchestrator is selected; a listed registry alone does not
  // bring them up.
  EXPECT_FALSE(shows(probe, "Pending inbox"));
  EXPECT_EQ(press_label(probe, "Create Orchestrator"), Messages{sent(a::CreateOrchestrator{})});
  // The button is on show but sends nothing, since there is no selected Orchestrator to add
  // projects to.
  EXPECT_TRUE(press_label(probe, "Add linked projects").empty());
}

TEST(OrchestratorsPanelView, ALoadedPageShowsItsRevisionsRowsAndBlocks) {
  Panel panel;
  panel.open_registry();
  // A reference into the panel's own state, so the changes made further down through it are what
  // the second show() draws.
  mb::ManagerBrowserState& browser = panel.browser();
  browser.selected_orchestrator = "manager-a1";
  browser.view = mb::browser_view::Task{"t1", std::nullopt};
  browser.title = "Tasks";
  browser.page_loaded = true;
  // Revision 0 must be printed like any other number and not be taken for a missing one.
  browser.page_config_revision = 0;
  // The largest value has to appear with all its 20 digits; going through a signed type would
  // print -1 instead.
  browser.page_ledger_revision = std::numeric_limits<std::uint64_t>::max();
  browser.rows = {{"Runs", "t1", mb::browser_view::Runs{"t1"}}};
  // The texts do not contain the headings, so "Summary" and "Dependencies" found below come from
  // the kind of each block.
  browser.blocks = {{"t1 · p1", mb::DetailBlockKind::Summary},
                    {"waiting", mb::DetailBlockKind::Dependencies}};
  browser.has_next_page = true;
  browser.can_go_back = true;
  Probe<runtime::AppMessage> probe = panel.show();
  EXPECT_TRUE(
      shows(probe, "Saved snapshot · Configuration revision 0 · Ledger revision 18446744073709551615"));
  // The row is found by its id, which ends in its index, and pressing it opens the view stored in
  // the row.
  EXPECT_EQ(probe.press(*probe.find_id("orchestrator-row-0")),
            Messages{sent(a::OpenView{mb::browser_view::Runs{"t1"}})});
  EXPECT_TRUE(shows(probe, "Summary"));
  EXPECT_TRUE(shows(probe, "Dependencies"));
  EXPECT_TRUE(shows(probe, "waiting"));
  EXPECT_FALSE(shows(probe, "No records in this view."));
  EXPECT_EQ(press_label(probe, "Next page"), Messages{sent(a::NextPage{})});
  EXPECT_EQ(press_label(probe, "Back"), Messages{sent(a::Back{})});
  EXPECT_EQ(test_support::button_label_colour(probe, "Back"),
            panel.app.theme.color(theme::ThemeSlot::text_primary));
  // The section's short label stands for the filter received_outbox_pending_processing, with no
  // task or other restriction in the message.
  EXPECT_EQ(press_label(probe, "Received outbox"),
            Messages{sent(a::OpenView{
                mb::browser_view::Messages{{}, {}, mb::MessageFilter::received_outbox_pending_processing}})});
  EXPECT_EQ(press_label(probe, "Add linked projects"), Messages{sent(a::AddLinkedProjects{})});

  // The page still counts as loaded, but now has neither rows nor blocks, which is when the text
  // for an empty view replaces them.
  browser.rows.clear();
  browser.blocks.clear();
  browser.has_next_page = false;
  Probe<runtime::AppMessage> empty = panel.show();
  EXPECT_TRUE(shows(empty, "No records in this view."));
  EXPECT_FALSE(shows(empty, "Next page"));
}

TEST(OrchestratorsPanelView, OpeningAFolderHidesTheListAndAFailedOpenIsShown) {
  Panel panel;
  panel.open_registry();
  panel.browser().selected_orchestrator = "manager-a1";
  panel.browser().directory_status = mb::kDirectoryOpening;
  Probe<runtime::AppMessage> opening = panel.show();
  EXPECT_FALSE(shows(opening, "Existing Orchestrators"));
  // The sections are hidden as well, although an Orchestrator is still selected, because the
  // selection may be replaced by the folder being opened.
  EXPECT_FALSE(shows(opening, "Goals"));

  // The failure is kept in directory_status and browser.status is left alone, so this text must
  // come from the failed open. The previous list is back beside it.
  panel.browser().directory_status = static_cast<std::uint8_t>(mb::BrowserStatus::OrchestratorNotFound);
  Probe<runtime::AppMessage> failed = panel.show();
  EXPECT_TRUE(shows(failed, "Existing Orchestrators"));
  EXPECT_TRUE(
      shows(failed, "No Orchestrator was found in that folder. Use Create Orchestrator for a new one."));
}

}  // namespace
}  // namespace velbrin::manager_browser
