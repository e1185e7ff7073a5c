/*
 * Builds a session's name from its place, a number and, where needed, a detail, by comparing the
 * pane with the other live panes whose tab_place_name is the same. number_new_pane and
 * keep_restarted_pane_number store a number in the session, and session_name reads it back through
 * place_number. The names are worked out afresh at each call, so a detail can come and go as
 * neighbours change. The last three functions only format a finished SessionName.
 */
#include "panes/session_names.h"

#include <fmt/format.h>

#include <set>

#include "agent_state/agent_names.h"
#include "panes/session_input.h"
#include "panes/tab_entries.h"
#include "project_view/display_text.h"
#include "ui_text/labels.h"

namespace velbrin::panes {
namespace {

// What the session is: the task line the user gave it, else its agent, else its session title.
std::string what_it_is(const agent_state::AgentsState& agents, dock::PaneId pane,
                       const pane_table::PaneSession& session) {
  // An empty task line counts as none, so the agent's name or the label is used instead of a blank
  // detail.
  if (std::optional<std::string> task = session_task_title(agents, pane); task && !task->empty())
    return *task;
  if (session.agent) return std::string(agent_state::agent_display_name(*session.agent));
  return session.label;
}

// Equal start times are settled by the pane id, so two different panes never tie and their ranks
// stay distinct.
bool started_before(const pane_table::PaneSession& a, dock::PaneId a_pane, const pane_table::PaneSession& b,
                    dock::PaneId b_pane) {
  if (a.created_at != b.created_at) return a.created_at < b.created_at;
  return a_pane.value < b_pane.value;
}

// The number the pane took at its place; without one (its place changed since), its rank in the
// order the live panes of the place started.
std::size_t place_number(const runtime::PanesState& panes, dock::PaneId pane,
                         const pane_table::PaneSession& own, const std::string& place) {
  // The stored number counts only for the place it was taken at; after a move it is passed over,
  // not erased.
  if (own.place_number && own.place_number->place == place) return own.place_number->number;
  std::size_t number = 1;
  for (const dock::PaneId other : panes.panes.live_panes()) {
    if (other == pane || tab_place_name(panes, other) != place) continue;
    // The rank is one more than the count of panes here that started earlier: with two earlier
    // ones, the number is 3.
    if (started_before(*panes.panes.find(other), other, own, pane)) ++number;
  }
  return number;
}

}  // namespace

SessionName session_name(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                         dock::PaneId pane) {
  // A pane that is not in the table gets just its place, with number 1 and no detail.
  SessionName name{tab_place_name(panes, pane)};
  const pane_table::PaneSession* own = panes.panes.find(pane);
  if (!own) return name;
  name.number = place_number(panes, pane, *own, name.place);
  const std::string mine = what_it_is(agents, pane, *own);
  std::set<std::string> kinds{mine};
  for (const dock::PaneId other : panes.panes.live_panes()) {
    if (other == pane || tab_place_name(panes, other) != name.place) continue;
    kinds.insert(what_it_is(agents, other, *panes.panes.find(other)));
  }
  // The set holds distinct descriptions, this pane's own included. Two sessions both described as
  // "shell" leave one entry and no detail; if one gains the task "fix the parser", there are two
  // entries and both sessions show their detail.
  if (kinds.size() > 1) name.detail = mine;
  return name;
}

void number_new_pane(runtime::PanesState& panes, dock::PaneId pane) {
  pane_table::PaneSession* own = panes.panes.find(pane);
  if (!own) return;
  std::string place = tab_place_name(panes, pane);
  std::set<std::size_t> taken;
  for (const dock::PaneId other : panes.panes.live_panes()) {
    if (other != pane && tab_place_name(panes, other) == place)
      taken.insert(place_number(panes, other, *panes.panes.find(other), place));
  }
  // Takes the first gap: with 1 and 3 taken, the new pane gets 2. The pane's own earlier number is
  // not among those taken.
  std::size_t number = 1;
  while (taken.contains(number)) ++number;
  own->place_number = pane_table::PlaceNumber{std::move(place), number};
}

void keep_restarted_pane_number(runtime::PanesState& panes, dock::PaneId pane,
                                std::optional<pane_table::PlaceNumber> ended) {
  pane_table::PaneSession* own = panes.panes.find(pane);
  if (!own) return;
  // The new session must already be in the table under this pane, since its current place is what
  // the ended number is checked against. A match is kept without looking at the other panes.
  if (ended && ended->place == tab_place_name(panes, pane)) {
    own->place_number = std::move(ended);
    return;
  }
  number_new_pane(panes, pane);
}

std::string session_number_suffix(const SessionName& name) {
  return name.number > 1 ? fmt::format(" {}", name.number) : std::string();
}

// The limit applies to the detail alone; the number is added whole, so a narrow tab still tells
// "demo 2" from "demo 3".
std::string session_name_tail(const SessionName& name, std::size_t detail_limit) {
  std::string tail = session_number_suffix(name);
  if (!name.detail.empty()) tail += " · " + project_view::collapsed_preview(name.detail, detail_limit);
  return tail;
}

std::string session_name_text(const SessionName& name, std::size_t place_limit, std::size_t detail_limit) {
  return ui_text::truncate_with_ellipsis(name.place, place_limit) + session_name_tail(name, detail_limit);
}

}  // namespace velbrin::panes
