/*
 * Builds the panel's list of actions from the state alone, starting afresh on each call. The
 * groups are appended from the general buttons down to the rows of the page, and two early returns
 * cut off those that cannot be used yet. Sections come from one fixed table, whose views also
 * serve to recognise rows that would repeat them.
 */
#include "manager_browser/nav_targets.h"

#include <algorithm>
#include <array>

namespace velbrin::manager_browser {

std::span<const BrowserSection> browser_sections() {
  // Static because the returned span points into this array and must outlive the call.
  static const std::array<BrowserSection, 7> kSections{{
      {"Overview", browser_view::Overview{}},
      {"Goals", browser_view::Goals{}},
      {"Tasks", browser_view::Tasks{}},
      {"Pending inbox", browser_view::Messages{{}, {}, MessageFilter::pending_inbox}},
      {"All messages", browser_view::Messages{{}, {}, MessageFilter::all}},
      {"Queued outbox", browser_view::Messages{{}, {}, MessageFilter::unreceived_outbox}},
      {"Received outbox", browser_view::Messages{{}, {}, MessageFilter::received_outbox_pending_processing}},
  }};
  return kSections;
}

std::vector<BrowserAction> build_browser_nav_targets(const ManagerBrowserState& state) {
  std::vector<BrowserAction> targets;
  if (state.can_go_back) targets.emplace_back(browser_action::Back{});
  if (state.directory_label) targets.emplace_back(browser_action::Refresh{});
  targets.emplace_back(browser_action::ChooseDirectory{});
  // While a folder is being opened, only Back, Refresh and the folder picker can be offered.
  if (state.directory_status == kDirectoryOpening) return targets;
  if (state.directory_label && !state.loading && !state.status) {
    targets.emplace_back(browser_action::CreateOrchestrator{});
    if (state.selected_orchestrator && state.page_loaded)
      targets.emplace_back(browser_action::AddLinkedProjects{});
  }
  for (const OrchestratorEntry& entry : state.orchestrators)
    targets.emplace_back(browser_action::SelectOrchestrator{entry.id});
  if (state.selected_orchestrator) {
    for (const BrowserSection& section : browser_sections())
      targets.emplace_back(browser_action::OpenView{section.view});
  }
  if (state.loading || state.status) return targets;
  const bool rows_offered = state.listing_state != ListingState::DefaultRegistryMissing &&
                            state.directory_label && state.selected_orchestrator &&
                            !state.orchestrators.empty();
  if (rows_offered) {
    for (const BrowserRow& row : state.rows) {
      BrowserAction open = browser_action::OpenView{row.target};
      // Compared with everything offered so far, sections included: the overview's count rows open
      // the same views as sections do, so none of them adds a second entry.
      if (std::ranges::find(targets, open) == targets.end()) targets.push_back(std::move(open));
    }
  }
  if (state.has_next_page) targets.emplace_back(browser_action::NextPage{});
  return targets;
}

}  // namespace velbrin::manager_browser
