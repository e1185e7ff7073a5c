// A program that asked for focus reports hears when its pane gets and loses the keyboard: to
// another window, another tab, or a dialog over the window; one that did not ask hears nothing.

#include <gtest/gtest.h>

#include <string>

#include "../../support/recording_pane.h"
#include "app/focus_reports.h"
#include "palette/messages.h"
#include "runtime/dock_actions.h"
#include "workspace/dock_messages.h"
#include "workspace/window_messages.h"

namespace velbrin {
namespace {

using pane_table::SessionKind;
using test_support::RecordingPane;

constexpr runtime::WindowId kWindow{1};

TEST(FocusReports, AProgramThatAskedHearsTheKeyboardComeAndGo) {
  RecordingPane pane(SessionKind::Shell, "ready", "ready", "printf '\\033[?1004h'; ");
  // The mode is in the pane's screen once "ready" shows: nothing was reported for the focus the
  // pane already had.
  std::string heard;
  const auto hears = [&](runtime::AppMessage message, std::string_view report) {
    pane.desk.send(std::move(message));
    heard += report;
    EXPECT_EQ(pane.received(heard), heard);
  };
  hears(workspace::WindowUnfocused{kWindow}, "\x1b[O");
  hears(workspace::WindowFocused{kWindow}, "\x1b[I");
  hears(palette::TogglePalette{}, "\x1b[O");
  hears(palette::ClosePalette{}, "\x1b[I");
  // A second tab takes the keyboard; choosing the first again gives it back.
  hears(workspace::OpenNewTab{}, "\x1b[O");
  ASSERT_NE(app::pane_with_keyboard(pane.desk.app), pane.desk.pane);
  const auto place = runtime::locate_pane(pane.desk.app, pane.desk.pane);
  ASSERT_TRUE(place);
  hears(panes::TabPressed{place->window, place->group, place->index}, "\x1b[I");
  EXPECT_EQ(app::pane_with_keyboard(pane.desk.app), pane.desk.pane);
}

TEST(FocusReports, AProgramThatDidNotAskHearsNothing) {
  RecordingPane pane(SessionKind::Shell, "ready", "ready");
  pane.desk.send(workspace::WindowUnfocused{kWindow});
  pane.desk.send(workspace::WindowFocused{kWindow});
  pane.desk.send(palette::TogglePalette{});
  pane.desk.send(palette::ClosePalette{});
  pane.desk.send(workspace::OpenNewTab{});
  ASSERT_TRUE(pane.desk.app.panes.find(pane.desk.pane)->writer->write("x"));
  EXPECT_EQ(pane.received("x"), "x");
}

}  // namespace
}  // namespace velbrin
