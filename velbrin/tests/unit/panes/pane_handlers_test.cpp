/*
 * Feeds the application's update function the messages a window would send and checks what reaches
 * real shells, the clipboard and the dock tree. A Workspace ties one app to its session panes and
 * a recording clipboard through the update context, and its send() also dispatches the ready
 * follow-ups, so a key press takes full effect in one call. Shell output arrives on its own time,
 * so tests read a screen under its mutex and wait with eventually(). Typed commands are mostly
 * written so that their echo differs from their result; seeing the result proves that the program
 * ran them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "../../support/recording_clipboard.h"
#include "agents/codex/capacity_retry.h"
#include "app/app_update.h"
#include "app/bound_session_panes.h"
#include "app/window_bookkeeping.h"
#include "panes/session_input.h"
#include "panes/session_panes.h"
#include "panes/session_reaping.h"
#include "runtime/dock_actions.h"
#include "session/session_spawn.h"
#include "session/terminal.h"
#include "testing/eventually.h"
#include "vt/screen_text.h"

namespace velbrin::panes {
namespace {

using namespace std::chrono_literals;

using velbrin::test_support::RecordingClipboard;
using velbrin::testing_support::eventually;

// One focused main window whose panes run /bin/sh on real pseudo-terminals.
struct Workspace {
  app::App app;
  // Built from app, so it has to stay declared after it.
  SessionPanes shells = app::bound_session_panes(app, session::PtyCommand{.program = "/bin/sh"});
  RecordingClipboard clipboard;
  // Holds pointers to the two members above. A copied or moved Workspace would still point into
  // the one it came from, so keep it in place.
  app::UpdateContext context{.panes = &shells, .clipboard = &clipboard};
  runtime::WindowId window{1};

  Workspace() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, window, runtime::WindowKind::Main});
    app::handle_window_focused(app, window);
  }
  dock::DockTree& tree() { return app.window_states.at(window).dock; }

  // Dispatches the message and every ready message its task answers with.
  void send(runtime::AppMessage message) {
    runtime::Task task = app::app_update(app, std::move(message), context);
    for (runtime::TaskItem& item : task.items) {
      // A follow-up is dispatched in full, with its own follow-ups, before the next item is looked
      // at. Other items, such as window actions, are dropped; a test that needs them calls
      // app_update itself.
      if (auto* ready = std::get_if<runtime::ReadyMessage>(&item)) send(std::move(ready->message));
    }
  }
  // The press enters as a window event, so shortcuts and typing share one path. Shortcuts are sent
  // without text; typed characters carry theirs.
  void key(runtime::LogicalKey key, runtime::Modifiers modifiers = 0,
           std::optional<std::string> text = std::nullopt) {
    send(workspace::WindowEvent{
        runtime::KeyPressed{.key = std::move(key), .modifiers = modifiers, .text = std::move(text)}});
  }
  // Sends one key per char, so the line must be ASCII: a multi-byte character would be split. The
  // keys go to whichever pane has the focus, and Enter ends the line.
  void type(std::string_view line) {
    for (const char c : line) key(std::string(1, c), 0, std::string(1, c));
    key(runtime::NamedKey::Enter);
  }
  // Throws when no pane has the focus, so open a tab first.
  dock::PaneId focused() { return runtime::focused_pane_id(app).value(); }
  // Also false for a pane that is gone, so a negative check alone does not prove that the pane is
  // still there.
  bool shows(dock::PaneId pane, std::string_view text) {
    const pane_table::PaneSession* session = app.panes.find(pane);
    if (!session) return false;
    std::lock_guard lock(session->terminal->screen()->mutex);
    return vt::screen_contains_text(session->terminal->screen()->screen, text);
  }
};

TEST(PaneHandlers, NewTabStartsAShellThatTypedKeysReach) {
  Workspace w;
  // Set before the tab is opened, because the limit is checked on the screen made for that tab.
  w.app.scrollback_rows = 123;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  ASSERT_EQ(w.app.panes.live_count(), 1u);
  const dock::PaneId pane = w.focused();
  {
    const auto& screen = w.app.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    EXPECT_EQ(screen->screen.scrollback_limit, 123u) << "the application's settings reach the new screen";
  }
  // The typed line is echoed as typed; only the shell's answer shows the sum.
  w.type("echo $((6000+7))");
  EXPECT_TRUE(eventually([&] { return w.shows(pane, "6007"); }));
}

// Streaming output awaits the frame it asked for, which the pacing may hold back; a typed key's
// echo asks for a redraw of its own.
TEST(PaneHandlers, TypedInputLetsItsEchoAskForItsOwnRedraw) {
  Workspace w;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId pane = w.focused();
  session::Terminal& terminal = *w.app.panes.find(pane)->terminal;
  // Drawn nowhere, the shell's own output asks for nothing meanwhile: only the test asks.
  terminal.visible.store(false);
  session::AwaitedFrame& awaited = terminal.awaited_frame;
  // The same instant serves all three asks, so the last one cannot succeed merely because time has
  // passed; only the write in between can have ended the wait.
  const auto now = std::chrono::steady_clock::now();
  ASSERT_TRUE(awaited.ask(now));
  ASSERT_FALSE(awaited.ask(now)) << "output before the frame asks for none";
  ASSERT_TRUE(write_to_session(w.app, w.app, w.app, pane, "x"));
  EXPECT_TRUE(awaited.ask(now)) << "the echo's output asks at once";
}

TEST(PaneHandlers, CtrlShiftVPastesTheClipboardsTextAsTyped) {
  Workspace w;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId pane = w.focused();
  // The trailing newline runs the pasted line, and 707 occurs nowhere in the pasted text, so it
  // can only be the shell's answer.
  w.clipboard.copied = "echo $((700+7))\n";
  w.key(std::string("V"), runtime::kCtrl | runtime::kShift);
  EXPECT_TRUE(eventually([&] { return w.shows(pane, "707"); }));
}

// A paste by its chord or by the pane menu's entry reads the clipboard once: an owner that hands
// a long text over in pieces may give a second request nothing.
TEST(PaneHandlers, APasteReadsTheClipboardOnce) {
  const std::pair<const char*, std::function<void(Workspace&, dock::PaneId)>> pastes[] = {
      {"Ctrl+Shift+V",
       [](Workspace& w, dock::PaneId) { w.key(std::string("V"), runtime::kCtrl | runtime::kShift); }},
      {"the menu's Paste",
       [](Workspace& w, dock::PaneId pane) {
         w.send(PaneTerminalEvent{runtime::terminal_event::Paste{}, pane});
       }},
  };
  for (const auto& [name, paste] : pastes) {
    // A new workspace for each way of pasting, so that the count of reads belongs to that paste
    // alone.
    Workspace w;
    w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
    const dock::PaneId pane = w.focused();
    w.clipboard.copied = "echo $((500+5))\n";
    // The count is compared only after the pasted command's result has shown up, once the paste
    // has gone through.
    paste(w, pane);
    EXPECT_TRUE(eventually([&] { return w.shows(pane, "505"); })) << name;
    EXPECT_EQ(w.clipboard.text_reads, 1) << name;
  }
}

TEST(PaneHandlers, AClipboardTextThatCannotBeReadSaysSo) {
  Workspace w;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  w.clipboard.text_error = "the clipboard's text could not be read";
  w.key(std::string("V"), runtime::kCtrl | runtime::kShift);
  ASSERT_TRUE(w.app.status_notice.has_value());
  EXPECT_EQ(w.app.status_notice->text, "paste failed: the clipboard's text could not be read");
}

// A new tab whose program turned bracketed paste on and shows what it receives with control
// characters visible.
dock::PaneId open_bracketed_cat(Workspace& w) {
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId pane = w.focused();
  // The compiler turns \033 into an ESC byte here, so the shell receives that byte inside the
  // quotes. The mouse test further down types a backslash instead and leaves the decoding to
  // printf.
  w.type("printf '\033[?2004h'; cat -v");
  // Waits until the screen has taken in the mode change; a paste sent before that would go out
  // without brackets.
  EXPECT_TRUE(eventually([&] {
    const auto& screen = w.app.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    return screen->screen.bracketed_paste;
  }));
  return pane;
}

TEST(PaneHandlers, APasteIsBracketedWhenTheProgramAsksForIt) {
  Workspace w;
  const dock::PaneId pane = open_bracketed_cat(w);
  w.clipboard.copied = "pasted";
  w.key(std::string("V"), runtime::kCtrl | runtime::kShift);
  // The terminal hands cat whole lines, so Enter is needed to complete this one. cat -v then
  // writes the ESC byte of each bracket marker as ^[.
  w.key(runtime::NamedKey::Enter);
  EXPECT_TRUE(eventually([&] { return w.shows(pane, "^[[200~pasted^[[201~"); }));
}

TEST(PaneHandlers, AFinishedSelectionIsThePrimaryAndAMiddleClickPastesIt) {
  Workspace w;
  const dock::PaneId pane = open_bracketed_cat(w);
  // Sent before any selection has finished, so there is no selected text to paste yet.
  w.send(PaneTerminalEvent{runtime::terminal_event::PastePrimary{}, pane});
  w.send(PaneTerminalEvent{runtime::terminal_event::SelectionFinished{"first pick"}, pane});
  // A later selection replaces the earlier one, which is why the first pick must not turn up in
  // the pane.
  w.send(PaneTerminalEvent{runtime::terminal_event::SelectionFinished{"second pick"}, pane});
  EXPECT_EQ(w.clipboard.primary, "second pick");
  EXPECT_EQ(w.clipboard.copied, "") << "selecting leaves the clipboard alone";
  w.send(PaneTerminalEvent{runtime::terminal_event::PastePrimary{}, pane});
  w.key(runtime::NamedKey::Enter);
  EXPECT_TRUE(eventually([&] { return w.shows(pane, "^[[200~second pick^[[201~"); }));
  EXPECT_FALSE(w.shows(pane, "first pick"));
}

TEST(PaneHandlers, PointerReportsReachTheSessionAndAGivenCopyTextTheClipboard) {
  Workspace w;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId pane = w.focused();
  // The text is written to the session as it stands; its own newline runs the command.
  w.send(PaneTerminalEvent{runtime::terminal_event::Input{"echo $((300+3))\n"}, pane});
  EXPECT_TRUE(eventually([&] { return w.shows(pane, "303"); }));

  w.send(PaneTerminalEvent{runtime::terminal_event::Copy{"selected words"}, pane});
  EXPECT_EQ(w.clipboard.copied, "selected words");
  // An empty copy falls back to the pane's selection, and here there is none, so the clipboard
  // keeps its text.
  w.send(PaneTerminalEvent{runtime::terminal_event::Copy{""}, pane});
  EXPECT_EQ(w.clipboard.copied, "selected words") << "nothing selected clears nothing";
}

TEST(PaneHandlers, CtrlShiftCCopiesTheFocusedPanesSelectionOnly) {
  Workspace w;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId pane = w.focused();
  w.key(std::string("C"), runtime::kCtrl | runtime::kShift);
  EXPECT_EQ(w.clipboard.copied, "") << "no selection: the clipboard keeps what it had";
  {
    // Puts a selection in place without any dragging. The block gives the view's lock back before
    // the key is sent, so a handler that takes it does not wait for the test.
    const auto& view = w.app.panes.find(pane)->view;
    std::lock_guard lock(view->lock);
    view->selection_text_cache = "chosen text";
  }
  w.key(std::string("C"), runtime::kCtrl | runtime::kShift);
  EXPECT_EQ(w.clipboard.copied, "chosen text");
  // Emptied so that the text found afterwards can only come from the selection.
  w.clipboard.copied.clear();
  w.send(PaneTerminalEvent{runtime::terminal_event::Copy{""}, pane});
  EXPECT_EQ(w.clipboard.copied, "chosen text") << "an empty copy takes the selection";
}

TEST(PaneHandlers, SplitsTakeFocusAndKeysGoToTheFocusedPaneOnly) {
  Workspace w;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId left = w.focused();
  // A single backslash with Ctrl splits to the right and moves the focus to the new pane.
  w.key(std::string("\\"), runtime::kCtrl);
  const dock::PaneId right = w.focused();
  ASSERT_NE(left, right);
  EXPECT_EQ(w.app.panes.live_count(), 2u);
  EXPECT_EQ(w.tree().all_leaves().size(), 2u);

  w.key(runtime::NamedKey::ArrowLeft, runtime::kAlt);
  EXPECT_EQ(w.focused(), left);
  // The echo of the typed line reads "$((40+2))left", so "42left" can only be the shell's answer.
  w.type("echo $((40+2))left");
  EXPECT_TRUE(eventually([&] { return w.shows(left, "42left"); }));
  EXPECT_FALSE(w.shows(right, "42left"));

  // Ctrl+Shift+\ arrives as "|" and splits the focused pane downwards.
  w.key(std::string("|"), runtime::kCtrl | runtime::kShift);
  EXPECT_EQ(w.tree().all_leaves().size(), 3u);
  EXPECT_EQ(w.app.panes.live_count(), 3u);
}

TEST(PaneHandlers, CloseEndsTheSessionAndFreesItsSlot) {
  Workspace w;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId second = w.focused();
  // Taken before the close, because the session can no longer be looked up by its id afterwards.
  const auto exited = w.app.panes.find(second)->exited;
  w.key(std::string("w"), runtime::kCtrl | runtime::kShift);
  EXPECT_EQ(w.app.panes.find(second), nullptr);
  EXPECT_EQ(w.app.panes.live_count(), 1u);
  // The shell shrugs off the interrupts; the closing poll after its grace period ends it.
  EXPECT_TRUE(eventually([&] {
    app::app_update(w.app, ClosingSessionsPoll{}, w.context);
    return exited->load();
  })) << "the closed shell's output ends";
  // The freed slot is the next pane's.
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  // The new pane gets the same id as the closed one. An id kept past a close may therefore name a
  // different pane later.
  EXPECT_EQ(w.focused(), second);
}

TEST(PaneHandlers, TabPressSelectsAndTabCloseEndsThatTab) {
  Workspace w;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId first = w.focused();
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::NodeId group = w.tree().focused.value();

  // Tabs are addressed by their position in the group, so 0 is the first one opened. Pressing it
  // moves the focus away from the second tab, and the close below then ends a tab that is not the
  // selected one.
  w.send(panes::TabPressed{w.window, group, 0});
  EXPECT_EQ(w.focused(), first);

  w.send(panes::CloseTab{w.window, group, 1});
  const auto tabs = w.tree().tabs_of(group)->panes;
  EXPECT_EQ(std::vector<dock::PaneId>(tabs.begin(), tabs.end()), std::vector<dock::PaneId>{first});
  EXPECT_EQ(w.app.panes.live_count(), 1u);
  // A stale position (the tab is gone) changes nothing.
  w.send(panes::CloseTab{w.window, group, 1});
  EXPECT_EQ(w.app.panes.live_count(), 1u);
}

TEST(PaneHandlers, APaneResizeReflowsTheScreenAndResizesTheChildsTerminal) {
  Workspace w;
  w.send(workspace::OpenNewTab{});
  const dock::PaneId pane = w.focused();
  w.send(PaneResized{pane, 100, 30});
  {
    const auto& screen = w.app.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    EXPECT_EQ(screen->screen.cols, 100);
    EXPECT_EQ(screen->screen.rows, 30);
  }
  // The message gives columns before rows, while stty prints rows first: 100 by 30 comes back as
  // "30 100".
  w.type("stty size");
  EXPECT_TRUE(eventually([&] { return w.shows(pane, "30 100"); }));
  // A resize of a pane that is gone does nothing.
  w.send(PaneResized{dock::PaneId{42}, 10, 10});
}

// The grid size of a tab's screen.
std::pair<int, int> grid_of(const app::App& app, dock::PaneId pane) {
  const auto& screen = app.panes.find(pane)->terminal->screen();
  std::lock_guard lock(screen->mutex);
  return {screen->screen.cols, screen->screen.rows};
}

TEST(PaneHandlers, AnEndedTabsShorterPaneLeavesItsGroupsGridToTheLiveTabs) {
  Workspace w;
  w.send(workspace::OpenNewTab{});
  const dock::PaneId ended = w.focused();
  w.send(workspace::OpenNewTab{});
  const dock::PaneId live = w.focused();
  w.send(PaneResized{live, 100, 30});
  ASSERT_EQ(grid_of(w.app, ended), std::pair(100, 30)) << "the group's grid reaches every tab";
  const dock::NodeId group = *w.tree().focused;

  // Shown with its status bar below, the ended tab's pane is a row shorter.
  w.app.panes.find(ended)->end_state = vt::SessionExited{3};
  // With an end state set, the resize stays with this one pane: it becomes 100 by 29, while the
  // live tab and the size stored for the group remain 100 by 30.
  w.send(PaneResized{ended, 100, 29});
  EXPECT_EQ(grid_of(w.app, ended), std::pair(100, 29));
  EXPECT_EQ(grid_of(w.app, live), std::pair(100, 30));
  const pane_state::GridSize kept = w.app.window_states.at(w.window).group_grid_sizes.at(group);
  EXPECT_EQ(kept, (pane_state::GridSize{100, 30})) << "a tab shown again takes the group's grid";

  // A live tab's pane still speaks for the whole group.
  w.send(PaneResized{live, 90, 25});
  EXPECT_EQ(grid_of(w.app, ended), std::pair(90, 25));
}

TEST(PaneHandlers, CommittedTextReachesTheSession) {
  Workspace w;
  w.send(workspace::OpenNewTab{});
  const dock::PaneId pane = w.focused();
  // The committed text has no line end, so the shell runs nothing until Enter follows.
  w.send(PaneTerminalEvent{runtime::terminal_event::CommitText{"echo $((300+33))"}, pane});
  w.key(runtime::NamedKey::Enter);
  EXPECT_TRUE(eventually([&] { return w.shows(pane, "333"); }));
}

TEST(PaneHandlers, CommittedTextWhileThePanesMenuIsOpenReachesNothing) {
  Workspace w;
  w.send(workspace::OpenNewTab{});
  const dock::PaneId pane = w.focused();
  w.send(PaneTerminalEvent{runtime::terminal_event::ContextMenu{5, 5}, pane});
  ASSERT_TRUE(w.app.window_states.at(w.window).context_menu.has_value());
  // The open menu must swallow this text and stay open.
  w.send(workspace::WindowEvent{runtime::ImeCommit{"echo $((300+33))"}});
  EXPECT_TRUE(w.app.window_states.at(w.window).context_menu.has_value());
  w.key(runtime::NamedKey::Escape);
  ASSERT_FALSE(w.app.window_states.at(w.window).context_menu.has_value());
  // Had the earlier text slipped through, it would still stand on the shell's line, and Enter
  // would run both as "echo $((300+33)) echo $((400+44))", showing 333 next to 444. The leading
  // space keeps the two apart, so the last check would see 333.
  w.send(workspace::WindowEvent{runtime::ImeCommit{" echo $((400+44))"}});
  w.key(runtime::NamedKey::Enter);
  EXPECT_TRUE(eventually([&] { return w.shows(pane, "444"); }));
  EXPECT_FALSE(w.shows(pane, "333")) << "the text committed under the menu reached the shell";
}

TEST(PaneHandlers, AShellThatExitsLosesItsTabAtTheNextStateRepaint) {
  Workspace w;
  w.send(workspace::OpenNewTab{});
  w.send(workspace::OpenNewTab{});
  const dock::PaneId leaving = w.focused();
  const auto exited = w.app.panes.find(leaving)->exited;
  EXPECT_TRUE(w.app.panes.find(leaving)->exit_watch_armed);
  // The poll is needed only for sessions whose exit nothing watches.
  EXPECT_FALSE(exit_poll_needed(w.app)) << "armed watchers tell of the exits themselves";
  w.type("exit");
  // The flag says that the shell has ended, but the tab stays until a repaint reaps it, so both
  // ticks below find a session ready to be removed.
  ASSERT_TRUE(eventually([&] { return exited->load(); }));
  w.send(RepaintTick{redraw::REDRAW_CONTENT});
  EXPECT_NE(w.app.panes.find(leaving), nullptr) << "only a state repaint reaps";
  w.send(RepaintTick{redraw::REDRAW_STATE});
  EXPECT_EQ(w.app.panes.find(leaving), nullptr);
  EXPECT_EQ(w.app.panes.live_count(), 1u);
  EXPECT_FALSE(w.tree().find_pane(leaving).has_value());
}

TEST(PaneHandlers, OnlyRepaintsForTerminalOutputAreCountedAsOutput) {
  Workspace w;
  // The reasons are bit flags. A repaint asked for by both content and state counts once, not once
  // per flag.
  const struct {
    redraw::RedrawReasons reasons;
    std::uint64_t counted;
  } repaints[] = {{redraw::REDRAW_CONTENT, 1},
                  {redraw::REDRAW_STATE, 0},
                  {redraw::REDRAW_CONTENT | redraw::REDRAW_STATE, 1}};
  for (const auto& repaint : repaints) {
    // The counter runs on through the loop, so each case compares the difference.
    const std::uint64_t before = w.app.output_repaints;
    w.send(RepaintTick{repaint.reasons});
    EXPECT_EQ(w.app.output_repaints - before, repaint.counted) << "reasons " << int{repaint.reasons};
  }
}

TEST(PaneHandlers, AnUnwatchedChildsExitIsPolledAndItsEmptiedDetachedWindowCloses) {
  Workspace w;
  const runtime::WindowId detached{2};
  app::handle_window_opened(w.app,
                            runtime::WindowOpened{std::nullopt, detached, runtime::WindowKind::Detached});
  // A session without reader or exit watcher: only the poll can notice its end.
  auto spawn =
      session::spawn_terminal_session({.program = "/bin/sh", .args = {"-c", "exit 0"}}, "shell", 80, 24);
  ASSERT_TRUE(spawn) << spawn.error();
  const dock::PaneId pane = w.app.panes.insert({.label = "shell",
                                                .terminal = session::new_terminal(spawn->screen),
                                                .writer = spawn->writer,
                                                .child = spawn->handle});
  auto& tree = w.app.window_states.at(detached).dock;
  // Docked directly into the detached window's tree, as the main window is the one with the focus.
  tree.insert_tab(tree.root, 0, pane);
  EXPECT_TRUE(exit_poll_needed(w.app));

  runtime::Task task;
  // Each poll overwrites the task, and the loop stops at the poll that removed the pane, so the
  // task left over is the one that carries the window's closing. app_update is called directly
  // because send() would drop that action.
  ASSERT_TRUE(eventually([&] {
    task = app::app_update(w.app, ExitPollTick{}, w.context);
    return w.app.panes.live_count() == 0;
  }));
  ASSERT_EQ(task.items.size(), 1u);
  const auto* close = std::get_if<runtime::ActionItem>(&task.items[0]);
  ASSERT_NE(close, nullptr);
  // The main window holds no pane either, yet the single action is for the detached one: being
  // empty closes only that.
  EXPECT_EQ(std::get<runtime::CloseWindow>(close->action), runtime::CloseWindow{detached});
  EXPECT_FALSE(exit_poll_needed(w.app));
}

TEST(PaneHandlers, AShellThatCannotStartLeavesANoticeAndNoTab) {
  Workspace w;
  SessionPanes broken =
      app::bound_session_panes(w.app, session::PtyCommand{.program = "/nonexistent/velbrin-shell"});
  // Only the context's pointer changes, so the next tab is started through the panes that have the
  // missing program.
  w.context.panes = &broken;
  w.send(workspace::OpenNewTab{});
  EXPECT_EQ(w.app.panes.live_count(), 0u);
  // The group itself is still there and focused; it just holds no tab.
  EXPECT_TRUE(w.tree().tabs_of(w.tree().focused.value())->panes.empty());
  ASSERT_TRUE(w.app.status_notice.has_value());
  EXPECT_FALSE(w.app.status_notice->text.empty());
}

TEST(PaneHandlers, KeysWithoutAFocusedPaneGoNowhere) {
  Workspace w;
  // There is no pane to receive the keys, and typing must not create one.
  w.type("echo nothing");
  EXPECT_EQ(w.app.panes.live_count(), 0u);
}

TEST(PaneHandlers, AProgramReportingTheMouseGetsTheReleaseOfAPressHeldWhenTheWindowLostFocus) {
  Workspace w;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId pane = w.focused();
  w.type("printf '\\033[?1000h'; cat -v");
  const auto& screen = w.app.panes.find(pane)->terminal->screen();
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(screen->mutex);
    return screen->screen.mouse_normal;
  }));
  {
    // Sets up a button press that has been reported and is still held, without any pointer events.
    // The lock is released at the end of the block, before the unfocus message is sent.
    const auto& view = w.app.panes.find(pane)->view;
    std::lock_guard lock(view->lock);
    view->press_state = 0;
    view->report_button_held = true;
    // Row 2 and column 3 counted from zero, which the report gives as row 3 and column 4. The
    // bytes after ESC [ M are thus 35, 36 and 35, printed as "#$#".
    view->last_reported_cell = pane_state::ReportedCell{2, 3};
  }
  w.send(workspace::WindowUnfocused{w.window});
  // Completes the line, so that cat receives the report and prints it.
  w.key(runtime::NamedKey::Enter);
  // Release of the left button at column 4, row 3: ESC [ M, then 32 + 3, 32 + 4, 32 + 3.
  EXPECT_TRUE(eventually([&] { return w.shows(pane, "^[[M#$#"); }));
  std::lock_guard lock(w.app.panes.find(pane)->view->lock);
  EXPECT_FALSE(w.app.panes.find(pane)->view->report_button_held);
}

TEST(PaneHandlers, CodexPanesShowingTheCapacityNoticeAreToldToContinue) {
  Workspace w;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId shell = w.focused();
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId codex = w.focused();
  // The session is taken out and put back with another kind. It has to land in the same slot,
  // because the dock tree refers to the pane by its id.
  std::optional<pane_table::PaneSession> session = w.app.panes.remove(codex);
  session->kind = pane_table::SessionKind::Codex;
  ASSERT_EQ(w.app.panes.insert(std::move(*session)), codex);
  // The notice is only in the output, not in the typed line.
  for (const dock::PaneId pane : {shell, codex}) {
    // Typing goes to the focused pane, so the right tab is selected first: the shell is at
    // position 0, the Codex pane at 1.
    w.send(panes::TabPressed{w.window, *w.tree().focused, pane == shell ? 0u : 1u});
    // The cat left running keeps the notice on the screen and copies whatever line is written to
    // the pane.
    w.type("printf 'selected model %s\\n' 'is at capacity'; cat");
    EXPECT_TRUE(eventually([&] { return w.shows(pane, "selected model is at capacity"); }));
  }
  EXPECT_EQ(agents::capacity_blocked_sessions(w.app), std::vector{codex}) << "shells are never told";

  w.app.auto_retry_capacity = false;
  // A tick while the setting is off must write nothing. If it did, the count at the end would be 4
  // lines instead of 2.
  w.send(CapacityRetryTick{});
  w.app.auto_retry_capacity = true;
  w.send(CapacityRetryTick{});
  EXPECT_TRUE(eventually([&] { return w.shows(codex, "continue"); }));
  // eventually() can only wait for something to appear. To show that nothing does, the shell gets
  // a moment in which a wrongly written line would turn up.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(w.shows(shell, "continue"));
  // One tick's worth while the setting was on: the tty's echo of the line and cat's copy of it.
  const auto& screen = w.app.panes.find(codex)->terminal->screen();
  std::lock_guard lock(screen->mutex);
  int lines = 0;
  for (std::uint16_t row = 0; row < screen->screen.rows; ++row) {
    std::string text = vt::screen_row_text(screen->screen, row);
    // Cuts the blanks that fill the row. On a blank row nothing is found, and npos + 1 wraps to 0,
    // so the whole text is erased and the row does not match.
    text.erase(text.find_last_not_of(' ') + 1);
    // Compares the whole row, so a line that merely contains the word is not counted.
    if (text == "continue") ++lines;
  }
  EXPECT_EQ(lines, 2);
}

TEST(PaneHandlers, APaneWithoutItsOwnChildIsNeverToldToContinue) {
  Workspace w;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId own = w.focused();
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const dock::PaneId joined = w.focused();
  for (const dock::PaneId pane : {own, joined}) {
    // Both panes become Codex sessions showing the notice, so the only difference left between
    // them is whether they have a child.
    std::optional<pane_table::PaneSession> session = w.app.panes.remove(pane);
    session->kind = pane_table::SessionKind::Codex;
    ASSERT_EQ(w.app.panes.insert(std::move(*session)), pane);
    w.send(panes::TabPressed{w.window, *w.tree().focused, pane == own ? 0u : 1u});
    w.type("printf 'selected model %s\\n' 'is at capacity'; cat");
    EXPECT_TRUE(eventually([&] { return w.shows(pane, "selected model is at capacity"); }));
  }
  // A joined session's pane writes to the host's program and has no child of its own; the shell
  // is kept alive aside so that anything written would still show.
  const std::shared_ptr<os::ChildProcessHandle> kept =
      std::exchange(w.app.panes.find(joined)->child, nullptr);
  // The joined pane meets the other conditions, kind and notice, and is left out for want of a
  // child alone.
  EXPECT_EQ(agents::capacity_blocked_sessions(w.app), std::vector{own});

  w.app.auto_retry_capacity = true;
  w.send(CapacityRetryTick{});
  EXPECT_TRUE(eventually([&] { return w.shows(own, "continue"); }));
  // Bytes reach the program in order: once the marker is back, a "continue" written before it
  // would be on the screen too.
  send_input_to_pane(w.app, w.app, w.app, joined, "marker\r");
  EXPECT_TRUE(eventually([&] { return w.shows(joined, "marker"); }));
  EXPECT_FALSE(w.shows(joined, "continue"));
}

}  // namespace
}  // namespace velbrin::panes
