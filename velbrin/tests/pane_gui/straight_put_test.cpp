// A widget's few changed pixels put straight into its window on a private X server, read back from
// the server itself: they reach the window and its backing store, survive an expose, and are left
// to the toolkit's paint wherever something else draws over them.

#include "app_qt/straight_put.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/private_x_server.h"
#include "../support/qt_events.h"
#include "qt_on_private_server.h"

namespace velbrin::app_qt {
namespace {

using velbrin::test_support::eventually_with_events;

constexpr QRgb kOld = 0xff203040;
constexpr QRgb kNew = 0xffc0a010;

// Paints its picture and nothing else, as a pane does, and tells its put of its paints and moves;
// counts its paints.
class PictureWidget final : public QWidget {
 public:
  explicit PictureWidget(QWidget* parent) : QWidget(parent), picture(200, 100, QImage::Format_RGB32) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    picture.fill(kOld);
  }
  QImage picture;
  StraightPut put;
  QRect puttable{0, 0, 200, 100};  // where puts go; a pane's grid leaves a strip beside it
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    put.painted(*this, event->region(), puttable);
    QPainter(this).drawImage(0, 0, picture);
  }
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    put.moved();
  }
};

xcb_connection_t* connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The window's pixel at `at` (window pixels) as the X server holds it; its round trip comes after
// everything sent before on the toolkit's connection.
QRgb server_pixel(const QWidget& window, QPoint at) {
  const xcb_get_image_cookie_t asked =
      xcb_get_image(connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(window.winId()),
                    static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()), 1, 1, ~0u);
  xcb_get_image_reply_t* reply = xcb_get_image_reply(connection(), asked, nullptr);
  if (reply == nullptr) return 0;
  QRgb pixel = 0;
  if (xcb_get_image_data_length(reply) >= 4) std::memcpy(&pixel, xcb_get_image_data(reply), 4);
  std::free(reply);
  return pixel | 0xff000000u;
}

QRgb stored_pixel(const QWidget& window, QPoint at) {
  const auto* stored = static_cast<const QImage*>(window.backingStore()->paintDevice());
  return stored->pixel(at) | 0xff000000u;
}

class StraightPutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<test_support::PrivateXServer>("1280x800x24", server_arguments());
    ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start";
    application_ = start_qt_on<QApplication>(*server_);
    window_ = std::make_unique<QWidget>();
    window_->resize(320, 200);
    pane_ = new PictureWidget(window_.get());
    pane_->setGeometry(40, 30, 200, 100);
    window_->show();
    ASSERT_TRUE(eventually_with_events([&] { return server_pixel(*window_, kCell) == kOld; }))
        << "the window never showed its first picture";
  }

  virtual std::vector<std::string> server_arguments() const { return {}; }

  void TearDown() override {
    window_.reset();
    application_.reset();
    server_.reset();
  }

  // The cell the tests change, in the pane's pixels and in the window's.
  static constexpr QRect kArea{10, 20, 18, 16};
  static constexpr QPoint kCell{40 + 10 + 5, 30 + 20 + 5};

  bool put_new_cell(QRgb colour = kNew) {
    QPainter(&pane_->picture).fillRect(kArea, QColor::fromRgb(colour));
    return pane_->put.put(*pane_, pane_->picture, kArea);
  }

  // Another client's window over ours, then gone: the server asks the toolkit for what it lost.
  // True when the window comes back with `colour` at `cell`.
  bool covered_and_uncovered_shows(QRgb colour, QPoint cell = kCell) {
    xcb_connection_t* other = xcb_connect(server_->name().c_str(), nullptr);
    if (xcb_connection_has_error(other) != 0) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t cover = xcb_generate_id(other);
    const std::uint32_t values[] = {0xffffffu, 1};
    xcb_create_window(other, XCB_COPY_FROM_PARENT, cover, screen->root, 0, 0, 600, 400, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(other, cover);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    const bool hidden = eventually_with_events([&] { return server_pixel(*window_, cell) != colour; });
    xcb_unmap_window(other, cover);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    const bool back =
        hidden && eventually_with_events([&] { return server_pixel(*window_, cell) == colour; });
    xcb_disconnect(other);
    return back;
  }

  std::unique_ptr<test_support::PrivateXServer> server_;
  std::unique_ptr<QApplication> application_;
  std::unique_ptr<QWidget> window_;
  PictureWidget* pane_ = nullptr;
};

TEST_F(StraightPutTest, TheCellsReachTheWindowAndItsBackingStoreWithoutAPaint) {
  const int paints = pane_->paints;
  ASSERT_TRUE(put_new_cell());
  EXPECT_EQ(server_pixel(*window_, kCell), kNew) << "the put never reached the window";
  EXPECT_EQ(server_pixel(*window_, kCell + QPoint(kArea.width(), 0)), kOld) << "put beyond its area";
  EXPECT_EQ(stored_pixel(*window_, kCell), kNew) << "the backing store still holds the old cell";
  EXPECT_EQ(pane_->paints, paints);
}

TEST_F(StraightPutTest, AWindowCoveredAndUncoveredAfterThePutShowsTheNewCells) {
  ASSERT_TRUE(put_new_cell());
  EXPECT_TRUE(covered_and_uncovered_shows(kNew)) << "the window came back with the old cell";
}

