// A window of the program on a private X server: a window manager's new word on its states,
// set by another client as a manager would, is told by the toolkit's own connection; the other
// properties set on it (the user time the toolkit sets at every key) tell nothing.

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/xcb_atom.h"
#include "app_qt/app_window.h"
#include "private_x_application.h"
#include "testing/eventually.h"

namespace velbrin::app_qt {
namespace {

// Another client on the same server, setting properties on the program's window.
class Setter {
 public:
  Setter() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~Setter() { xcb_disconnect(connection_); }
  bool ok() const { return xcb_connection_has_error(connection_) == 0; }
  void set(xcb_window_t window, const char* name) {
    const std::uint32_t value = 1;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(name), XCB_ATOM_CARDINAL, 32, 1,
                        &value);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }
  std::uint32_t atom(const char* name) { return test_support::intern_atom(connection_, name); }

 private:
  xcb_connection_t* connection_;
};

class WindowManagerStates : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(start_private_x_application()) << "Xvfb did not start"; }
};

// A second window's state, set after each property, marks where the first window's events end:
// the toolkit's connection hands them over in the order the server made them.
TEST_F(WindowManagerStates, TheWindowTellsOfEachNewWordOnItsStatesAndOfNoOtherProperty) {
  constexpr runtime::WindowId kTested{7};
  constexpr runtime::WindowId kMarker{8};
  auto told = std::make_shared<std::map<runtime::WindowId, int>>();
  auto sink = std::make_shared<EventSink>(
      [told](const runtime::RuntimeEvent& event, runtime::Capture, runtime::WindowId window) {
        if (std::holds_alternative<runtime::WindowManagerStateEvent>(event)) ++(*told)[window];
      });
  std::vector<AppWindow*> windows;
  const WindowManagerStateNotices notices = toolkit_window_manager_state_notices();
  for (const runtime::WindowId id : {kTested, kMarker}) {
    windows.push_back(new AppWindow(id, sink, notices));
    windows.back()->resize(200, 100);
    windows.back()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.back()));
  }
  Setter setter;
  ASSERT_TRUE(setter.ok());
  const auto tested = static_cast<xcb_window_t>(windows[0]->winId());
  const auto marker = static_cast<xcb_window_t>(windows[1]->winId());

  struct Case {
    const char* property;
    int told;
  };
  const std::vector<Case> cases = {{"_NET_WM_USER_TIME", 0},
                                   {"_NET_WM_STATE", 1},
                                   {"WM_STATE", 1},
                                   {"_NET_WM_WINDOW_OPACITY", 1},
                                   {"_NET_WM_NAME", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    told->clear();
    setter.set(tested, c.property);
    setter.set(marker, "_NET_WM_STATE");
    ASSERT_TRUE(testing_support::eventually([&] { return (*told)[kMarker] == 1; },
                                            testing_support::kHangDeadline,
                                            [] { QApplication::processEvents(QEventLoop::AllEvents, 10); }));
    EXPECT_EQ((*told)[kTested], c.told);
  }

  *sink = nullptr;
  for (AppWindow* window : windows) {
    window->allow_close();
    delete window;
  }
}

// The word is told for the window it is on only.
TEST_F(WindowManagerStates, ANoticeOfAnotherWindowTellsNothing) {
  Setter setter;
  ASSERT_TRUE(setter.ok());
  const WindowManagerStateNotices notices = toolkit_window_manager_state_notices();
  xcb_property_notify_event_t notice{};
  notice.response_type = XCB_PROPERTY_NOTIFY;
  notice.window = 0x51;
  notice.atom = setter.atom("_NET_WM_STATE");
  EXPECT_TRUE(notices.tells("xcb_generic_event_t", &notice, 0x51));
  EXPECT_FALSE(notices.tells("xcb_generic_event_t", &notice, 0x52));
  EXPECT_FALSE(notices.tells("windows_generic_MSG", &notice, 0x51));
}

}  // namespace
}  // namespace velbrin::app_qt
