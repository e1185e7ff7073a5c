#pragma once

// Puts a few changed pixels of a widget straight into its X window, past the toolkit's paint. The
// toolkit's backing store waits for a round trip to the X server before it paints over what it last
// sent through shared memory, which a key's echo always does (the old cursor cell): two thread runs
// a key. Here the pixels go down the toolkit's own connection, after everything it sent before, and
// into the backing store's image too, so that its later flushes (an expose, a paint beside) show
// them as well.

#include <QImage>
#include <QRect>
#include <cstdint>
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
  // it, or in a window whose pixels are not 32-bit red-first-from-the-top words.
  bool put(const QWidget& widget, const QImage& picture, const QRect& area);

 private:
  // The window's visual and depth take the picture's words as they are; asked once a window.
  bool window_takes_words(xcb_connection_t* connection, std::uint32_t window);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t gc_ = 0;
  std::uint32_t window_ = 0;  // the window last asked about
  std::uint8_t depth_ = 0;    // its depth
  bool takes_words_ = false;
  std::vector<std::uint32_t> words_;  // the area's rows one after another, as the request carries them
};

}  // namespace velbrin::app_qt
