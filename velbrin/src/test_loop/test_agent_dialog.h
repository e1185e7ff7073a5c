#pragma once

// The "Send to test agent" dialog: opened on a pane with its selected text as the request, it
// offers the other local sessions as test agents and remembers the application under test per
// project. Sending pastes the request into the test agent's session and waits for its report.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "test_loop/state.h"

namespace velbrin::test_loop {

// The sessions that can test for `source`: the other sessions running on this machine.
std::vector<TestAgentChoice> test_agent_choices(const pane_table::PaneTable& panes, dock::PaneId source);

// Selects the target whose session is `requested`, else the first one, else none.
TestAgentDialog new_gui_test_dialog(std::uint64_t source_session, std::string requirement,
                                    std::string app_under_test, std::vector<TestAgentChoice> targets,
                                    std::optional<std::uint64_t> requested);

// The key of the session's hint in testloop_hints.json: "<destination>:<remote folder>" on an SSH
// host, else the local working folder (empty when unknown).
std::string session_project_key(const pane_table::PaneSession& session);

// Takes the pane's selection (and clears it); opens nothing unless the pane holds a session.
void open_test_agent_dialog(runtime::PanesState& panes, TestLoopState& loop, dock::PaneId pane);

// An editor action after the dialog closed is dropped.
void edit_test_request(TestLoopState& loop, runtime::TextEditorAction action);

void close_test_agent_dialog(TestLoopState& loop);

// Keeps the dialog open while no test agent is chosen or the requirement is blank, and with a
// notice when the chosen session has gone. Otherwise saves the hint, pastes the request into the
// test agent and records the run whose report the loop waits for.
void send_test_request(const runtime::PanesState& panes, TestLoopState& loop,
                       runtime::StatusNoticeState& notice, std::int64_t unix_ms,
                       std::chrono::steady_clock::time_point now);

// A pane leaving: runs naming it stop waiting, and the dialog no longer offers it (a dialog
// opened on it closes).
void forget_test_loop_pane(TestLoopState& loop, dock::PaneId pane);

}  // namespace velbrin::test_loop
