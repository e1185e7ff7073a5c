// The window's own messages through the update function: the input method closing, modifier and
// file-drag notes, status notices, the Agent Dock coming into view, and terminal events stamped
// with their window.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../../support/message_printer.h"
#include "../../support/recording_clipboard.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "orchestrator/records_browser.h"
#include "panes/copy_paste.h"
#include "runtime/input_epochs.h"
#include "session/terminal.h"
#include "vt/shared_screen.h"
#include "workspace/window_ime.h"

namespace velbrin::workspace {
namespace {

constexpr runtime::WindowId kMain{1};
constexpr runtime::WindowId kOther{2};

// Two open windows whose panes have no program; the test reads what each pane was sent.
struct Desk {
  // The context holds the address of this object's clipboard, so a Desk has to stay where it was
  // built: the context of a copy would still point at the first one's clipboard.
  app::App app;
  test_support::RecordingClipboard clipboard;
  app::UpdateContext context{.clipboard = &clipboard};
  // Indexed by the pane id's value. Slots for ids that add_pane did not hand out stay null, so
  // sent_to may be called just for panes that came from add_pane.
  std::vector<std::shared_ptr<std::string>> typed;

  Desk() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kMain, runtime::WindowKind::Main});
    app::handle_window_opened(app,
                              runtime::WindowOpened{std::nullopt, kOther, runtime::WindowKind::Detached});
    app::handle_window_focused(app, kMain);
  }
  dock::DockTree& dock(runtime::WindowId window) { return app.window_states.at(window).dock; }
  dock::PaneId add_pane(runtime::WindowId window) {
    // The writer and the typed list share this string, so what was written can still be read after
    // the pane has left its window or even the pane table.
    auto sent = std::make_shared<std::string>();
    const dock::PaneId pane =
        app.panes.insert({.label = "shell",
                          .terminal = session::new_terminal(vt::make_locked_screen(80, 24)),
                          .writer = std::make_shared<session::SessionWriter>(
                              [sent](std::string_view bytes) { sent->append(bytes); })});
    // Ids are used as indexes, so the list grows to one more than the id: pane 3 needs four slots.
    if (typed.size() <= pane.value) typed.resize(pane.value + 1);
    typed[pane.value] = sent;
    dock::DockTree& tree = dock(window);
    // Adds the tab behind the last one. The window must have a focused group, as both windows do
    // once opened.
    tree.insert_tab(*tree.focused, tree.tabs_of(*tree.focused)->panes.size(), pane);
    return pane;
  }
  const std::string& sent_to(dock::PaneId pane) const { return *typed[pane.value]; }
  pane_state::PaneViewState& view(dock::PaneId pane) { return *app.panes.find(pane)->view; }
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
  // The task's ready messages, in order.
  static std::vector<runtime::AppMessage> ready_messages(runtime::Task& task) {
    // The messages are moved out, so a task can be read this way once. Items of other kinds are
    // skipped.
    std::vector<runtime::AppMessage> messages;
    for (runtime::TaskItem& item : task.items) {
      if (auto* ready = std::get_if<runtime::ReadyMessage>(&item))
        messages.push_back(std::move(ready->message));
    }
    return messages;
  }
};

// Everything but retained is fixed, so two calls with the same argument compare equal and a test
// can check that a composition was left untouched.
pane_state::ImePreedit composition(std::uint8_t retained) {
  return pane_state::ImePreedit{
      .text = "ka", .caret = 2, .anchor_row = 3, .anchor_column = 4, .retained = retained};
}

TEST(WindowImeClosed, DropsTheCompositionOfEveryPaneOfThatWindowOnly) {
  Desk desk;
  // Both panes of kMain are tabs of the same group, so at most one of them is in front; the
  // composition of the tab behind has to go as well.
  const dock::PaneId shown = desk.add_pane(kMain);
  const dock::PaneId retained = desk.add_pane(kMain);
  const dock::PaneId elsewhere = desk.add_pane(kOther);
  desk.view(shown).preedit = composition(0);
  desk.view(retained).preedit = composition(1);  // emptied by the input method, kept on screen
  desk.view(elsewhere).preedit = composition(0);

  EXPECT_TRUE(desk.send(WindowImeClosed{kMain}).empty());
  EXPECT_FALSE(desk.view(shown).preedit);
  EXPECT_FALSE(desk.view(retained).preedit);
  EXPECT_EQ(desk.view(elsewhere).preedit, composition(0)) << "another window's input method is its own";
}

