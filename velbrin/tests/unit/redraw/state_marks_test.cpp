// Which messages leave the whole application state as it was, so that the window neither builds
// the subscriptions nor refreshes its panes after a batch of only them: a key's release that
// nothing takes. A message said to change nothing must leave the subscriptions and the view as
// they were; one that moves anything (the pane the keyboard reports to, say) must not say it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../support/shell_pane.h"
#include "app/app_view.h"
#include "app/subscriptions.h"
#include "element/probe.h"
#include "element/reconcile.h"
#include "element/same_picture.h"
#include "redraw/redraw_signal.h"

namespace velbrin::redraw {
namespace {

constexpr runtime::WindowId kMain{1};

runtime::AppMessage window_event(runtime::RuntimeEvent event) {
  return runtime::AppMessage(workspace::WindowEvent{std::move(event)});
}

std::vector<std::string> subscription_keys(const app::App& app) {
  std::vector<std::string> keys;
  for (const runtime::Subscription& subscription : app::build_subscriptions(app, {}))
    keys.push_back(subscription.key);
  return keys;
}

struct Case {
  std::string name;
  std::function<void(test_support::ShellPane&)> before;  // the state the message finds
  std::function<runtime::AppMessage()> message;
  bool state_changed = false;
};

TEST(StateMarks, OnlyMessagesThatChangeNothingLeaveTheStateAlone) {
  const Case cases[] = {
      {"a key's release",
       {},
       [] { return window_event(runtime::KeyReleased{.key = std::string("a")}); },
       false},
      {"a key's release that finds the keyboard's pane unreported",
       [](test_support::ShellPane& shell) { shell.app.keyboard_pane.reset(); },
       [] { return window_event(runtime::KeyReleased{.key = std::string("a")}); }, true},
      {"a key typed into a shell pane",
       {},
       [] { return window_event(runtime::KeyPressed{.key = std::string("a"), .text = std::string("a")}); },
       true},
      {"the modifiers held",
       {},
       [] { return window_event(runtime::ModifiersChanged{runtime::kShift}); },
       true},
      {"the pane's output", [](test_support::ShellPane& shell) { shell.run("echo output"); },
       [] { return runtime::AppMessage(panes::RepaintTick{redraw::REDRAW_CONTENT}); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ShellPane shell;
    if (c.before) c.before(shell);
    const std::vector<std::string> keys_before = subscription_keys(shell.app);
    const runtime::AppElement before = app::app_view(shell.app, kMain);
    bool changed = false;
    shell.context.state_changed = &changed;
    shell.send(c.message());
    EXPECT_EQ(changed, c.state_changed);
    if (changed) continue;
    EXPECT_EQ(subscription_keys(shell.app), keys_before)
        << "a message said to change nothing moved a subscription";
    const runtime::AppElement after = app::app_view(shell.app, kMain);
    const element::Probe<runtime::AppMessage> was(before);
    const element::Probe<runtime::AppMessage> is(after);
    EXPECT_TRUE(element::paints_same(was.tree(), was.layout(), is.tree(), is.layout(),
                                     element::reconcile(was.tree(), is.tree())))
        << "a message said to change nothing changed a view";
  }
}

}  // namespace
}  // namespace velbrin::redraw
