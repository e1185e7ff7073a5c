#pragma once

// Puts a few changed pixels of a widget straight into its X window, past the toolkit's paint. The
// toolkit's backing store waits for a round trip to the X server before it paints over what it last
// sent through shared memory, which a key's echo always does (the old cursor cell): two thread runs
// a key. Here the pixels go down the toolkit's own connection, after everything it sent before, and
// into the backing store's image too, so that its later flushes (an expose, a paint beside) show
// them as well.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;
struct xcb_connection_t;

namespace velbrin::app_qt {

class StraightPut {
 public:
  // A key's few cells; more goes through the toolkit's shared memory, which costs the server no copy.
  static constexpr int kMostPixels = 16384;

  StraightPut() = default;
  ~StraightPut();
  StraightPut(const StraightPut&) = delete;
  StraightPut& operator=(const StraightPut&) = delete;

  // Puts `area` (widget pixels) of `picture`, which holds the widget's pixels as its paint draws
  // them, into the widget's window. False, with nothing sent, where the toolkit has to paint it: off
  // X11, at a scale other than 1, over kMostPixels, with anything drawn over the area or clipping
  // it, or in a window whose pixels are not 32-bit red-first-from-the-top words. False too where the
  // backing store's image is not in memory the X server shares: the toolkit then keeps the window's
  // pixels on the server and sends only what it painted, so cells put here would be lost to the
  // next expose.
  bool put(const QWidget& widget, const QImage& picture, const QRect& area);

  // The toolkit moves a widget by copying its pixels within the window's copy on the server, and
  // keeps taking that area from there at later flushes, not from the image: puts wait for a paint
  // of all the widget puts into (`puttable`, widget pixels; a pane's grid, whose paints leave out
  // the strip beside it), and for one again whenever the widget sits elsewhere in its window than
  // at the last. The widget tells both; puts stay within the `puttable` of that paint.
  void moved() { placed_at_.reset(); }
  void painted(const QWidget& widget, const QRegion& region, const QRect& puttable);

 private:
  // The window's visual and depth take the picture's words as they are; asked once a window.
  bool window_takes_words(xcb_connection_t* connection, std::uint32_t window);
  // The backing store's image lies in shared memory; asked once an image.
  bool image_is_shared(const QImage& stored);

  std::optional<QPoint> placed_at_;  // where in its window it was last painted whole, unless moved since
  QRect puttable_;                   // what that paint covered

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t gc_ = 0;
  std::uint32_t window_ = 0;  // the window last asked about
  std::uint8_t depth_ = 0;    // its depth
  bool takes_words_ = false;
  std::size_t most_request_bytes_ = 0;  // the server's limit on the connection
  const uchar* image_bits_ = nullptr;   // the image last asked about
  qsizetype image_bytes_ = 0;
  bool image_shared_ = false;
  std::vector<std::uint32_t> words_;  // the area's rows one after another, as the request carries them
};

}  // namespace velbrin::app_qt
