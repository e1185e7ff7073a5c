#pragma once

// A pane's picture: the image the widget shows, and the framebuffer (in its window's offscreen
// context) the rows a frame changed are drawn into and read back from into the image. The image
// keeps the picture, so the framebuffer holds a band of rows, drawn and read one band after
// another: the whole picture is kept once, not twice.

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app_qt/offscreen_framebuffer.h"
#include "app_qt/opaque_row_copy.h"
#include "app_qt/pixel_rows.h"
#include "gpu/terminal_pipeline.h"

namespace velbrin::app_qt {

class PanePicture {
 public:
  // `band_bytes`: the most the band's framebuffer holds (at least one row).
  explicit PanePicture(std::size_t band_bytes = kDrawBandBytes) : band_bytes_(band_bytes) {}
  PanePicture(const PanePicture&) = delete;
  PanePicture& operator=(const PanePicture&) = delete;

  // The framebuffer and the image take `pixels` (physical); what they held is gone. False when the
  // framebuffer could not be made. The context current.
  bool resize(QSize pixels);
  QSize size() const { return size_; }
  // Columns of the image, in physical pixels.
  using Columns = RowColumns;
  // Rows [first, end) of the picture (all of them after a resize) drawn by `draw` a band at a time
  // and copied into the image; the context current. The columns in which the image changed (all
  // of them when the image was drawn whole). Rows few enough are offered to `paint` first. With
  // `columns`, outside which the rows are as the image shows them, `paint` is offered those
  // columns of the image itself, and what it paints is the change.
  Columns draw(std::uint32_t first, std::uint32_t end, const DrawRows& draw, const PaintRows& paint = {},
               std::optional<gpu::ChangedColumns> columns = std::nullopt);
  // Without GL: where `draw` would offer `paint` the columns of the image itself, and `paint` took
  // them, the columns it changed; none, with the image untouched, when `draw` is to draw the rows.
  std::optional<Columns> paint_in_place(std::uint32_t first, std::uint32_t end, const PaintRows& paint,
                                        std::optional<gpu::ChangedColumns> columns);
  const QImage& image() const { return image_; }
  // The image's pixels, to change in place.
  PixelRows rows();
  // Deletes the framebuffer while the context is current; the next resize makes a new one.
  void release_gl();
  // The image goes as well: the next resize makes a new one, drawn whole.
  void release_image();
  bool holds_image() const { return !image_.isNull(); }
  bool holds_gl_objects() const { return framebuffer_.holds_gl_objects(); }

 private:
  std::size_t band_bytes_;
  OffscreenFramebuffer framebuffer_;
  QSize size_;
  QImage image_;
  bool whole_next_ = true;
};

}  // namespace velbrin::app_qt