TEST(WindowImeClosed, CountsThePanesThatHadACompositionAndIgnoresAGoneWindow) {
  Desk desk;
  const dock::PaneId first = desk.add_pane(kMain);
  desk.add_pane(kMain);
  desk.view(first).preedit = composition(1);
  // The window has two panes but one composition, so the count is 1. The second call finds nothing
  // left, and an unknown window counts as 0 instead of failing.
  EXPECT_EQ(clear_window_ime_preedit(desk.app, desk.app, kMain), 1u);
  EXPECT_EQ(clear_window_ime_preedit(desk.app, desk.app, kMain), 0u);
  EXPECT_EQ(clear_window_ime_preedit(desk.app, desk.app, runtime::WindowId{99}), 0u);
}

TEST(WindowEventNotes, ModifiersAreRememberedAndFileDragsMarkTheTargetWindow) {
  Desk desk;
  EXPECT_TRUE(desk.send(WindowEvent{runtime::ModifiersChanged{runtime::kCtrl | runtime::kShift}}).empty());
  EXPECT_EQ(desk.app.keyboard_modifiers, runtime::kCtrl | runtime::kShift);
  // The event carries the whole set of held keys and replaces the old one, so 0 clears both Ctrl
  // and Shift.
  desk.send(WindowEvent{runtime::ModifiersChanged{0}});
  EXPECT_EQ(desk.app.keyboard_modifiers, 0u);

  const auto hover = [&](runtime::WindowId window) {
    return desk.app.window_states.at(window).file_drag_hover;
  };
  // The event names no window; the mark lands on kMain, the window that has the focus.
  desk.send(WindowEvent{runtime::FileHovered{"/tmp/a.txt"}});
  EXPECT_TRUE(hover(kMain));
  EXPECT_FALSE(hover(kOther));
  desk.send(WindowEvent{runtime::FilesHoveredLeft{}});
  EXPECT_FALSE(hover(kMain));
  // Sets the hover again, so that the drop has something to end.
  desk.send(WindowEvent{runtime::FileHovered{"/tmp/a.txt"}});
  // No pane has the focus, so the dropped file goes nowhere, but the hover ends.
  desk.send(WindowEvent{runtime::FileDropped{"/tmp/a.txt"}});
  EXPECT_FALSE(hover(kMain));
}

TEST(ShowStatusNotice, ATextBecomesTheNoticeAndNoTextKeepsTheOldOne) {
  Desk desk;
  desk.send(ShowStatusNotice{"window handle: not available"});
  ASSERT_TRUE(desk.app.status_notice);
  EXPECT_EQ(desk.app.status_notice->text, "window handle: not available");
  const auto posted = desk.app.status_notice->posted;
  desk.send(ShowStatusNotice{});
  ASSERT_TRUE(desk.app.status_notice);
  EXPECT_EQ(desk.app.status_notice->text, "window handle: not available");
  // The time has to stay as well as the text: an empty notice, such as a successful window action
  // answers with, must not make an old notice look new.
  EXPECT_EQ(desk.app.status_notice->posted, posted);
}

TEST(AgentDockShown, RebuildsTheRowsAndAsksForBothStatusesAtOnce) {
  Desk desk;
  const dock::PaneId pane = desk.add_pane(kMain);
  ASSERT_TRUE(desk.app.session_rows.empty());
  // The rows are empty up to here although a pane exists; showing the view is what builds them.
  // The same message sent again collapses the panel.
  runtime::Task shown = desk.send(ToggleWindowSidePanelView{kMain, runtime::SidePanelView::AgentDock});
  ASSERT_EQ(desk.app.session_rows.size(), 1u);
  EXPECT_EQ(desk.app.session_rows.front().pane, pane);
  EXPECT_EQ(
      Desk::ready_messages(shown),
      (std::vector<runtime::AppMessage>{agents::PollLocalAgentStatus{}, agents::RefreshRemoteDockStats{}}));

  // Hiding it, or showing another view, asks for nothing.
  runtime::Task hidden = desk.send(ToggleWindowSidePanelView{kMain, runtime::SidePanelView::AgentDock});
  EXPECT_TRUE(desk.app.window_states.at(kMain).side_panel_collapsed);
  EXPECT_TRUE(Desk::ready_messages(hidden).empty());
  runtime::Task projects = desk.send(ToggleWindowSidePanelView{kMain, runtime::SidePanelView::Projects});
  EXPECT_TRUE(Desk::ready_messages(projects).empty());
}

