/*
 * Runs the records browser as a state machine: user actions and finished loads change
 * ManagerBrowserState and return a BrowserOutcome naming the slow work to start. An action that
 * navigates first begins a new epoch, which raises request_generation, then moves the position and
 * calls start_browser_load. One load is in flight at a time, and a newer request waits in
 * queued_request, replacing one already waiting. Each started load has to be reported to
 * complete_browser_request, which frees the slot and applies the result only if its request is
 * still the current one.
 */
#include "manager_browser/browser_state.h"

#include <algorithm>
#include <limits>

#include "base/overloaded.h"
#include "base/utf8.h"
#include "ui_text/interface_language.h"

namespace velbrin::manager_browser {
namespace {

// The cursor and the expected revision belong to the pages of the old view, so they must not
// survive a change of view.
void reset_position(ManagerBrowserState& state, BrowserView view) {
  state.view = std::move(view);
  state.cursor.reset();
  state.expected_revision.reset();
}

void set_directory(ManagerBrowserState& state, const std::filesystem::path& path) {
  state.directory = path;
  state.directory_label = directory_display_text(path);
}

// Makes `request` the current one and starts it unless a load already runs.
BrowserOutcome queue_request(ManagerBrowserState& state, BrowserRequest request) {
  state.current_request = request;
  // Overwrites a request that is still waiting. With A in flight and B queued, a new C replaces B;
  // when A completes its result is dropped and C starts.
  state.queued_request = std::move(request);
  state.loading = true;
  // loading stays true although no load starts now; complete_browser_request sends the queued one.
  if (state.in_flight_request) return browser_outcome::None{};
  state.in_flight_request = std::move(state.queued_request);
  state.queued_request.reset();
  // Returns a copy, because the slot must keep the request for comparison when the load finishes.
  return browser_outcome::Load{*state.in_flight_request};
}

}  // namespace

std::string_view browser_view_title(const BrowserView& view) {
  return std::visit(Overloaded{
                        [](const browser_view::Overview&) { return std::string_view("Overview"); },
                        [](const browser_view::Goals&) { return std::string_view("Goals"); },
                        [](const browser_view::Goal&) { return std::string_view("Goals"); },
                        [](const browser_view::Tasks&) { return std::string_view("Tasks"); },
                        [](const browser_view::Task&) { return std::string_view("Tasks"); },
                        [](const browser_view::Runs&) { return std::string_view("Runs"); },
                        [](const browser_view::Run&) { return std::string_view("Runs"); },
                        [](const browser_view::Messages& messages) {
                          return std::string_view(
                              messages.filter == MessageFilter::pending_inbox ? "Pending inbox" : "Messages");
                        },
                        [](const browser_view::Message&) { return std::string_view("Messages"); },
                    },
                    view);
}

// A native path need not be valid UTF-8 and the conversion is lossy, so the text is for display
// and cannot stand in for the path.
std::string directory_display_text(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

// Clears the shown page but keeps the position, the history and the listed Orchestrators. The
// title and can_go_back are derived from view and history, so those must be updated before this
// runs.
void reset_browser_content(ManagerBrowserState& state) {
  state.rows.clear();
  state.blocks.clear();
  state.page_loaded = false;
  state.has_next_page = false;
  state.next_cursor.reset();
  state.status.reset();
  state.can_go_back = !state.history.empty();
  state.title = ui_text::fixed_text(browser_view_title(state.view));
}

// Makes earlier requests and drawn actions stale. in_flight_request stays set because that load is
// still running, and queue_request must see it to avoid starting a second one.
void begin_browser_epoch(ManagerBrowserState& state) {
  state.current_request.reset();
  state.queued_request.reset();
  state.dialog_request.reset();
  state.loading = false;
  // The open request was just dropped, so its progress mark goes too. The status of a failed open
  // is left in place.
  if (state.directory_status == kDirectoryOpening) state.directory_status = kDirectoryIdle;
  state.focus_highlight.reset();
  // The counter stops at its maximum instead of wrapping to 0, where an old generation could match
  // again. The flag then keeps handle_browser_action and start_browser_load from doing further
  // work.
  if (state.request_generation == std::numeric_limits<std::uint64_t>::max()) {
    state.generation_exhausted = true;
  } else {
    ++state.request_generation;
  }
}

// Stores the position as it is now, so callers must push before they change view, cursor or
// revision. At the limit the oldest entry is dropped.
void push_browser_history(ManagerBrowserState& state) {
  if (state.history.size() >= kHistoryLimit) state.history.erase(state.history.begin());
  state.history.push_back(BrowserPosition{state.expected_revision, state.cursor, state.view});
}

BrowserRequest build_browser_request(const ManagerBrowserState& state, BrowserQuery query) {
  // True only for a listing of the default registry whose first answer is still pending; it lets
  // the load job report a missing folder without a failure.
  const bool default_listing = state.directory_origin == DirectoryOrigin::DefaultRegistry &&
                               state.default_listing_pending &&
                               std::holds_alternative<browser_query::ListOrchestrators>(query);
  return BrowserRequest{std::move(query),
                        state.directory,
                        state.selected_orchestrator,
                        BrowserPosition{state.expected_revision, state.cursor, state.view},
                        state.request_stamp,
                        state.request_generation,
                        state.directory_origin,
                        default_listing};
}

BrowserOutcome start_browser_load(ManagerBrowserState& state) {
  // Runs before the checks, so the old page disappears even when no load can start.
  reset_browser_content(state);
  if (!state.active || state.generation_exhausted) return browser_outcome::None{};
  if (!state.directory) {
    state.status = BrowserStatus::ReadFailed;
    return browser_outcome::None{};
  }
  // The selection decides the query: with an Orchestrator selected its current view is read,
  // otherwise the folder is listed.
  BrowserQuery query = state.selected_orchestrator ? BrowserQuery(browser_query::ReadView{})
                                                   : BrowserQuery(browser_query::ListOrchestrators{});
  return queue_request(state, build_browser_request(state, std::move(query)));
}

void set_browser_failure(ManagerBrowserState& state, BrowserStatus status) {
  state.rows.clear();
  state.blocks.clear();
  state.page_loaded = false;
  state.next_cursor.reset();
  state.has_next_page = false;
  state.status = status;
  // The view stays but its paging is dropped, so the next load of it starts at the first page with
  // no revision to match.
  if (status == BrowserStatus::StateChanged) {
    state.cursor.reset();
    state.expected_revision.reset();
  }
}

void open_default_registry(ManagerBrowserState& state, const std::optional<std::filesystem::path>& root) {
  if (state.directory) return;
  state.directory_origin = DirectoryOrigin::DefaultRegistry;
  // Set even when root is empty. The directory then stays unset and start_browser_load reports
  // ReadFailed.
  state.default_listing_pending = true;
  if (root) set_directory(state, *root);
}

BrowserOutcome handle_browser_action(ManagerBrowserState& state, std::uint64_t generation,
                                     const BrowserAction& action) {
  // Two clicks on the next page, both drawn with generation 4, advance one page: the first raises
  // the generation to 5 and the second no longer matches.
  if (!state.active || state.generation_exhausted || generation != state.request_generation)
    return browser_outcome::None{};
  // Clears the result of the last folder open for every accepted action, including those that go
  // on to do nothing.
  state.directory_status = kDirectoryIdle;
  return std::visit(
      Overloaded{
          [&](const browser_action::ChooseDirectory&) -> BrowserOutcome {
            // The epoch begins first because it clears dialog_request, and because the request
            // must carry the new generation that apply_chosen_directory compares.
            begin_browser_epoch(state);
            BrowserRequest request = build_browser_request(state, browser_query::ChooseDirectory{});
            state.dialog_request = request;
            return browser_outcome::ChooseDirectory{std::move(request)};
          },
          [&](const browser_action::CreateOrchestrator&) -> BrowserOutcome {
            return browser_outcome::None{};
          },
          [&](const browser_action::AddLinkedProjects&) -> BrowserOutcome { return browser_outcome::None{}; },
          [&](const browser_action::SelectOrchestrator& select) -> BrowserOutcome {
            const bool listed = std::ranges::any_of(state.orchestrators, [&](const OrchestratorEntry& entry) {
              return entry.id == select.manager_id;
            });
            if (!listed) return browser_outcome::None{};
            begin_browser_epoch(state);
            state.selected_orchestrator = select.manager_id;
            reset_position(state, browser_view::Overview{});
            state.history.clear();
            return start_browser_load(state);
          },
          [&](const browser_action::OpenView& open) -> BrowserOutcome {
            if (!state.selected_orchestrator) return browser_outcome::None{};
            begin_browser_epoch(state);
            // Pushed before reset_position; afterwards the history would hold the new view instead
            // of the one being left.
            push_browser_history(state);
            reset_position(state, open.view);
            return start_browser_load(state);
          },
          [&](const browser_action::Back&) -> BrowserOutcome {
            if (state.history.empty()) return browser_outcome::None{};
            begin_browser_epoch(state);
            BrowserPosition previous = std::move(state.history.back());
            state.history.pop_back();
            state.view = std::move(previous.view);
            state.cursor = std::move(previous.cursor);
            // The old revision comes back with the cursor. If the ledger has moved since, a later
            // page ends as StateChanged instead of mixing two revisions.
            state.expected_revision = previous.expected_revision;
            return start_browser_load(state);
          },
          [&](const browser_action::Refresh&) -> BrowserOutcome {
            begin_browser_epoch(state);
            // Refresh keeps the view and the history but returns to the first page, at whatever
            // revision the ledger has now.
            state.cursor.reset();
            state.expected_revision.reset();
            return start_browser_load(state);
          },
          [&](const browser_action::NextPage&) -> BrowserOutcome {
            if (!state.page_loaded || !state.next_cursor) return browser_outcome::None{};
            begin_browser_epoch(state);
            push_browser_history(state);
            state.cursor = state.next_cursor;
            // Ties the next page to the ledger of the shown one: after a page at revision 12, an
            // answer at 13 is refused as StateChanged.
            state.expected_revision = state.page_ledger_revision;
            return start_browser_load(state);
          },
      },
      action);
}

BrowserOutcome open_single_orchestrator(ManagerBrowserState& state, const std::filesystem::path& directory,
                                        const std::string& manager_id) {
  begin_browser_epoch(state);
  set_directory(state, directory);
  state.directory_origin = DirectoryOrigin::Chosen;
  state.default_listing_pending = false;
  state.listing_state = ListingState::Listed;
  state.selected_orchestrator = manager_id;
  reset_position(state, browser_view::Overview{});
  state.history.clear();
  // The id serves as the label until a better name arrives, from the caller or from a loaded page.
  state.orchestrators = {OrchestratorEntry{manager_id, manager_id}};
  return start_browser_load(state);
}

BrowserOutcome apply_browser_load_result(ManagerBrowserState& state, const BrowserLoadResult& result,
                                         const ProjectNames& project_names) {
  return std::visit(
      Overloaded{
          [&](const load_result::Failed& failed) -> BrowserOutcome {
            set_browser_failure(state, failed.status);
            return browser_outcome::None{};
          },
          [&](const load_result::OrchestratorDirectory& found) -> BrowserOutcome {
            BrowserOutcome outcome = open_single_orchestrator(state, found.path, found.entry.id);
            // Set after the call, which had put in an entry labelled with the bare id. The outcome
            // may be a Load, so one finished load can lead straight to the next.
            state.orchestrators = {found.entry};
            return outcome;
          },
          [&](const load_result::Registry& registry) -> BrowserOutcome {
            set_directory(state, registry.path);
            state.default_listing_pending = false;
            state.listing_state = ListingState::Listed;
            state.orchestrators = registry.entries;
            return browser_outcome::None{};
          },
          [&](const load_result::RegistryMissing& missing) -> BrowserOutcome {
            // A missing folder is acceptable only while the default listing is pending; in other
            // cases it is a failed read.
            if (state.directory_origin != DirectoryOrigin::DefaultRegistry ||
                !state.default_listing_pending) {
              set_browser_failure(state, BrowserStatus::ReadFailed);
              return browser_outcome::None{};
            }
            set_directory(state, missing.path);
            // default_listing_pending stays true here, so a later refresh may find the folder
            // still missing without failing.
            state.listing_state = ListingState::DefaultRegistryMissing;
            state.orchestrators.clear();
            return browser_outcome::None{};
          },
          [&](const load_result::Page& page) -> BrowserOutcome {
            if (page.view_version != 1 || !page.snapshot_only) {
              state.status = BrowserStatus::RecordsDamaged;
              return browser_outcome::None{};
            }
            // Only a page reached through a cursor must match. A first page may come at a new
            // revision, which is then adopted below.
            if (state.expected_revision && *state.expected_revision != page.ledger_revision && state.cursor) {
              set_browser_failure(state, BrowserStatus::StateChanged);
              return browser_outcome::None{};
            }
            auto built = build_browser_view_data(state.view, page.data, project_names);
            if (!built) {
              set_browser_failure(state, built.error());
              return browser_outcome::None{};
            }
            state.rows = std::move(built->rows);
            state.blocks = std::move(built->blocks);
            if (built->manager_name && state.selected_orchestrator) {
              for (OrchestratorEntry& entry : state.orchestrators) {
                if (entry.id == *state.selected_orchestrator) entry.label = *built->manager_name;
              }
            }
            state.page_loaded = true;
            state.page_config_revision = page.config_revision;
            state.page_ledger_revision = page.ledger_revision;
            // Remembered with the position, so the history entry and later requests carry the
            // revision this page was read at.
            state.expected_revision = page.ledger_revision;
            state.next_cursor = page.next_cursor;
            state.has_next_page = page.next_cursor.has_value();
            return browser_outcome::None{};
          },
      },
      result);
}

BrowserOutcome apply_directory_open_result(ManagerBrowserState& state, const BrowserLoadResult& result) {
  state.directory_status = kDirectoryIdle;
  if (const auto* failed = std::get_if<load_result::Failed>(&result)) {
    // The status shares one byte with kDirectoryIdle (5) and kDirectoryOpening (6), so
    // BrowserStatus values must stay clear of both.
    state.directory_status = static_cast<std::uint8_t>(failed->status);
    // The directory was not changed by the attempt, so the former content is loaded again while
    // directory_status keeps the failure.
    return start_browser_load(state);
  }
  // The old selection, position and history are cleared before the result is applied, because a
  // Registry result replaces the list but does not touch them.
  begin_browser_epoch(state);
  state.directory_origin = DirectoryOrigin::Chosen;
  state.default_listing_pending = false;
  state.selected_orchestrator.reset();
  reset_position(state, browser_view::Overview{});
  state.history.clear();
  reset_browser_content(state);
  return apply_browser_load_result(state, result);
}

BrowserOutcome complete_browser_request(ManagerBrowserState& state, const BrowserRequest& finished,
                                        const BrowserLoadResult& result, const ProjectNames& project_names) {
  if (!state.in_flight_request || *state.in_flight_request != finished) return browser_outcome::None{};
  // Freed before the result is applied, since applying it can queue another load, which would
  // otherwise wait behind a finished one.
  state.in_flight_request.reset();
  // Any answer but RegistryMissing, a failure included, ends the tolerance for a missing default
  // folder, even when the request is no longer current.
  const bool listed_default = state.directory_origin == DirectoryOrigin::DefaultRegistry &&
                              finished.directory_origin == DirectoryOrigin::DefaultRegistry &&
                              std::holds_alternative<browser_query::ListOrchestrators>(finished.query) &&
                              !std::holds_alternative<load_result::RegistryMissing>(result);
  if (listed_default) {
    state.default_listing_pending = false;
    if (state.queued_request && state.queued_request->default_listing) {
      state.queued_request->default_listing = false;
      // current_request has to change along with the queued copy. If they differed, the finished
      // request would not equal the current one and its result would be dropped.
      state.current_request = state.queued_request;
    }
  }
  // A result for an older epoch, a changed stamp or a replaced request is not applied; it only
  // makes room for the queued one below.
  if (state.active && state.current_request == finished &&
      finished.request_generation == state.request_generation &&
      finished.request_stamp == state.request_stamp) {
    state.current_request.reset();
    state.loading = false;
    if (std::holds_alternative<browser_query::OpenDirectory>(finished.query))
      return apply_directory_open_result(state, result);
    return apply_browser_load_result(state, result, project_names);
  }
  if (state.active && state.queued_request) {
    state.in_flight_request = std::move(state.queued_request);
    state.queued_request.reset();
    return browser_outcome::Load{*state.in_flight_request};
  }
  return browser_outcome::None{};
}

BrowserOutcome apply_chosen_directory(ManagerBrowserState& state, std::uint64_t dialog_generation,
                                      const std::optional<std::filesystem::path>& chosen) {
  // A new epoch clears dialog_request, so an answer from a picker opened before other navigation
  // is ignored.
  if (!state.active || !state.dialog_request ||
      state.dialog_request->request_generation != dialog_generation ||
      dialog_generation != state.request_generation)
    return browser_outcome::None{};
  begin_browser_epoch(state);
  // No folder was chosen, but opening the picker had already cancelled the current load, so the
  // same position is loaded again.
  if (!chosen) return start_browser_load(state);
  BrowserOutcome outcome =
      queue_request(state, build_browser_request(state, browser_query::OpenDirectory{*chosen}));
  // Set after begin_browser_epoch, which turns Opening back to Idle. The directory itself changes
  // only when the open succeeds.
  state.directory_status = kDirectoryOpening;
  return outcome;
}

}  // namespace velbrin::manager_browser
