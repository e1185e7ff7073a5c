/*
 * Runs real child processes on a pseudo-terminal and checks what arrives on the screen, in the
 * flags and at the redraw signal. A test spawns a session, hands its handle, writer and screen to
 * the session reader, and then polls, because reading and parsing happen on other threads. The
 * exited flag is the main point of order: once it is set, the child's output and any exit notice
 * are already on the screen. Other tests feed a terminal directly, without a child, to check
 * relaying and redraw decisions, or call the helpers that choose a shell, a start folder or a
 * timestamp.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "session/session_reader.h"
#include "session/session_spawn.h"
#include "session/ssh_exit_notice.h"
#include "session/terminal.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"
#include "vt/input_encoders.h"
#include "vt/screen_text.h"
#include "vt/shared_screen.h"

namespace velbrin::session {
namespace {

using namespace std::chrono_literals;

// A running session as the application holds it: the spawn, its terminal and reader flags.
struct RunningSession {
  // Holds the process handle, the input writer and the screen that the terminal below is built
  // around.
  TerminalSpawn spawn;
  std::shared_ptr<Terminal> terminal;
  // Shared with the reader, which sets it from its own threads while the test polls it.
  std::shared_ptr<std::atomic<bool>> exited = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> bell = std::make_shared<std::atomic<bool>>(false);
};

// Spawns the command, builds a terminal on the spawn's screen and starts the reader on both. The
// reader gets copies of the shared pointers, so the flags the test polls are the ones the reader
// sets. No scanner is attached; a test that needs one wires the reader by hand.
RunningSession start(const PtyCommand& command, redraw::RedrawSignal& signal,
                     std::optional<std::string> exit_notice = std::nullopt, std::uint16_t columns = 80,
                     std::uint16_t rows = 24, OutputCopy output_copy = nullptr) {
  auto spawn = spawn_terminal_session(command, "test", columns, rows);
  EXPECT_TRUE(spawn) << spawn.error();
  RunningSession session{.spawn = std::move(*spawn), .terminal = nullptr};
  session.terminal = new_terminal(session.spawn.screen);
  auto started = start_session_reader(*session.spawn.handle, {.terminal = session.terminal,
                                                              .scanner = nullptr,
                                                              .writer = session.spawn.writer,
                                                              .exited = session.exited,
                                                              .bell = session.bell,
                                                              .exit_notice = std::move(exit_notice),
                                                              .signal = &signal,
                                                              .output_copy = std::move(output_copy)});
  EXPECT_TRUE(started) << started.error();
  return session;
}

// Reader threads and exit watches may still be finishing when a test returns, so the signal
// they report to lives as long as the process. Each call gives a new one: a late wake-up from an
// earlier test's session must not reach a later test's stream.
redraw::RedrawSignal& long_lived_signal() {
  // Never deleted, so threads still running as the process ends have a signal to report to. The
  // unique_ptr keeps each signal at its address when the vector grows and moves its elements.
  static auto* signals = new std::vector<std::unique_ptr<redraw::RedrawSignal>>;
  return *signals->emplace_back(std::make_unique<redraw::RedrawSignal>());
}

PtyCommand shell(std::string script) { return {.program = "/bin/sh", .args = {"-c", std::move(script)}}; }

bool screen_shows(const Terminal& terminal, std::string_view text) {
  // The parsing thread writes to this screen while tests poll it, so the text is searched under
  // the screen's mutex.
  std::lock_guard lock(terminal.screen()->mutex);
  return vt::screen_contains_text(terminal.screen()->screen, text);
}

using velbrin::testing_support::eventually;

TEST(TerminalSession, OutputReachesTheScreenAndTheExitIsReported) {
  redraw::RedrawSignal& signal = long_lived_signal();
  auto stream = signal.subscribe();
  RunningSession session = start(shell("printf 'hello from the child'; exit 3"), signal);
  EXPECT_EQ(session.spawn.label, "test");
  EXPECT_EQ(session.spawn.program, "/bin/sh");
  ASSERT_TRUE(session.spawn.cwd.has_value()) << "the user's start folder";
  EXPECT_TRUE(eventually([&] { return session.exited->load(); }));
  // Checked once, without polling: the exited flag is set after the output has been parsed.
  EXPECT_TRUE(screen_shows(*session.terminal, "hello from the child"));
  EXPECT_EQ(session.spawn.handle->wait().exit_code, 3);
  // Wake-ups are merged until 100 ms pass without one, since content and state may arrive apart.
  // The empty optional tells "no wake-up at all" from a wake-up without the state bit.
  std::optional<redraw::RedrawReasons> reasons;
  while (auto next = stream.next_for(100ms)) reasons = reasons.value_or(0) | *next;
  ASSERT_TRUE(reasons.has_value());
  EXPECT_NE(*reasons & redraw::REDRAW_STATE, 0) << "the exit redraws the pane's state";
}

TEST(TerminalSession, ExitNoticeIsShownWhenTheOutputEnds) {
  redraw::RedrawSignal& signal = long_lived_signal();
  // The blank user is left out and the escape byte is stripped, which leaves "build[2J-host". Had
  // the byte survived, the sequence would clear the screen instead of being shown.
  const auto notice = ssh_connection_closed_message("build\x1b[2J-host", "  ");
  RunningSession session = start(shell("exit 0"), signal, notice);
  ASSERT_TRUE(eventually([&] { return session.exited->load(); }));
  EXPECT_TRUE(screen_shows(*session.terminal, "SSH connection to build[2J-host closed."))
      << "control characters of the catalog values are not interpreted";
}

TEST(TerminalSession, TypedInputAndBracketedPasteReachTheChild) {
  redraw::RedrawSignal& signal = long_lived_signal();
  // Echo is switched off before "ready" is printed, so whatever shows up after that was written by
  // cat and not by the terminal's own echo.
  RunningSession session = start(shell("stty -echo; echo ready; exec cat"), signal);
  ASSERT_TRUE(eventually([&] { return screen_shows(*session.terminal, "ready"); }));
  // A carriage return is what the Enter key sends. The line discipline turns it into a line feed,
  // which completes the line and lets cat read it.
  session.spawn.writer->write("typed line\r");
  EXPECT_TRUE(eventually([&] { return screen_shows(*session.terminal, "typed line"); }));
  session.spawn.writer->write(vt::encode_paste_for_terminal("pasted text\n", true, false, false));
  // cat echoes the bracketed paste's markers back; the screen swallows them as mode sequences.
  EXPECT_TRUE(eventually([&] { return screen_shows(*session.terminal, "pasted text"); }));
  session.spawn.handle->terminate(500ms);
  EXPECT_TRUE(eventually([&] { return session.exited->load(); }));
}

// This process's threads by id, each with its name.
std::map<std::string, std::string> named_threads() {
  std::map<std::string, std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    // A thread can end between being listed and being read; its name then can't be read and it is
    // left out.
    if (std::getline(comm, line)) names[task.path().filename().string()] = line;
  }
  return names;
}

// Where CPU is counted by thread, the session's reading and its parsing show apart. Only threads
// new since the start count: an earlier test's session may still be ending its own.
TEST(TerminalSession, TheOutputThreadsCarryTheirNames) {
  redraw::RedrawSignal& signal = long_lived_signal();
  // Taken before the session starts. Threads are compared by id and not by name, because a thread
  // of an earlier session may carry the same name.
  const std::map<std::string, std::string> before = named_threads();
  RunningSession session = start(shell("echo ready; exec cat"), signal);
  ASSERT_TRUE(eventually([&] { return screen_shows(*session.terminal, "ready"); }));
  // A multiset, so that two new threads of the same name count as two and fail the check for
  // exactly one.
  std::multiset<std::string> started;
  for (const auto& [id, name] : named_threads())
    if (!before.contains(id)) started.insert(name);
  EXPECT_EQ(started.count(std::string(kReaderThreadName)), 1U);
  EXPECT_EQ(started.count(std::string(kParserThreadName)), 1U);
  session.spawn.handle->terminate(500ms);
  EXPECT_TRUE(eventually([&] { return session.exited->load(); }));
}

TEST(TerminalSession, CursorPositionQueryIsAnsweredWithoutBlockingTheReader) {
  // Canonical mode is off because the reply has no line end and dd would wait for one. Echo is off
  // so the reply shows just where the script prints it.
  redraw::RedrawSignal& signal = long_lived_signal();
  // The child asks where the cursor is and waits for the six-byte reply before printing it.
  RunningSession session =
      start(shell("stty -icanon -echo min 1; printf 'Q\\033[6n'; reply=$(dd bs=1 count=6 2>/dev/null); "
                  "printf '\\ngot:%s:end' \"$(printf %s \"$reply\" | tr '\\033' E)\"; exit 7"),
            signal);
  // The "Q" moved the cursor from column 1 to column 2 of row 1, so the reply is ESC [ 1 ; 2 R,
  // six bytes, as many as dd reads. The script turns ESC into "E" to make it visible.
  EXPECT_TRUE(eventually([&] { return screen_shows(*session.terminal, "got:E[1;2R:end"); }));
  EXPECT_EQ(session.spawn.handle->wait().exit_code, 7);
}

TEST(TerminalSession, ResizeReachesTheChildAndReflowsTheScreen) {
  // A shell runs a trap once its current command has ended, so the loop sleeps in steps of 0.02
  // seconds to answer the size change soon.
  redraw::RedrawSignal& signal = long_lived_signal();
  RunningSession session =
      start(shell("trap 'stty size; exit 0' WINCH; echo ready; while :; do sleep 0.02; done"), signal);
  ASSERT_TRUE(eventually([&] { return screen_shows(*session.terminal, "ready"); }));
  EXPECT_FALSE(resize_terminal_with_reflow(*session.terminal, 80, 24)) << "already this size";
  // Resizing takes two steps: this one reflows the screen in memory, and the handle's resize below
  // tells the child. Without the second, the child would get no WINCH and print nothing.
  EXPECT_TRUE(resize_terminal_with_reflow(*session.terminal, 100, 30));
  ASSERT_TRUE(session.spawn.handle->resize({100, 30}));
  // The size is given as columns then rows, {100, 30}, but stty prints rows first.
  EXPECT_TRUE(eventually([&] { return screen_shows(*session.terminal, "30 100"); }));
  EXPECT_EQ(session.spawn.handle->wait().exit_code, 0);
  std::lock_guard lock(session.terminal->screen()->mutex);
  EXPECT_EQ(session.terminal->screen()->screen.cols, 100);
  EXPECT_EQ(session.terminal->screen()->screen.rows, 30);
}

TEST(TerminalSession, ChildIgnoringHangUpIsKilledAfterTheGrace) {
  redraw::RedrawSignal& signal = long_lived_signal();
  RunningSession session = start(shell("trap '' HUP; echo ready; while :; do sleep 0.05; done"), signal);
  // The trap is in place once "ready" shows. Terminating earlier could end the shell by the
  // hang-up itself, and the kill would go untested.
  ASSERT_TRUE(eventually([&] { return screen_shows(*session.terminal, "ready"); }));
  ASSERT_TRUE(watch_session_exit(*session.spawn.handle, session.exited, signal));
  // The child ignores the hang-up, so the 200 ms grace runs out and the kill follows; the status
  // names the signal that ended it.
  const auto status = session.spawn.handle->terminate(200ms);
  EXPECT_EQ(status.signal, SIGKILL);
  EXPECT_TRUE(eventually([&] { return session.exited->load(); }));
}

TEST(TerminalSession, BellMarksTheSession) {
  redraw::RedrawSignal& signal = long_lived_signal();
  RunningSession session = start(shell("printf 'ding\\a'; sleep 0.2"), signal);
  EXPECT_TRUE(eventually([&] { return session.bell->load(); }));
}

TEST(TerminalSession, IsolatedModeStartsNothing) {
  testing_support::TempFolder folder;
  // Isolated mode is selected on a cell of this test's own, which both creation calls below take
  // as their last argument.
  AppPathsCell cell([] { return AppPaths{}; });
  ASSERT_TRUE(cell.select_isolated_root((folder.path() / "root").string()));
  auto spawned = spawn_terminal_session(shell("touch started"), "shell", 80, 24, cell);
  ASSERT_FALSE(spawned);
  EXPECT_EQ(spawned.error(), "Terminal creation is disabled in isolated GUI mode.");
  auto created = create_terminal_checked(80, 24, theme::ThemeAppearance::dark, cell);
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error(), kIsolatedTerminalError);
}

TEST(TerminalSession, DefaultShellTellsTheAppearance) {
  // The value is foreground;background in terminal colour numbers: 15 is bright white and 0 is
  // black, so a dark appearance gives "15;0". With no appearance known, the variable is left out
  // rather than guessed.
  EXPECT_EQ(default_shell_command(theme::ThemeAppearance::dark).env.at("COLORFGBG"), "15;0");
  EXPECT_EQ(default_shell_command(theme::ThemeAppearance::light).env.at("COLORFGBG"), "0;15");
  EXPECT_FALSE(default_shell_command(std::nullopt).env.contains("COLORFGBG"));
  auto spawn = create_terminal_checked(80, 24, std::nullopt);
  ASSERT_TRUE(spawn) << spawn.error();
  EXPECT_EQ(spawn->label, "shell");
  // The default shell would otherwise wait for input after the test is done.
  spawn->handle->terminate(500ms);
}

TEST(TerminalOutput, SharedOutputIsNumberedFromTheAttach) {
  auto terminal = new_terminal(vt::make_locked_screen(80, 24));
  // Room for two messages: "one" and "two" fill it, and "three" finds it full.
  auto queue = make_host_relay_queue(2);
  auto generation = attach_host_relay(*terminal, queue.sender);
  ASSERT_TRUE(generation);
  EXPECT_FALSE(attach_host_relay(*terminal, queue.sender)) << "already shared";
  for (const char* chunk : {"one", "two", "three"}) {
    // Holds for the third chunk too: a full relay queue doesn't keep the output from the terminal
    // itself.
    EXPECT_NE(process_terminal_output(*terminal, chunk) & kContentChanged, 0u);
  }
  // No wait is needed, since the chunk was queued by this same thread before the call returned.
  auto first = queue.receiver.receive_for(0ms);
  ASSERT_TRUE(first);
  EXPECT_EQ(std::get<TerminalOutputMessage>(*first), (TerminalOutputMessage{"one", 1}));
  {
    std::lock_guard lock(terminal->relay_lock);
    ASSERT_TRUE(terminal->relay.stop.has_value()) << "the third chunk found the queue full";
    EXPECT_EQ(terminal->relay.stop->message, kQueueFullText);
    // The chunk that found the queue full was numbered as well, so the count stands at 3 although
    // two messages fit.
    EXPECT_EQ(terminal->relay.sequence, 3u);
  }
  // The generation returned by the attach names the sharing to be ended.
  detach_host_relay(*terminal, *generation);
  std::lock_guard lock(terminal->relay_lock);
  EXPECT_FALSE(terminal->relay.active);
}

TEST(TerminalOutput, UnsharedOutputDecidesItsRedraw) {
  auto terminal = new_terminal(vt::make_locked_screen(80, 24));
  // Views the text's own storage without copying it, so the text must live as long as the span.
  // The literals below do.
  const auto bytes = [](std::string_view text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  EXPECT_EQ(process_terminal_output_unshared(*terminal, bytes("text")), RedrawClass::paced_content);
  // The sequence sets the window title. It is reported at once, although the content redraw of the
  // call before has not been answered by a frame.
  EXPECT_EQ(process_terminal_output_unshared(*terminal, bytes("\x1b]0;title\x07")),
            RedrawClass::immediate_state);
  terminal->visible = false;
  EXPECT_EQ(process_terminal_output_unshared(*terminal, bytes("more")), RedrawClass::none);
  int calls = 0;
  terminal->frame_listener.set(std::make_shared<const FrameListener>([&] {
    ++calls;
    return true;
  }));
  // The pane is still hidden here; this direct call reaches the listener all the same.
  EXPECT_TRUE(notify_frame_listener(*terminal));
  EXPECT_EQ(calls, 1);
}

TEST(TerminalOutput, FedOutputAlwaysAsksForContent) {
  redraw::RedrawSignal signal;
  auto stream = signal.subscribe();
  auto terminal = new_terminal(vt::make_locked_screen(20, 5));
  feed_output_and_redraw(*terminal, "agent output", signal);
  EXPECT_TRUE(screen_shows(*terminal, "agent output"));
  EXPECT_EQ(stream.next_for(1s), redraw::REDRAW_CONTENT);
}

}  // namespace
}  // namespace velbrin::session

namespace velbrin::session {
namespace {

// Every history row and screen row as cells, then the cursor: what the reader's screen must
// share with a screen fed the same output in memory.
std::vector<std::vector<vt::Cell>> screen_content(const Terminal& terminal) {
  std::lock_guard lock(terminal.screen()->mutex);
  const vt::TerminalScreen& screen = terminal.screen()->screen;
  std::vector<std::vector<vt::Cell>> rows;
  for (std::size_t row = 0; row < screen.primary_scrollback.size(); ++row) {
    rows.push_back(vt::expand_row(screen.primary_scrollback[row]));
    // The wrapped mark is added as one more cell, so two history rows with equal text but
    // different wrapping compare as different.
    rows.back().push_back({.ch = screen.primary_scrollback_wrapped[row] ? 1u : 0u});
  }
  const vt::ScreenGrid& grid = screen.active_grid();
  for (std::uint16_t row = 0; row < grid.rows; ++row) {
    const auto cells = grid.row_cells(row);
    rows.emplace_back(cells.begin(), cells.end());
  }
  // Row, column and pending wrap are stored as cells too. Pending wrap matters because a cursor
  // waiting at the right edge can have the same position as one that isn't, yet the next character
  // lands elsewhere.
  rows.push_back({{.ch = grid.row}, {.ch = grid.col}, {.ch = grid.pending_wrap ? 1u : 0u}});
  return rows;
}

TEST(TerminalSession, EverythingAChildWritesBeforeExitingAtOnceIsParsedBeforeTheExit) {
  constexpr int kLines = 30000;
  // What the terminal delivers: its line discipline turns each line feed into CR LF.
  std::string expected;
  for (int line = 0; line < kLines; ++line) {
    expected += fmt::format("\x1b[3{}m{:06} 中文 line\x1b[m\r\n", line % 8, line);
  }
  // The reference takes the whole text in a single call, with no threads or read boundaries
  // involved.
  auto reference = new_terminal(vt::make_locked_screen(80, 24));
  process_terminal_output(*reference, expected);
  const auto want = screen_content(*reference);
  // The parser keeps pace, or falls behind the reader now and then so that every slot fills.
  for (const bool slow_parser : {false, true}) {
    SCOPED_TRACE(slow_parser ? "slow parser" : "parser at full speed");
    redraw::RedrawSignal& signal = long_lived_signal();
    std::size_t chunks = 0;
    OutputCopy stall = [&chunks](std::string_view) {
      // Every 40th chunk costs the parser 5 ms, long enough for the reader to run ahead of it.
      if (++chunks % 40 == 0) std::this_thread::sleep_for(5ms);
    };
    // The doubled braces are fmt's way of writing single ones for awk. The script must print the
    // same lines as the loop above, but with a bare line feed, since the terminal adds the
    // carriage return.
    RunningSession session =
        start(shell(fmt::format("exec awk 'BEGIN {{ for (i = 0; i < {}; i++) "
                                "printf \"\\033[3%dm%06d 中文 line\\033[m\\n\", i % 8, i }}'",
                                kLines)),
              signal, std::nullopt, 80, 24, slow_parser ? stall : nullptr);
    ASSERT_TRUE(eventually([&] { return session.exited->load(); }, 30s));
    // No waiting for more output: once the session says it exited, all of it is on the screen.
    EXPECT_EQ(screen_content(*session.terminal), want);
    EXPECT_EQ(session.spawn.handle->wait().exit_code, 0);
  }
}

TEST(TerminalSession, ChildThatNeverReadsItsRepliesCannotStallTheOutput) {
  // Each printf holds ten queries and is repeated for its ten arguments, which %.0s prints as
  // nothing: 200 x 10 x 10 = 20,000. The child reads none of the replies. If the reader waited for
  // them to be written, it would stop reading, the child would block on its own output, and the
  // last line would never come.
  redraw::RedrawSignal& signal = long_lived_signal();
  // 20,000 cursor queries whose replies far exceed what the terminal's input holds.
  RunningSession session = start(
      shell("stty -icanon -echo; i=0; while [ $i -lt 200 ]; do "
            "printf '\\033[6n\\033[6n\\033[6n\\033[6n\\033[6n\\033[6n\\033[6n\\033[6n\\033[6n\\033[6n%.0s' "
            "1 2 3 4 5 6 7 8 9 10; i=$((i+1)); done; echo all-queries-written; sleep 0.2"),
      signal);
  EXPECT_TRUE(eventually([&] { return screen_shows(*session.terminal, "all-queries-written"); }));
  EXPECT_TRUE(eventually([&] { return session.exited->load(); }));
}

// The name of the thread running now.
std::string current_thread_name() {
  // Resolves to the calling thread, so inside an output copy it names the thread that is handling
  // the chunk.
  std::ifstream comm("/proc/thread-self/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Numbered lines written in blocks large and small, the small ones after a pause: the reading
// thread parses some reads itself and hands the others to the parser, and no line may overtake,
// repeat or drop another, also while the parser falls behind.
TEST(TerminalSession, OutputKeepsItsOrderWhicheverThreadParsesIt) {
  constexpr int kRounds = 40;
  std::string expected;
  for (int round = 0, line = 0; round < kRounds; ++round) {
    // The remainder is taken before the 1 is added, so block sizes jump about: 1 line in round 0,
    // 978 in round 1, 5863 in round 6 and 840 in round 7. The awk script repeats this sum, and the
    // two must be changed together.
    for (int k = 0; k < 1 + round * 977 % 6000; ++k) expected += fmt::format("{:06}\r\n", line++);
    expected += fmt::format("{:06}\r\n", line++);
  }
  for (const bool slow_parser : {false, true}) {
    SCOPED_TRACE(slow_parser ? "slow parser" : "parser at full speed");
    redraw::RedrawSignal& signal = long_lived_signal();
    std::mutex lock;
    std::string copied;
    std::size_t chunks = 0;
    std::size_t parsed_where_read = 0;
    OutputCopy copy = [&](std::string_view chunk) {
      // Chunks may come from the reading thread or the parser thread, so the shared text and
      // counters are guarded.
      std::lock_guard guard(lock);
      copied.append(chunk);
      if (current_thread_name() == kReaderThreadName) ++parsed_where_read;
      if (slow_parser && ++chunks % 5 == 0) std::this_thread::sleep_for(20ms);
    };
    RunningSession session =
        start(shell(fmt::format("exec awk 'BEGIN {{ n = 0; for (r = 0; r < {}; r++) {{ "
                                "for (k = 0; k < 1 + r * 977 % 6000; k++) printf \"%06d\\n\", n++; "
                                "fflush(); system(\"sleep 0.005\"); printf \"%06d\\n\", n++; fflush(); "
                                "system(\"sleep 0.005\") }} }}'",
                                kRounds)),
              signal, std::nullopt, 80, 24, copy);
    ASSERT_TRUE(eventually([&] { return session.exited->load(); }, 60s));
    std::lock_guard guard(lock);
    EXPECT_EQ(copied.size(), expected.size());
    // Compared as a bool, because EXPECT_EQ would print both very long strings on a failure.
    EXPECT_TRUE(copied == expected) << "lines came out of order, twice or not at all";
    // Asked just at full speed: while a slowed parser is behind, the reader may have to hand its
    // reads over.
    if (!slow_parser) {
      EXPECT_GT(parsed_where_read, 0u) << "no read was parsed where it was read";
    }
    // The last line is six digits and CR LF, eight bytes, so this cuts out the digits alone.
    EXPECT_TRUE(screen_shows(*session.terminal, expected.substr(expected.size() - 8, 6)));
  }
}

// Types "echoed" at the session's `cat` after a quiet spell and expects its echo parsed once, by
// the thread that read it (`parsed_on` collects the threads that parsed it, under `lock`); then
// ends the session.
void expect_echo_parsed_where_read(RunningSession& session, std::mutex& lock,
                                   const std::vector<std::string>& parsed_on) {
  // The quiet spell itself: the echo's read waits well past the parser's hold.
  std::this_thread::sleep_for(50ms);
  // The session must have its terminal echo off. Otherwise the typed text would come back twice,
  // once from the terminal and once from cat, and the list below could hold two entries.
  session.spawn.writer->write("echoed\r");
  ASSERT_TRUE(eventually([&] { return screen_shows(*session.terminal, "echoed"); }));
  {
    std::lock_guard guard(lock);
    // Comparing the whole list checks two things: the text came through in one chunk, and the
    // reading thread parsed it.
    EXPECT_EQ(parsed_on, std::vector<std::string>{std::string(kReaderThreadName)});
  }
  session.spawn.handle->terminate(500ms);
  EXPECT_TRUE(eventually([&] { return session.exited->load(); }));
}

// A key's echo after a quiet spell is parsed where it was read, without waking the parser.
TEST(TerminalSession, OutputAfterAQuietSpellIsParsedWhereItWasRead) {
  redraw::RedrawSignal& signal = long_lived_signal();
  std::mutex lock;
  std::vector<std::string> parsed_on;
  OutputCopy copy = [&](std::string_view chunk) {
    // Chunks without the typed text, such as the "ready" line, are passed over, so the list holds
    // just the threads that parsed the echo.
    if (chunk.find("echoed") == std::string_view::npos) return;
    std::lock_guard guard(lock);
    parsed_on.push_back(current_thread_name());
  };
  RunningSession session =
      start(shell("stty -echo; echo ready; exec cat"), signal, std::nullopt, 80, 24, copy);
  ASSERT_TRUE(eventually([&] { return screen_shows(*session.terminal, "ready"); }));
  expect_echo_parsed_where_read(session, lock, parsed_on);
}

// A flood comes through whole and in order, and a key's echo once it has gone quiet is parsed
// where it was read: the parser's gathering of the flood's reads does not outlast the flood.
TEST(TerminalSession, AFloodArrivesWholeAndInOrderAndAnEchoAfterItIsNotHeld) {
  constexpr int kLines = 200000;
  std::string expected;
  // Each line is 15 bytes with its CR LF, so the flood comes to 3,000,000 bytes before the end
  // marker.
  for (int line = 0; line < kLines; ++line) expected += fmt::format("{:07} flood\r\n", line);
  expected += "flood-end\r\n";
  redraw::RedrawSignal& signal = long_lived_signal();
  std::mutex lock;
  std::string copied;
  std::vector<std::string> echo_parsed_on;
  OutputCopy copy = [&](std::string_view chunk) {
    std::lock_guard guard(lock);
    copied.append(chunk);
    if (chunk.find("echoed") != std::string_view::npos) echo_parsed_on.push_back(current_thread_name());
  };
  // Here awk runs without exec, because the shell must go on to print the marker and then become
  // cat.
  RunningSession session =
      start(shell(fmt::format("stty -echo; awk 'BEGIN {{ for (i = 0; i < {}; i++) "
                              "printf \"%07d flood\\n\", i }}'; echo flood-end; exec cat",
                              kLines)),
            signal, std::nullopt, 80, 24, copy);
  ASSERT_TRUE(eventually([&] { return screen_shows(*session.terminal, "flood-end"); }, 60s));
  {
    // Compared before the echo is typed: the copy goes on collecting, and the echo would make it
    // longer than the expected text.
    std::lock_guard guard(lock);
    EXPECT_EQ(copied.size(), expected.size());
    EXPECT_TRUE(copied == expected) << "the flood lost, repeated or reordered lines";
  }
  expect_echo_parsed_where_read(session, lock, echo_parsed_on);
}

}  // namespace
}  // namespace velbrin::session

namespace velbrin::session {
namespace {

// Reports the remote process identifier once it has seen "pid=<n>".
class MarkerScanner final : public AgentSessionScanner {
 public:
  ScanReport scan_remote_pid_marker(std::string_view bytes) override {
    // The text is kept across calls, so a marker cut in two by a read, such as "pid=4" and then
    // "242", is still found. Once found, it is reported again by each later scan.
    seen_ += bytes;
    ScanReport report;
    if (const auto at = seen_.find("pid=4242"); at != std::string::npos) report.remote_pid = 4242;
    return report;
  }

 private:
  std::string seen_;
};

TEST(TerminalSession, ScannerChangeRedrawsTheStateOfAHiddenPane) {
  redraw::RedrawSignal& signal = long_lived_signal();
  auto stream = signal.subscribe();
  // The marker comes after 0.2 seconds and the child then lives 2 more. The wait of 1.5 seconds
  // below therefore ends before the exit, whose own state redraw would look the same.
  auto spawn = spawn_terminal_session(shell("sleep 0.2; printf 'pid=4242'; sleep 2"), "agent", 80, 24);
  ASSERT_TRUE(spawn) << spawn.error();
  auto terminal = new_terminal(spawn->screen);
  terminal->visible = false;  // its content alone asks for nothing
  auto scanner = std::make_shared<ScannerState>();
  scanner->scanner = std::make_unique<MarkerScanner>();
  auto exited = std::make_shared<std::atomic<bool>>(false);
  ASSERT_TRUE(start_session_reader(*spawn->handle, {.terminal = terminal,
                                                    .scanner = scanner,
                                                    .writer = spawn->writer,
                                                    .exited = exited,
                                                    .bell = std::make_shared<std::atomic<bool>>(false),
                                                    .exit_notice = std::nullopt,
                                                    .signal = &signal}));
  EXPECT_EQ(stream.next_for(1500ms), redraw::REDRAW_STATE);
  EXPECT_FALSE(exited->load()) << "the redraw came from the scanner, not from the exit";
  {
    // The scanner's record is written by the session's threads, so it is read under its lock.
    std::lock_guard lock(scanner->lock);
    EXPECT_EQ(scanner->last_remote_pid, 4242u);
  }
  spawn->handle->terminate(500ms);
  EXPECT_TRUE(eventually([&] { return exited->load(); }));
}

TEST(TerminalSession, CaptureTimestampHasHundredths) {
  using namespace std::chrono;
  // 999 ms is cut down to 99 hundredths; rounding up would give 100, which has no place in two
  // digits.
  const auto stamp =
      local_timestamp_hundredths(system_clock::time_point(seconds(1'700'000'000) + milliseconds(999)));
  // Ten characters of date, one separator, eight of time and three of fraction make 22. The date
  // and hour themselves aren't checked, as they depend on the local time zone.
  ASSERT_EQ(stamp.size(), 22u) << stamp;
  EXPECT_EQ(stamp.substr(19), ".99");
  EXPECT_EQ(stamp[4], '-');
  EXPECT_EQ(stamp[13], ':');
}

TEST(TerminalSession, TheLoginShellComesFromTheEnvironmentThenThePasswordDatabase) {
  using Maybe = std::optional<std::string>;
  // A candidate must be an absolute path. The environment is tried first, then the password
  // database, and /bin/sh is the last resort; an empty value counts as none.
  const struct {
    Maybe environment;
    Maybe password_database;
    std::string chosen;
  } cases[] = {
      {"/usr/bin/fish", "/bin/bash", "/usr/bin/fish"},
      {std::nullopt, "/bin/bash", "/bin/bash"},
      {"zsh", "/bin/bash", "/bin/bash"},  // not an absolute path
      {"", std::nullopt, "/bin/sh"},
      {std::nullopt, "", "/bin/sh"},
      {std::nullopt, std::nullopt, "/bin/sh"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_login_shell(c.environment, c.password_database), c.chosen)
        << c.environment.value_or("-") << " " << c.password_database.value_or("-");
  }
}

TEST(TerminalSession, AFolderlessTerminalStartsInTheFirstExistingHomeElseTheRoot) {
  using Maybe = std::optional<std::string>;
  testing_support::TempFolder scratch;
  const std::string home = scratch.path().string();
  const std::string account = (scratch.path() / "account").string();
  std::filesystem::create_directories(account);
  const std::string file = (scratch.path() / "file").string();
  // The unnamed stream closes at the end of the statement, so the file is on disk before the cases
  // run. It gives a path that exists but is no folder.
  std::ofstream(file) << "not a folder";
  const std::string missing = (scratch.path() / "missing").string();
  // Existing isn't enough: the candidate must be an absolute path to a folder. With neither
  // candidate usable, the root is chosen.
  const struct {
    Maybe environment;
    Maybe password_database;
    std::string chosen;
  } cases[] = {
      {home, account, home},
      {std::nullopt, account, account},
      {"", account, account},
      {missing, account, account},
      {file, account, account},
      {"account", account, account},  // relative: it would name a folder below wherever we run
      {missing, missing, "/"},
      {std::nullopt, std::nullopt, "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_start_folder(c.environment, c.password_database), c.chosen)
        << c.environment.value_or("-") << " " << c.password_database.value_or("-");
  }
}

TEST(TerminalSession, ACommandWithoutAFolderRunsInTheHomeFolderAndOneWithAFolderThere) {
  testing_support::TempFolder home;
  testing_support::TempFolder elsewhere;
  // Copied into a string, because the pointer from getenv may no longer be valid once HOME is set
  // anew.
  const std::optional<std::string> saved_home =
      std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
  ::setenv("HOME", home.path().c_str(), 1);
  const struct {
    std::optional<std::string> folder;
    std::string expected;
  } cases[] = {{std::nullopt, home.path().string()}, {elsewhere.path().string(), elsewhere.path().string()}};
  redraw::RedrawSignal& signal = long_lived_signal();
  for (const auto& c : cases) {
    // The folder is printed with symbolic links resolved, which is why the expected path is made
    // canonical before it is looked for. The reported cwd is compared in its unresolved form.
    PtyCommand command = shell("echo \"in:$(pwd -P)\"; sleep 5");
    command.cwd = c.folder;
    // 200 columns keep a long temporary path on one row, where the text search can find it whole.
    RunningSession session = start(command, signal, std::nullopt, 200, 24);
    const std::string expected = std::filesystem::canonical(c.expected).string();
    EXPECT_TRUE(eventually([&] { return screen_shows(*session.terminal, "in:" + expected); }))
        << c.folder.value_or("no folder");
    EXPECT_EQ(session.spawn.cwd, c.expected);
    session.spawn.handle->terminate(500ms);
  }
  // HOME belongs to the whole process, so later tests would see the temporary folder. A variable
  // that was unset before is unset again rather than left empty.
  if (saved_home)
    ::setenv("HOME", saved_home->c_str(), 1);
  else
    ::unsetenv("HOME");
}

}  // namespace
}  // namespace velbrin::session