// One control byte, the one Ctrl+C sends. It reaches the writer unchanged, so a delivered event is
// easy to tell from a dropped one.
const runtime::TerminalEvent kInterrupt = runtime::terminal_event::Input{"\x03"};

// The event as a widget of the pane's window would stamp it now.
panes::WindowTerminalEvent stamped_now(const app::App& app, runtime::WindowId window, dock::PaneId pane) {
  // Reads the epoch at the time of the call, so the stamp has to be made before the change it is
  // tested against.
  return panes::WindowTerminalEvent{kInterrupt, window, pane, runtime::window_input_epoch(app, window)};
}

TEST(WindowTerminalEvent, ReachesThePaneOnlyWhileItsStampHolds) {
  // after_stamp is a plain function pointer, so the lambdas below can capture nothing and reach
  // all state through the Desk they are given.
  struct Case {
    const char* name;
    void (*after_stamp)(Desk&, dock::PaneId);
    bool delivered;
  };
  const Case cases[] = {
      {"nothing changed", [](Desk&, dock::PaneId) {}, true},
      {"the window's epoch advanced",
       [](Desk& desk, dock::PaneId) { runtime::bump_native_input_epoch(desk.app, kMain); }, false},
      {"another window's epoch advanced",
       [](Desk& desk, dock::PaneId) { runtime::bump_native_input_epoch(desk.app, kOther); }, true},
      {"the Orchestrators panel took the keyboard and gave it back",
       [](Desk& desk, dock::PaneId) {
         // By the time the event arrives the panes have the keyboard again, so its current owner
         // gives no reason to refuse. The event is dropped because entering the mode made its
         // stamp out of date.
         orchestrator::enter_orchestrator_keyboard_mode(desk.app, desk.app, kMain);
         runtime::clear_orchestrator_keyboard_mode(desk.app.window_states.at(kMain));
       },
       false},
      {"the Orchestrators panel owns the keyboard",
       [](Desk& desk, dock::PaneId) {
         // Sets the fields directly instead of entering the mode, which leaves the epoch as
         // stamped. Here the check for who owns the keyboard has to refuse the event.
         runtime::WindowState& window = desk.app.window_states.at(kMain);
         window.side_panel_view = runtime::SidePanelView::Managers;
         window.manager_browser.active = true;
         window.orchestrator_keyboard_mode = true;
       },
       false},
      {"the pane moved to another window",
       [](Desk& desk, dock::PaneId pane) {
         dock::DockTree& from = desk.dock(kMain);
         // The place is copied before the tab is removed, since remove_tab needs both its group
         // and its index. The pane and its writer live on, and just its window no longer matches
         // the stamp.
         const dock::PanePlace place = *from.find_pane(pane);
         from.remove_tab(place.group, place.index);
         dock::DockTree& to = desk.dock(kOther);
         to.insert_tab(*to.focused, 0, pane);
       },
       false},
      {"every window closed", [](Desk& desk, dock::PaneId) { desk.app.window_states.clear(); }, false},
  };
  for (const Case& c : cases) {
    Desk desk;
    const dock::PaneId pane = desk.add_pane(kMain);
    panes::WindowTerminalEvent stamped = stamped_now(desk.app, kMain, pane);
    c.after_stamp(desk, pane);
    // The task is empty whether the event was delivered or dropped, because the bytes go straight
    // to the pane's writer. What the pane was sent is the real result.
    EXPECT_TRUE(desk.send(std::move(stamped)).empty()) << c.name;
    EXPECT_EQ(desk.sent_to(pane), c.delivered ? "\x03" : "") << c.name;
  }
}

TEST(PasteTextIntoPane, EndsThePanesSelectionBeforeWriting) {
  Desk desk;
  const dock::PaneId pane = desk.add_pane(kMain);
  desk.view(pane).selection = pane_state::PaneSelection{.anchor = {0, 0}, .head = {0, 5}};
  // The cached text belongs to the selection. Both are set, so that clearing the one and leaving
  // the other, which would keep stale text for a later copy, fails the test.
  desk.view(pane).selection_text_cache = "hello";
  panes::paste_text_into_pane(desk.app, desk.app, desk.app, pane, "a\tb\r\nc");
  EXPECT_FALSE(desk.view(pane).selection);
  EXPECT_FALSE(desk.view(pane).selection_text_cache);
  EXPECT_EQ(desk.sent_to(pane), "a\tb\nc") << "a shell pane keeps its tabs; carriage returns go";
}

}  // namespace
}  // namespace velbrin::workspace
