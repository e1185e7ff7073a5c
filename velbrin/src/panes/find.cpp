/*
 * Applies find events to a pane's view state and decides which keys and requests open or close the
 * bar. The bar counts as open while the view's find state holds a value: open_find_bar sets it and
 * CloseFind resets it. A changed query or switch searches the pane's text again and scrolls to the
 * match, while next and previous only move within the matches already found. Where both locks are
 * needed, the view's is taken before the screen's mutex, and the helpers that lock the screen rely
 * on their caller holding the view's lock.
 */
#include "panes/find.h"

#include <mutex>

#include "pane_state/find_reveal.h"
#include "pane_state/find_search.h"
#include "pane_state/selection_text.h"
#include "panes/find_bar.h"
#include "panes/pane_chords.h"
#include "runtime/dock_actions.h"
#include "runtime/input_claims.h"

namespace velbrin::panes {
namespace {

using namespace runtime::terminal_event;

// The view scrolls so that the current match shows, out from under the find bar. The offset is
// measured against the history as it is now, so the next draw follows only lines pushed later.
void reveal_current(pane_state::PaneViewState& view, vt::LockedScreen& screen,
                    const pane_state::FindBarCover& cover) {
  // The three values are read under one lock so that they describe the same moment. If output
  // arrived between separate reads, the offset would be measured against one history and anchored
  // to another.
  std::uint64_t history = 0;
  std::uint64_t pushed = 0;
  std::uint32_t columns = 0;
  {
    std::lock_guard lock(screen.mutex);
    history = pane_state::active_scrollback_length(screen.screen);
    pushed = screen.screen.scrollback_pushed_total;
    columns = screen.screen.cols;
  }
  // Without an offset the view stays where it is.
  if (const auto offset = pane_state::scroll_offset_for_match(*view.find, history, columns, cover)) {
    pane_state::scroll_view_to(view, *offset, pushed);
  }
}

// Runs the search of an open find state over the pane's text and shows its first match. View
// state, then screen.
void search_again(pane_state::PaneViewState& view, vt::LockedScreen& screen,
                  const pane_state::FindBarCover& cover) {
  std::vector<pane_state::SearchLine> lines;
  {
    // The mutex covers only the building of the lines. The search itself runs after it is
    // released, so a slow query does not hold up others who need the screen.
    std::lock_guard lock(screen.mutex);
    lines = pane_state::build_search_lines(screen.screen);
  }
  pane_state::search_terminal_text(*view.find, lines);
  reveal_current(view, screen, cover);
}

void step(pane_state::PaneViewState& view, vt::LockedScreen& screen, bool forward,
          const pane_state::FindBarCover& cover) {
  // With no matches there is nothing to step to, and the view keeps its scroll position.
  if (view.find->matches.empty()) return;
  pane_state::step_find_match(*view.find, forward);
  reveal_current(view, screen, cover);
}

bool is_find_event(const runtime::TerminalEvent& event) {
  return std::holds_alternative<CloseFind>(event) || std::holds_alternative<SetFindQuery>(event) ||
         std::holds_alternative<FindNext>(event) || std::holds_alternative<FindPrevious>(event) ||
         std::holds_alternative<ToggleFindCase>(event) || std::holds_alternative<ToggleFindRegex>(event);
}

}  // namespace

std::optional<runtime::Task> handle_pane_find(runtime::PanesState& panes, runtime::InputClaimsState& claims,
                                              const runtime::WorkspaceState& workspace, dock::PaneId pane,
                                              const runtime::TerminalEvent& event) {
  // None tells the caller that the event belongs to someone else. An empty task, as returned for a
  // pane that is gone or a bar that is closed, means the event was taken and needs nothing more.
  if (!is_find_event(event)) return std::nullopt;
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) return runtime::Task{};
  pane_state::PaneViewState& view = *session->view;
  vt::LockedScreen& screen = *session->terminal->screen();
  if (std::holds_alternative<CloseFind>(event)) {
    {
      std::lock_guard lock(view.lock);
      view.find.reset();
    }
    // Runs after the view's lock is released, and also when the bar was closed already, so no
    // claim on the pane's input outlives the bar.
    runtime::remove_input_claims_of_kind(claims, workspace, runtime::FocusTargetKind::PaneInput, pane.value);
    return runtime::Task{};
  }
  std::lock_guard lock(view.lock);
  // The events act on an open bar only; a query typed into a closed one is dropped.
  if (!view.find) return runtime::Task{};
  // Worked out once per event, since the search and the step both need it to keep the match out
  // from under the bar.
  const pane_state::FindBarCover cover = find_bar_cover(panes);
  std::visit(
      [&](const auto& kind) {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, SetFindQuery>) {
          view.find->query = kind.text;
          search_again(view, screen, cover);
        } else if constexpr (std::is_same_v<Kind, ToggleFindCase>) {
          // The old matches were found under the other setting, so flipping a switch has to be
          // followed by a new search. The same holds for the regex switch and the query.
          view.find->case_sensitive = !view.find->case_sensitive;
          search_again(view, screen, cover);
        } else if constexpr (std::is_same_v<Kind, ToggleFindRegex>) {
          view.find->regular_expression = !view.find->regular_expression;
          search_again(view, screen, cover);
        } else if constexpr (std::is_same_v<Kind, FindNext> || std::is_same_v<Kind, FindPrevious>) {
          // One branch serves both directions: the event's type gives the flag, true for FindNext
          // and false for FindPrevious.
          step(view, screen, std::is_same_v<Kind, FindNext>, cover);
        }
      },
      event);
  return runtime::Task{};
}

