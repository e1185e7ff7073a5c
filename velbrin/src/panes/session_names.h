#pragma once

// How a tab, an agent card and the window title tell a session from the others. A session is
// named by its place (the tab's place name); when other live panes share that place, the later
// ones are numbered in the order they started ("demo 2"), a number each keeps when another closes;
// and, where the sessions of that place
// differ in it, the name also says what the session is: its task line, else its agent, else its
// session title ("demo 2 · fix the parser").

#include <cstddef>
#include <optional>
#include <string>

#include "agent_state/state.h"
#include "runtime/panes_state.h"

namespace velbrin::panes {

struct SessionName {
  std::string place;
  std::size_t number = 1;  // 1 for the first (or only) pane of the place
  std::string detail;      // empty unless it tells this session from others of the place
  friend bool operator==(const SessionName&, const SessionName&) = default;
};

SessionName session_name(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                         dock::PaneId pane);

// Gives a newly registered pane the lowest number no other live pane of its place shows, which it
// keeps while its place stays the same.
void number_new_pane(runtime::PanesState& panes, dock::PaneId pane);

// A pane whose session was started again in it keeps the number its ended session took, while its
// place stays the same; at another place it is numbered as a new pane.
void keep_restarted_pane_number(runtime::PanesState& panes, dock::PaneId pane,
                                std::optional<pane_table::PlaceNumber> ended);

// What follows the place: the number and the detail in one line cut to `detail_limit`
// (" 2 · fix the parser"); nothing for a session alone in its place.
std::string session_name_tail(const SessionName& name, std::size_t detail_limit);
// The place cut to `place_limit` characters, then the tail: what a tab shows.
std::string session_name_text(const SessionName& name, std::size_t place_limit, std::size_t detail_limit);

// " 2", or nothing for the first pane of its place.
std::string session_number_suffix(const SessionName& name);

}  // namespace velbrin::panes
