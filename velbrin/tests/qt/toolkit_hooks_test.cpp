/*
 * Checks that a window handle is answered with the occlusion value recorded for its top-level
 * window, and with false once that window is gone or when asked off the GUI thread. The recorded
 * values outlive the windows, so each test forgets the handles it recorded.
 */
#include "app_qt/toolkit_hooks.h"

#include <gtest/gtest.h>

#include <QWindow>
#include <thread>

#include "offscreen_application.h"
#include "os/window_occlusion.h"

namespace velbrin::app_qt {
namespace {

std::uint64_t handle_of(QWindow& window) { return static_cast<std::uint64_t>(window.winId()); }

TEST(RootWindowFlag, AChildAnswersItsTopLevelsFlag) {
  ensure_offscreen_application();
  QWindow top;
  QWindow child(&top);
  QWindow other;
  top.create();
  child.create();
  other.create();
  os::record_window_occlusion(handle_of(top), 1);
  os::record_window_occlusion(handle_of(child), 0);  // only the top-level's entry counts

  EXPECT_TRUE(root_window_flag(handle_of(top)));
  EXPECT_TRUE(root_window_flag(handle_of(child)));
  EXPECT_EQ(window_occlusion_hook(handle_of(child)), 1);
  EXPECT_FALSE(root_window_flag(handle_of(other))) << "nothing is recorded for that window";
  EXPECT_EQ(window_occlusion_hook(handle_of(other)), 0);

  // The child's own entry has been 0 all along, so its answer turns from true to false through the
  // top-level's entry alone.
  os::record_window_occlusion(handle_of(top), 0);
  EXPECT_FALSE(root_window_flag(handle_of(child)));
  os::forget_window_occlusion(handle_of(top));
  os::forget_window_occlusion(handle_of(child));
}

TEST(RootWindowFlag, GoneOrForeignWindowsAndOtherThreadsAnswerFalse) {
  ensure_offscreen_application();
  QWindow top;
  top.create();
  // Read once and kept: winId() after destroy() would create the native window again.
  const std::uint64_t handle = handle_of(top);
  os::record_window_occlusion(handle, 1);
  ASSERT_TRUE(root_window_flag(handle));

  // Starts true so that only the thread's own answer can make it false.
  bool from_another_thread = true;
  std::thread([&] { from_another_thread = root_window_flag(handle); }).join();
  EXPECT_FALSE(from_another_thread) << "Qt's window list was read off the GUI thread";

  EXPECT_FALSE(root_window_flag(0xfffffff0)) << "a handle of no window of this process";
  top.destroy();
  // The entry of 1 is still recorded here, so false comes from the missing window.
  EXPECT_FALSE(root_window_flag(handle)) << "a destroyed window still answered its old flag";
  os::forget_window_occlusion(handle);
}

}  // namespace
}  // namespace velbrin::app_qt