TEST_F(StraightPutTest, AfterAMoveTheCellsSurviveAnExposeAndAWholePaintFreesThePutAgain) {
  pane_->move(60, 40);
  const QPoint cell = kCell + QPoint(20, 10);
  ASSERT_TRUE(eventually_with_events([&] { return server_pixel(*window_, cell) == kOld; }));
  // The toolkit copied the old pixels within the server's copy of the window and takes them from
  // there at the next expose; what the put declines, the paint draws, as in a pane.
  if (!put_new_cell()) pane_->update(kArea);
  EXPECT_TRUE(covered_and_uncovered_shows(kNew, cell)) << "the window came back with the old cell";
  pane_->update();
  const int paints = pane_->paints;
  ASSERT_TRUE(eventually_with_events([&] { return pane_->paints > paints; }));
  EXPECT_TRUE(put_new_cell(kOld)) << "a paint of the whole widget did not free the put again";
  EXPECT_TRUE(covered_and_uncovered_shows(kOld, cell));
}

TEST_F(StraightPutTest, AfterAMoveAPaintOfAllItPutsIntoFreesThePutThereAndNotBeside) {
  // As a pane, whose grid is painted without the strip beside it.
  pane_->puttable = QRect(0, 0, 190, 100);
  pane_->move(60, 40);
  const int paints = pane_->paints;
  pane_->update(pane_->puttable);
  ASSERT_TRUE(eventually_with_events([&] { return pane_->paints > paints; }));
  EXPECT_TRUE(put_new_cell()) << "a paint of all it puts into did not free the put";
  EXPECT_EQ(server_pixel(*window_, kCell + QPoint(20, 10)), kNew);
  QPainter(&pane_->picture).fillRect(QRect(186, 0, 8, 8), QColor::fromRgb(kNew));
  EXPECT_FALSE(pane_->put.put(*pane_, pane_->picture, QRect(186, 0, 8, 8))) << "put beside what was painted";
}

struct Declined {
  std::string name;
  std::function<QRect(QWidget& window, QWidget& pane)> arrange;  // the area to put
};

TEST_F(StraightPutTest, WhereAnythingElseDrawsOverTheCellsThePutLeavesThemToThePaint) {
  const Declined cases[] = {
      {"a sibling stacked above",
       [](QWidget& window, QWidget&) {
         auto* over = new QWidget(&window);
         over->setGeometry(40 + 20, 30 + 25, 30, 30);
         over->show();
         return kArea;
       }},
      {"a child of the widget",
       [](QWidget&, QWidget& pane) {
         auto* child = new QWidget(&pane);
         child->setGeometry(0, 0, 15, 25);
         child->show();
         return kArea;
       }},
      {"a mask leaving part of the area out",
       [](QWidget&, QWidget& pane) {
         pane.setMask(QRegion(0, 0, 200, 100) - QRegion(12, 22, 4, 4));
         return kArea;
       }},
      {"more pixels than a key's cells", [](QWidget&, QWidget&) { return QRect(0, 0, 200, 100); }},
      {"an area reaching out of the widget", [](QWidget&, QWidget&) { return QRect(190, 90, 16, 16); }},
  };
  for (const Declined& declined : cases) {
    SCOPED_TRACE(declined.name);
    // Clear of the fixture's window: its pixels would pass for this one's before it is painted.
    auto window = std::make_unique<QWidget>();
    window->setGeometry(0, 400, 320, 200);
    auto* pane = new PictureWidget(window.get());
    pane->setGeometry(40, 30, 200, 100);
    const QRect area = declined.arrange(*window, *pane);
    // A pixel the put would have changed, clear of what lies over the cell.
    const QPoint probe = pane->pos() + (area & pane->rect()).bottomRight();
    window->show();
    ASSERT_TRUE(
        eventually_with_events([&] { return pane->paints > 0 && server_pixel(*window, probe) == kOld; }));
    QPainter(&pane->picture).fillRect(area, QColor::fromRgb(kNew));
    EXPECT_FALSE(pane->put.put(*pane, pane->picture, area));
    EXPECT_EQ(server_pixel(*window, probe), kOld);
  }
}

TEST_F(StraightPutTest, ASiblingStackedBelowLeavesTheCellsToThePut) {
  auto* below = new QWidget(window_.get());
  below->setGeometry(40, 30, 100, 100);
  below->show();
  below->lower();
  ASSERT_TRUE(put_new_cell());
  EXPECT_EQ(server_pixel(*window_, kCell), kNew);
}

// Without shared memory the toolkit keeps the window's pixels on the server and sends only what it
// paints there: a put would be lost to the next expose.
class StraightPutNoSharedMemoryTest : public StraightPutTest {
 protected:
  std::vector<std::string> server_arguments() const override { return {"-extension", "MIT-SHM"}; }
};

TEST_F(StraightPutNoSharedMemoryTest, ThePutLeavesTheCellsToThePaintAndAnExposeShowsThem) {
  EXPECT_FALSE(put_new_cell());
  pane_->update(kArea);
  ASSERT_TRUE(eventually_with_events([&] { return server_pixel(*window_, kCell) == kNew; }));
  EXPECT_TRUE(covered_and_uncovered_shows(kNew)) << "the window came back with the old cell";
}

}  // namespace
}  // namespace velbrin::app_qt
