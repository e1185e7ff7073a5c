/*
 * Carries a test request from a pane's selected text to a paste in another session. Opening fills
 * the dialog and its editor together in TestLoopState, edits flow from the editor into the
 * dialog's requirement, and sending reads the dialog alone. A sent request updates the project's
 * hint and the remembered agent, and adds a pending run for the report poll to follow. When a pane
 * leaves, its number is cleared from the runs, the remembered agent and the dialog.
 */
#include "test_loop/test_agent_dialog.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "base/unicode_text.h"
#include "pane_table/pane_table.h"
#include "panes/copy_paste.h"
#include "panes/pane_queries.h"
#include "panes/session_lists.h"
#include "project_view/display_text.h"
#include "runtime/status_notice.h"
#include "stores/testloop_hints.h"
#include "test_loop/test_texts.h"

namespace velbrin::test_loop {

std::vector<TestAgentChoice> test_agent_choices(const pane_table::PaneTable& panes, dock::PaneId source) {
  std::vector<TestAgentChoice> choices;
  for (panes::PaneLabel& label : panes::other_local_pane_labels(panes, source))
    choices.push_back({std::move(label.label), label.pane.value});
  return choices;
}

TestAgentDialog new_gui_test_dialog(std::uint64_t source_session, std::string requirement,
                                    std::string app_under_test, std::vector<TestAgentChoice> targets,
                                    std::optional<std::uint64_t> requested) {
  // A copy rather than an index, so it does not depend on the list that is moved into the dialog
  // below. With targets 3, 5 and 7, a request for 5 selects 5, while a request for 9, or none,
  // selects 3.
  std::optional<TestAgentChoice> selected;
  const auto match = std::ranges::find_if(
      targets, [&](const TestAgentChoice& choice) { return choice.session_index == requested; });
  if (requested && match != targets.end()) {
    selected = *match;
  } else if (!targets.empty()) {
    selected = targets.front();
  }
  return {std::move(requirement), std::move(app_under_test), std::move(targets), std::move(selected),
          source_session};
}

// An SSH key such as "dev:/srv/app" keeps its colon even if both parts are empty, so an empty key
// can come from the local branch alone.
std::string session_project_key(const pane_table::PaneSession& session) {
  if (session.launch_target)
    if (const auto* ssh = std::get_if<pane_table::launch_target::Ssh>(&*session.launch_target))
      return ssh->destination + ":" + ssh->folder;
  return session.cwd.value_or("");
}

void open_test_agent_dialog(runtime::PanesState& panes, TestLoopState& loop, dock::PaneId pane) {
  // The text is taken before the selection is cleared. Both happen even when the pane turns out to
  // hold no session.
  std::string selected = panes::pane_selection_text(panes, pane).value_or("");
  panes::clear_pane_selection(panes, pane);
  std::vector<TestAgentChoice> choices = test_agent_choices(panes.panes, pane);
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) return;
  const std::string key = session_project_key(*session);
  std::string hint = key.empty() ? "" : stores::testloop_hint_for(loop.testloop_hint_store, key).value_or("");
  // The editor copies the text before the next statement moves it into the dialog, so the two must
  // stay in this order.
  loop.test_request_editor = runtime::EditorContent{selected, selected.size(), selected.size()};
  loop.test_agent_dialog = new_gui_test_dialog(pane.value, std::move(selected), std::move(hint),
                                               std::move(choices), loop.last_test_agent);
}

void edit_test_request(TestLoopState& loop, runtime::TextEditorAction action) {
  if (!loop.test_request_editor) return;
  runtime::apply_text_editor_action(*loop.test_request_editor, std::move(action));
  // Sending and the Send button look at the requirement, not at the editor, so each edit has to be
  // mirrored here.
  if (loop.test_agent_dialog) loop.test_agent_dialog->requirement = loop.test_request_editor->text;
}

void close_test_agent_dialog(TestLoopState& loop) {
  loop.test_agent_dialog.reset();
  loop.test_request_editor.reset();
}

void send_test_request(const runtime::PanesState& panes, TestLoopState& loop,
                       runtime::StatusNoticeState& notice, std::int64_t unix_ms,
                       std::chrono::steady_clock::time_point now) {
  if (!loop.test_agent_dialog) return;
  const TestAgentDialog& dialog = *loop.test_agent_dialog;
  if (!dialog.selected || trim_unicode_white_space(dialog.requirement).empty()) return;
  // Copied out because `dialog` refers into the optional that is reset further down.
  const std::uint64_t agent_index = dialog.selected->session_index;
  // The session may have ended since the dialog listed it.
  const pane_table::PaneSession* agent = panes.panes.find(dock::PaneId{agent_index});
  // The report is looked for in the agent's folder, so a session without one cannot test.
  if (!agent || agent->exited->load() || !agent->cwd || agent->cwd->empty()) {
    show_status_notice(notice, "test agent session not available");
    return;
  }
  // Moved out first, since closing destroys the dialog held in the loop.
  const TestAgentDialog taken = std::move(*loop.test_agent_dialog);
  close_test_agent_dialog(loop);

  // Without a source session both texts stay empty: no hint is saved and the request names no
  // project, but it is still sent.
  const pane_table::PaneSession* source = panes.panes.find(dock::PaneId{taken.source_session});
  const std::string folder = source ? pane_table::working_directory(*source).value_or("") : "";
  const std::string key = source ? session_project_key(*source) : "";
  if (!key.empty()) stores::save_testloop_hint(loop.testloop_hint_store, key, taken.app_under_test);
  loop.last_test_agent = agent_index;

  // With unix_ms 1700000000000 and the counter at 4 the id is "tl-1700000000000-4"; the counter
  // keeps two requests in one millisecond apart. The request text and the polled path must share
  // this id, or the report would be awaited in the wrong place.
  const std::string id = fmt::format("tl-{}-{}", unix_ms, loop.test_request_counter++);
  panes::paste_text_to_session(
      panes.panes, dock::PaneId{agent_index},
      gui_test_request_text({id, taken.requirement, taken.app_under_test,
                             std::string(project_view::path_last_component(folder))}));
  // With no seen_length yet, the first poll can record a length but cannot take the report as
  // complete.
  loop.pending_test_agents.push_back(
      {.target_session = taken.source_session,
       .test_agent = agent_index,
       .report_path = std::filesystem::path(*agent->cwd) / gui_test_report_path(id),
       .title = taken.requirement,
       .started = now,
       .seen_length = std::nullopt});
  show_status_notice(notice, "sent to test agent");
}

void forget_test_loop_pane(TestLoopState& loop, dock::PaneId pane) {
  std::erase_if(loop.pending_test_agents, [&](const PendingTestAgent& run) {
    return run.target_session == pane.value || run.test_agent == pane.value;
  });
  if (loop.last_test_agent == pane.value) loop.last_test_agent.reset();
  if (!loop.test_agent_dialog) return;
  TestAgentDialog& dialog = *loop.test_agent_dialog;
  // Closing destroys what `dialog` refers to, hence the return before the target list is touched.
  if (dialog.source_session == pane.value) {
    close_test_agent_dialog(loop);
    return;
  }
  std::erase_if(dialog.targets,
                [&](const TestAgentChoice& choice) { return choice.session_index == pane.value; });
  // No other target takes its place, so Send stays disabled until the user picks one.
  if (dialog.selected && dialog.selected->session_index == pane.value) dialog.selected.reset();
}

}  // namespace velbrin::test_loop
