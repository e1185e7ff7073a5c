#pragma once

// A pane's picture: the framebuffer its frames are drawn into (in its window's offscreen context)
// and the image the widget shows, into which only the rows a frame changed are read back.

#include <QImage>
#include <QSize>
#include <cstdint>

#include "app_qt/offscreen_framebuffer.h"
#include "app_qt/opaque_row_copy.h"
#include "app_qt/pixel_rows.h"
#include "gpu/terminal_pipeline.h"

namespace velbrin::app_qt {

class PanePicture {
 public:
  PanePicture() = default;
  PanePicture(const PanePicture&) = delete;
  PanePicture& operator=(const PanePicture&) = delete;

  // The framebuffer and the image take `pixels` (physical); what they held is gone. False when the
  // framebuffer could not be made. The context current.
  bool resize(QSize pixels);
  QSize size() const { return size_; }
  gpu::RenderTarget target() const { return framebuffer_.target(); }
  // Columns of the image, in physical pixels.
  using Columns = RowColumns;
  // Copies rows [first, end) of the framebuffer, top row 0, into the image; the context current.
  // The columns in which the image changed (all of them when the image was drawn whole).
  Columns read(std::uint32_t first, std::uint32_t end);
  const QImage& image() const { return image_; }
  // The image's pixels, to change in place.
  PixelRows rows();
  // Deletes the framebuffer while the context is current; the next resize makes a new one.
  void release_gl();
  bool holds_gl_objects() const { return framebuffer_.holds_gl_objects(); }

 private:
  OffscreenFramebuffer framebuffer_;
  QSize size_;
  QImage image_;
  bool whole_next_ = true;
};

}  // namespace velbrin::app_qt
