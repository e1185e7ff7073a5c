// What the handlers write into a session: the line a Codex user types is followed for commands
// that start a new conversation (which let go of the pane's binding), every write clears the
// session's bell, and a submitted paste ends with Enter after its closing marker.

#include "agent_state/codex_conversation_reset.h"

#include <gtest/gtest.h>

#include "agents/codex/binding.h"
#include "app/app_state.h"
#include "panes/copy_paste.h"
#include "panes/session_input.h"
#include "pty_input/session_writer.h"
#include "session/terminal.h"
#include "vt/shared_screen.h"

namespace velbrin::agents {
namespace {

// The instant is fixed, so a reset's new launch time can be compared exactly. It is far from the 1
// that binding_of puts into launched_at, which makes a launch time left unchanged show up at once.
constexpr std::int64_t kNow = 134'000'000'000'000'000;  // 100 ns units since 1601

// Each entry of writes is a separate call on the same tracker, so a case can split a command, a
// paste or an edit across calls.
struct LineCase {
  const char* name;
  std::vector<std::string> writes;
  bool reset;
  std::string line;  // what is left typed after the writes
};

TEST(TrackCodexLine, ConversationResetsAreSeenOnlyWhenTheirLineIsSubmitted) {
  // The bracketed paste markers. Between them a newline, or the byte that means Ctrl+L elsewhere,
  // is kept as text, so only an Enter after the end marker can submit.
  const std::string start = "\x1b[200~";
  const std::string end = "\x1b[201~";
  // Key records have the form ESC [ key;scan;character;down;state;repeat _ of win32 input mode.
  // The third field is the character as a decimal code and the fourth is 1 for a press and 0 for a
  // release: 47, 110, 101 and 119 with a 1 spell /new. A character of 13 stays in the line as CR
  // and submits nothing, and 55357 is half of a surrogate pair, so it adds nothing. A skipped
  // sequence leaves the text around it joined, as /ne, a cursor key and w give /new.
  const std::vector<LineCase> cases = {
      {"/new and Enter one key at a time", {"/", "n", "e", "w", "\r"}, true, ""},
      {"/new typed, not yet submitted", {"/", "n", "e", "w"}, false, "/new"},
      {"/clear in capitals", {"/CLEAR\r"}, true, ""},
      {"the three-letter prefix /cl", {"/cl\r"}, true, ""},
      {"the prefix /clea", {"/clea\n"}, true, ""},
      {"/clear between spaces", {"  /clear \t\r"}, true, ""},
      {"/c is too short", {"/c\r"}, false, ""},
      {"/clears is another word", {"/clears\r"}, false, ""},
      {"/clear followed by a word", {"/clear all\r"}, false, ""},
      {"/new followed by a word", {"/new chat\r"}, false, ""},
      {"/context clear", {"/context clear\r"}, true, ""},
      {"/context clear followed by a word", {"/context clear now\r"}, false, ""},
      {"an empty line", {"\r"}, false, ""},
      {"a pasted newline does not submit", {start + "/clear\n" + end}, false, "/clear\n"},
      {"Enter after the paste submits it", {start + "/clear\n" + end, "\r"}, true, ""},
      {"Ctrl+L outside a paste", {"\x0c"}, true, ""},
      {"Ctrl+L inside a paste is text", {start + "\x0c" + end}, false, "\x0c"},
      {"Ctrl+U empties the line", {"/ne", "\x15", "w\r"}, false, ""},
      {"Ctrl+C empties the line", {"/new", "\x03"}, false, ""},
      {"Backspace edits the line", {"/newx", "\x7f", "\r"}, true, ""},
      {"Delete as 0x08 edits the line", {"/neww\x08\r"}, true, ""},
      {"raw UTF-8 is not tracked", {"/ne\xc3\xa9w\r"}, true, ""},
      {"a cursor key sequence is skipped", {"/ne\x1b[Dw\r"}, true, ""},
      {"an SS3 key is skipped", {"/ne\x1bOAw\r"}, true, ""},
      {"Alt with a key is skipped", {"/ne\x1bxw\r"}, true, ""},
      {"an unfinished sequence drops the rest", {"/new\x1b[12\r"}, false, "/new"},
      {"a key record appends its character", {"\x1b[65;30;65;1;0;1_"}, false, "A"},
      {"a released key adds nothing", {"\x1b[65;30;65;0;0;1_"}, false, ""},
      {"a record of five fields is skipped to its _", {"\x1b[65;30;65;1;0_B"}, false, "B"},
      {"key records typing /new",
       {"\x1b[0;0;47;1;0;1_\x1b[0;0;110;1;0;1_\x1b[0;0;101;1;0;1_\x1b[0;0;119;1;0;1_\r"},
       true,
       ""},
      {"a record carrying CR is only a character", {"/new\x1b[13;28;13;1;0;1_"}, false, "/new\r"},
      {"a surrogate character is ignored", {"\x1b[0;0;55357;1;0;1_"}, false, ""},
      {"two resets in one write count once", {"/new\r/clear\r"}, true, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    agent_state::CodexLineTracker tracker;
    bool reset = false;
    // The call stands on the left of || so that it runs for each write. With reset on the left, a
    // true value would short-circuit, later writes would not reach the tracker, and the line
    // checked below would be stale.
    for (const std::string& write : c.writes) reset = agent_state::track_codex_line(tracker, write) || reset;
    EXPECT_EQ(reset, c.reset);
    EXPECT_EQ(tracker.line, c.line);
  }
}

// Submitting empties the line, so a second Enter sees an empty line and not /new again. Without
// that, a later Enter could let go of the conversation that has been bound in the meantime.
TEST(TrackCodexLine, OnlyTheWriteWithEnterReportsTheReset) {
  agent_state::CodexLineTracker tracker;
  for (const char* key : {"/", "n", "e", "w"})
    EXPECT_FALSE(agent_state::track_codex_line(tracker, key)) << key;
  EXPECT_TRUE(agent_state::track_codex_line(tracker, "\r"));
  EXPECT_FALSE(agent_state::track_codex_line(tracker, "\r")) << "the line was emptied";
}

// Builds a binding as it stands before a reset. The baseline starts with one id, so the tests can
// tell adding to the set from replacing it.
agent_state::CodexBinding binding_of(std::optional<std::string> bound, std::optional<std::string> candidate,
                                     std::optional<std::string> seen) {
  agent_state::CodexBinding binding;
  binding.launch = {.launched_at = 1, .baseline_ids = {"before-launch"}};
  binding.bound_id = std::move(bound);
  binding.candidate_id = std::move(candidate);
  binding.seen_id = std::move(seen);
  binding.seen_size = 77;
  return binding;
}

TEST(ResetCodexBinding, EveryKnownIdJoinsTheBaselineAndTheBoundOneWaitsAsTheCandidate) {
  struct Case {
    const char* name;
    agent_state::CodexBinding before;
    std::optional<std::string> current_id;
    // No value and an empty string are different results here: an empty bound id is still handed
    // over as the candidate "", although it stays out of the baseline.
    std::optional<std::string> candidate;
    std::set<std::string> baseline;
  };
  // In the first case the bound id takes the candidate's place, and the displaced "older" is
  // expected in neither the candidate nor the baseline. When nothing is bound, "older" stays the
  // candidate and joins the baseline as well.
  const std::vector<Case> cases = {
      {"a bound session becomes the candidate",
       binding_of("bound", "older", std::nullopt),
       std::nullopt,
       "bound",
       {"before-launch", "bound"}},
      {"without a bound one the candidate stays",
       binding_of(std::nullopt, "older", std::nullopt),
       std::nullopt,
       "older",
       {"before-launch", "older"}},
      {"the seen and the pane's own ids join the baseline",
       binding_of(std::nullopt, std::nullopt, "seen"),
       "launched-with",
       std::nullopt,
       {"before-launch", "launched-with", "seen"}},
      {"an empty bound id is not kept in the baseline",
       binding_of("", std::nullopt, std::nullopt),
       std::nullopt,
       "",
       {"before-launch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset changes the binding in place, and the cases are const, so it works on a copy.
    agent_state::CodexBinding binding = c.before;
    agent_state::reset_codex_binding(binding, c.current_id, kNow);
    EXPECT_EQ(binding.candidate_id, c.candidate);
    EXPECT_EQ(binding.launch.baseline_ids, c.baseline);
    EXPECT_EQ(binding.bound_id, std::nullopt);
    EXPECT_EQ(binding.seen_id, std::nullopt);
    EXPECT_EQ(binding.launch.launched_at, kNow) << "new conversations are looked for from now";
    EXPECT_TRUE(binding.pending);
    EXPECT_TRUE(binding.prefer_bound);
  }
}

// One pane of the given kind whose input the test reads.
struct Session {
  app::App app;
  // Shared with the writer's callback. Members are destroyed in reverse order, so this pointer
  // goes before app, and the callback's own copy keeps the string alive for as long as the writer
  // exists.
  std::shared_ptr<std::string> received = std::make_shared<std::string>();
  // The terminal is built on this same screen, so a mode set through this pointer is what a paste
  // into the pane finds.
  std::shared_ptr<vt::LockedScreen> screen = vt::make_locked_screen(80, 24);
  dock::PaneId pane;

  // The pane is inserted in the body, when screen and received are already initialized. The init
  // capture copies the pointer and not this, so the callback does not depend on the Session's
  // address.
  explicit Session(pane_table::SessionKind kind) {
    pane =
        app.panes.insert({.kind = kind,
                          .terminal = session::new_terminal(screen),
                          .writer = std::make_shared<session::SessionWriter>(
                              [received = received](std::string_view bytes) { received->append(bytes); })});
  }
  // Looks the pane up on each call. The dereference relies on the pane still being in the table,
  // which holds because the constructor inserts it and no test removes it.
  pane_table::PaneSession& session() { return *app.panes.find(pane); }
};

// Follows a reset through the whole input path: keys go in through write_to_session, and the
// effects are read from the writer, the watch table and the pane's status.
TEST(ObserveCodexTypedInput, AResetTypedIntoACodexPaneLetsGoOfItsConversation) {
  Session codex(pane_table::SessionKind::Codex);
  codex.session().launch_session_id = "launched-with";
  codex.app.codex_watch_table[codex.pane] = binding_of("bound", std::nullopt, std::nullopt);
  // The status needs a reference beforehand, or its absence after the reset would prove nothing.
  codex.app.pane_status[codex.pane].session_ref = agent_state::SessionRef{"bound", 900, std::nullopt, true};
  for (const char* key : {"/", "n", "e", "w"})
    (void)panes::write_to_session(codex.app, codex.app, codex.app, codex.pane, key);
  EXPECT_EQ(codex.app.codex_watch_table.at(codex.pane).bound_id, "bound") << "not submitted yet";
  (void)panes::write_to_session(codex.app, codex.app, codex.app, codex.pane, "\r");
  // Tracking only observes the input: the command reaches the session byte for byte, including the
  // Enter that triggered the reset.
  EXPECT_EQ(*codex.received, "/new\r");
  const agent_state::CodexBinding& binding = codex.app.codex_watch_table.at(codex.pane);
  EXPECT_EQ(binding.bound_id, std::nullopt);
  EXPECT_EQ(binding.candidate_id, "bound");
  // The id the pane was launched with comes from the pane's session and not from the binding, so
  // this shows that write_to_session hands it to the reset.
  EXPECT_TRUE(binding.launch.baseline_ids.contains("launched-with"));
  EXPECT_FALSE(codex.app.pane_status.at(codex.pane).session_ref) << "the old rollout is no longer the pane's";
  pane_table::PaneSession& session = codex.session();
  // The old id is still held as the candidate at this point, yet it is not reported as the pane's
  // rollout either.
  EXPECT_EQ(codex_rollout_id(codex.app, codex.pane, session), "")
      << "the polls look for the new conversation, not the one the pane was launched with";
}

TEST(ObserveCodexTypedInput, OtherSessionsKeepNoTracker) {
  for (const auto kind : {pane_table::SessionKind::ClaudeCode, pane_table::SessionKind::OpenCode,
                          pane_table::SessionKind::Shell}) {
    Session other(kind);
    (void)panes::write_to_session(other.app, other.app, other.app, other.pane, "/new\r");
    EXPECT_TRUE(other.app.codex_line_trackers.empty()) << static_cast<int>(kind);
  }
  // The counterpart for Codex: the first write creates the tracker, and text without Enter stays
  // in it.
  Session codex(pane_table::SessionKind::Codex);
  (void)panes::write_to_session(codex.app, codex.app, codex.app, codex.pane, "ls");
  EXPECT_EQ(codex.app.codex_line_trackers.at(codex.pane).line, "ls");
}

TEST(WriteToSession, AWriteClearsTheBellEvenWhenItFails) {
  Session shell(pane_table::SessionKind::Shell);
  // The bell is raised first, since a flag that was already false would pass without any clearing.
  shell.session().bell->store(true);
  (void)panes::write_to_session(shell.app, shell.app, shell.app, shell.pane, "y");
  EXPECT_FALSE(shell.session().bell->load());

  // A writer whose descriptor is not open: the write fails.
  shell.session().writer = std::make_shared<session::SessionWriter>(os::PtyWriter(os::UniqueFd(-1)));
  // Raised again because the first write cleared it.
  shell.session().bell->store(true);
  (void)panes::write_to_session(shell.app, shell.app, shell.app, shell.pane, "y");
  EXPECT_FALSE(shell.session().bell->load());
}

// received is everything the writer gets for one paste, markers and Enter included, so an extra
// byte fails the case too.
struct PasteCase {
  const char* name;
  pane_table::SessionKind kind;
  bool bracketed;
  bool win32_input;
  std::string text;
  std::string received;
};

TEST(PasteTextToSession, ThePasteIsSubmittedWithEnterAfterItsClosingMarker) {
  using pane_table::SessionKind;
  // Tabs depend on the kind of session: a Codex pane gets four spaces, a shell the tab itself. In
  // win32 input mode the character a (97) becomes a press record and a release record, while the
  // final Enter is still a plain CR. Empty text sends nothing at all, neither markers nor Enter,
  // even with bracketed paste on.
  const std::vector<PasteCase> cases = {
      {"plain", SessionKind::ClaudeCode, false, false, "run tests", "run tests\r"},
      {"bracketed", SessionKind::ClaudeCode, true, false, "run tests", "\x1b[200~run tests\x1b[201~\r"},
      {"CR LF line ends", SessionKind::Shell, false, false, "a\r\nb", "a\nb\r"},
      {"a tab into an agent", SessionKind::Codex, false, false, "a\tb", "a    b\r"},
      {"a tab into a shell", SessionKind::Shell, false, false, "a\tb", "a\tb\r"},
      {"win32 input mode", SessionKind::ClaudeCode, false, true, "a",
       "\x1b[0;0;97;1;0;1_\x1b[0;0;97;0;0;1_\r"},
      {"nothing to paste", SessionKind::ClaudeCode, true, false, "", ""},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session target(c.kind);
    {
      // The modes belong to a screen shared with the terminal, so they are set under its mutex.
      // The inner scope ends the lock before the paste, which depends on these modes.
      std::lock_guard lock(target.screen->mutex);
      target.screen->screen.bracketed_paste = c.bracketed;
      target.screen->screen.win32_input_mode = c.win32_input;
    }
    target.session().bell->store(true);
    panes::paste_text_to_session(target.app.panes, target.pane, c.text);
    EXPECT_EQ(*target.received, c.received);
    // The expected bell equals text.empty(): with nothing written it stays raised, otherwise it is
    // cleared.
    EXPECT_EQ(target.session().bell->load(), c.text.empty()) << "a written paste clears the bell";
  }
}

// The session receives the same bytes as when /new is typed, but the paste function is given only
// the pane table and not the app that holds the watch table, so the binding stays as it was.
TEST(PasteTextToSession, APastedResetCommandDoesNotRebindACodexPane) {
  Session codex(pane_table::SessionKind::Codex);
  codex.app.codex_watch_table[codex.pane] = binding_of("bound", std::nullopt, std::nullopt);
  panes::paste_text_to_session(codex.app.panes, codex.pane, "/new");
  EXPECT_EQ(*codex.received, "/new\r");
  EXPECT_EQ(codex.app.codex_watch_table.at(codex.pane).bound_id, "bound");
}

}  // namespace
}  // namespace velbrin::agents
