// The release watcher after a system move or resize, on Qt's offscreen platform (where the
// button is up).

#include "app_qt/frame_release.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "offscreen_application.h"

namespace velbrin::app_qt {
namespace {

class CountingWidget final : public QWidget {
 public:
  int releases = 0;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) ++releases;
  }
};

class FrameRelease : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }
};

TEST_F(FrameRelease, TheWidgetGetsOneReleaseOnceTheButtonIsUp) {
  CountingWidget widget;
  widget.show();
  watch_frame_release(&widget);
  EXPECT_EQ(widget.releases, 0) << "the button is polled, not taken as up at once";
  // A loaded machine may run the poll's timer late, so the release is waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return widget.releases > 0; }, 5000));
  EXPECT_EQ(widget.releases, 1);
  QTest::qWait(5 * kFrameReleasePollMs);
  EXPECT_EQ(widget.releases, 1) << "the watch is over";
}

TEST_F(FrameRelease, AReleaseThatArrivesOnItsOwnEndsTheWatch) {
  CountingWidget widget;
  widget.show();
  watch_frame_release(&widget);
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::qWait(5 * kFrameReleasePollMs);
  EXPECT_EQ(widget.releases, 1);
}

}  // namespace
}  // namespace velbrin::app_qt