// Opens nothing itself. It hands the overlay request a focus target made of the pane and its
// window, and the find state is set later by open_find_bar.
runtime::Task request_find_bar(const runtime::WorkspaceState& workspace, dock::PaneId pane,
                               const runtime::OverlayRequest& request) {
  const std::optional<runtime::PaneLocation> place = runtime::locate_pane(workspace, pane);
  if (!place) return {};
  return request(
      runtime::FocusTarget{runtime::FocusTargetKind::PaneInput, 0, pane.value, place->window.value});
}

std::optional<FindBarOpening> open_find_bar(runtime::PanesState& panes, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) return std::nullopt;
  bool opened = false;
  {
    std::lock_guard lock(session->view->lock);
    opened = !session->view->find.has_value();
    // Only a closed bar gets a fresh state. Replacing an open one would throw away its query,
    // switches and matches, so asking twice just focuses the input again and reports opened as
    // false.
    if (opened) session->view->find.emplace();
  }
  return FindBarOpening{runtime::action_task(runtime::FocusTextInput{std::string(kFindInputId), ""}), opened};
}

std::optional<dock::PaneId> focused_pane_with_open_find(const runtime::PanesState& panes,
                                                        const runtime::WorkspaceState& workspace) {
  const std::optional<dock::PaneId> focused = runtime::focused_pane_id(workspace);
  const pane_table::PaneSession* session = focused ? panes.panes.find(*focused) : nullptr;
  if (!session) return std::nullopt;
  // Takes the view's lock itself, so it must not be called with that lock already held.
  std::lock_guard lock(session->view->lock);
  return session->view->find ? focused : std::nullopt;
}

std::optional<runtime::TerminalEvent> find_key_event(const runtime::PanesState& panes,
                                                     const runtime::WorkspaceState& workspace,
                                                     const input::KeyPress& key) {
  const std::optional<dock::PaneId> focused = runtime::focused_pane_id(workspace);
  if (!focused) return std::nullopt;
  // OpenFind is not among the events handle_pane_find accepts, so the caller has to route it to
  // the opening path instead.
  if (is_pane_chord(key, PaneChord::find)) return OpenFind{};
  const auto* named = std::get_if<input::NamedKey>(&key.key);
  // Escape is claimed only while the focused pane's bar is open. Otherwise none is returned and
  // the key stays free for other uses, such as the program in the terminal.
  if (named && *named == input::NamedKey::escape && focused_pane_with_open_find(panes, workspace))
    return CloseFind{};
  return std::nullopt;
}

}  // namespace velbrin::panes
