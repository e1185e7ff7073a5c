// Which messages leave every view as it was, so that the window builds no view after them: a key
// typed into a shell pane that ends no search, selection or look back, its release, the modifiers,
// the pane's output and an exit poll that finds every child running. A message said to change
// nothing must leave a view that paints exactly what the one before it painted.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>

#include "../../support/shell_pane.h"
#include "app/app_view.h"
#include "element/probe.h"
#include "element/reconcile.h"
#include "element/same_picture.h"
#include "redraw/redraw_signal.h"

namespace velbrin::redraw {
namespace {

constexpr runtime::WindowId kMain{1};

// The key's name and the text it types are the same string here, so the press counts as typing.
// The palette's chord below builds its own event because it holds modifiers and carries no text.
workspace::WindowEvent typed(const std::string& text) {
  return workspace::WindowEvent{runtime::KeyPressed{.key = text, .text = text}};
}

// An empty `before` means the pane as the fixture opens it. The loop tests it before the call,
// since calling an empty std::function throws.
struct Case {
  std::string name;
  std::function<void(test_support::ShellPane&)> before;  // the state the message finds
  std::function<runtime::AppMessage()> message;
  bool views_changed = false;
};

TEST(ViewMarks, OnlyMessagesThatChangeNoViewLeaveTheViewsAlone) {
  const Case cases[] = {
      {"a key typed into a shell pane", {}, [] { return runtime::AppMessage(typed("a")); }, false},
      {"its release",
       {},
       [] {
         return runtime::AppMessage(workspace::WindowEvent{runtime::KeyReleased{.key = std::string("a")}});
       },
       false},
      {"the modifiers held",
       {},
       [] { return runtime::AppMessage(workspace::WindowEvent{runtime::ModifiersChanged{runtime::kShift}}); },
       false},
      {"the pane's output", [](test_support::ShellPane& shell) { shell.run("echo output"); },
       [] { return runtime::AppMessage(panes::RepaintTick{redraw::REDRAW_CONTENT}); }, false},
      {"an exit poll that finds every child running",
       {},
       [] { return runtime::AppMessage(panes::ExitPollTick{}); },
       false},
      {"an exit poll that finds the pane's session ended",
       [](test_support::ShellPane& shell) { shell.session().exited->store(true); },
       [] { return runtime::AppMessage(panes::ExitPollTick{}); }, true},
      {"a session's state",
       {},
       [] { return runtime::AppMessage(panes::RepaintTick{redraw::REDRAW_STATE}); },
       true},
      {"a key answering the pane's bell",
       [](test_support::ShellPane& shell) { shell.session().bell->store(true); },
       [] { return runtime::AppMessage(typed("a")); }, true},
      {"a key ending the pane's search",
       [](test_support::ShellPane& shell) {
         // The view sits behind its own lock, so each set-up that writes to it holds that lock.
         // The guard ends with the lambda, so the lock is free again before the view is built and
         // the key is sent.
         std::lock_guard lock(shell.session().view->lock);
         shell.session().view->find = pane_state::FindState{.query = "a"};
       },
       [] { return runtime::AppMessage(typed("a")); }, true},
      {"a key ending the pane's selection",
       [](test_support::ShellPane& shell) {
         std::lock_guard lock(shell.session().view->lock);
         shell.session().view->selection = pane_state::PaneSelection{.anchor = {0, 0}, .head = {0, 3}};
       },
       [] { return runtime::AppMessage(typed("a")); }, true},
      {"a key bringing a scrolled-back view to the live screen",
       [](test_support::ShellPane& shell) {
         std::lock_guard lock(shell.session().view->lock);
         shell.session().view->scroll_offset = 2;
       },
       [] { return runtime::AppMessage(typed("a")); }, true},
      {"the command palette's chord",
       {},
       [] {
         return runtime::AppMessage(workspace::WindowEvent{
             runtime::KeyPressed{.key = std::string("P"), .modifiers = runtime::kCtrl | runtime::kShift}});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own shell, so a bell, a search or an ended session set up for one cannot
    // reach the next.
    test_support::ShellPane shell;
    if (c.before) c.before(shell);
    // Built after the set-up and before the message, so the comparison below sees what the message
    // did and not what the set-up did.
    const runtime::AppElement before = app::app_view(shell.app, kMain);
    bool changed = false;
    // The update reports through this pointer. The flag starts false, so a message that leaves it
    // untouched reads as one that changed no view.
    shell.context.views_changed = &changed;
    shell.send(c.message());
    EXPECT_EQ(changed, c.views_changed);
    // A set flag ends the case here. The picture is compared just for messages that claim to
    // change nothing: a wrong claim there would leave an old picture on the window, while a
    // needless mark costs a rebuild.
    if (changed) continue;
    const runtime::AppElement after = app::app_view(shell.app, kMain);
    const element::Probe<runtime::AppMessage> was(before);
    const element::Probe<runtime::AppMessage> is(after);
    // Both calls of app_view build a new element, so the trees are compared by what they paint,
    // with reconcile matching the old tree to the new.
    EXPECT_TRUE(element::paints_same(was.tree(), was.layout(), is.tree(), is.layout(),
                                     element::reconcile(was.tree(), is.tree())))
        << "a message said to change no view changed one";
  }
}

}  // namespace
}  // namespace velbrin::redraw
