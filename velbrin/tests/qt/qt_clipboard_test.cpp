// The clipboard adapter over Qt's clipboard on the offscreen platform.

#include "app_qt/qt_clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "offscreen_application.h"

namespace velbrin::app_qt {
namespace {

// Compares QtClipboard with Qt's own clipboard from both sides: text goes in through the adapter
// and is read from Qt, while images and URLs go in through Qt and are read from the adapter. The
// clipboard is one object shared by all tests, so it is cleared before each of them. The
// application has to exist before that first call.
class QtClipboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }
  void SetUp() override { QGuiApplication::clipboard()->clear(); }
  QtClipboard clipboard_;
};

TEST_F(QtClipboardTest, TextGoesRoundTheSystemClipboardAsUtf8) {
  // Letters of two and three UTF-8 bytes and a line break, so a Latin-1 conversion would show.
  const std::string text = "ls -la ~/Über\nsecond line ✓";
  ASSERT_TRUE(clipboard_.set_text(text).has_value());
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text) << "other programs see it";
  EXPECT_EQ(clipboard_.text().value(), std::optional<std::string>(text));
}

TEST_F(QtClipboardTest, AnEmptyClipboardHoldsNothing) {
  // Holding nothing is a successful answer, not an error.
  EXPECT_EQ(clipboard_.text().value(), std::nullopt);
  EXPECT_EQ(clipboard_.image().value(), std::nullopt);
  EXPECT_TRUE(clipboard_.file_list().value().empty());
}

TEST_F(QtClipboardTest, ImagesComeAsTopDownRgbaRowsWithoutPadding) {
  // Three pixels wide: Qt pads such rows, ours must not be.
  QImage image(3, 2, QImage::Format_ARGB32);
  // The pixel 1, 2, 3 at alpha 128 would come out changed if colours were premultiplied or
  // channels reordered.
  const QRgb colours[2][3] = {{qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 255), qRgba(0, 0, 255, 255)},
                              {qRgba(1, 2, 3, 128), qRgba(10, 20, 30, 255), qRgba(0, 0, 0, 0)}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, colours[y][x]);
  QGuiApplication::clipboard()->setImage(image);

  const std::optional<clipboard::ClipboardImage> read = clipboard_.image().value();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, 3u);
  EXPECT_EQ(read->height, 2u);
  ASSERT_EQ(read->rgba.size(), 3u * 2u * 4u);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Rows are 12 bytes long and follow each other directly: the pixel at x 1, y 1 starts at (3
      // + 1) * 4 = 16.
      const std::size_t at = (static_cast<std::size_t>(y) * 3 + x) * 4;
      const QRgb c = colours[y][x];
      EXPECT_EQ(read->rgba[at + 0], qRed(c)) << x << "," << y;
      EXPECT_EQ(read->rgba[at + 1], qGreen(c)) << x << "," << y;
      EXPECT_EQ(read->rgba[at + 2], qBlue(c)) << x << "," << y;
      EXPECT_EQ(read->rgba[at + 3], qAlpha(c)) << x << "," << y;
    }
  }
}

TEST_F(QtClipboardTest, FileListKeepsLocalFilesInClipboardOrder) {
  auto* data = new QMimeData;
  // The web address must drop out, and "b file" before "a" shows that the list is not sorted.
  data->setUrls({QUrl::fromLocalFile("/tmp/b file.txt"), QUrl("https://example.com/a.txt"),
                 QUrl::fromLocalFile("/tmp/a.png")});
  // The clipboard takes ownership of the data, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
  const std::vector<std::filesystem::path> files = clipboard_.file_list().value();
  EXPECT_EQ(files, (std::vector<std::filesystem::path>{"/tmp/b file.txt", "/tmp/a.png"}));
}

}  // namespace
}  // namespace velbrin::app_qt
