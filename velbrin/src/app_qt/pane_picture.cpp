/*
 * Keeps a pane's pixels in a QImage and updates the rows a new frame changed, telling the caller
 * which columns differ. A draw first tries to paint a known span of columns straight into the
 * image; failing that, it renders the rows band by band into the framebuffer and copies them over.
 * A successful `resize` has to come first, and it or either release makes the next draw cover the
 * whole picture.
 */
#include "app_qt/pane_picture.h"

#include <algorithm>
#include <utility>

namespace velbrin::app_qt {

bool PanePicture::resize(QSize pixels) {
  size_ = {};
  const auto width = static_cast<std::uint32_t>(pixels.width());
  const auto height = static_cast<std::uint32_t>(pixels.height());
  // A failure here leaves `size_` invalid and the image as it was.
  if (!framebuffer_.resize(width, std::min(height, rows_within(band_bytes_, width)))) return false;
  size_ = pixels;
  if (image_.size() != pixels) image_ = QImage(pixels, QImage::Format_RGB32);
  whole_next_ = true;
  return true;
}

std::optional<PanePicture::Columns> PanePicture::paint_in_place(std::uint32_t first, std::uint32_t end,
                                                                const PaintRows& paint,
                                                                std::optional<gpu::ChangedColumns> columns) {
  const auto height = static_cast<std::uint32_t>(size_.height());
  const auto width = static_cast<std::uint32_t>(size_.width());
  // None means `draw` must do the work, while empty columns mean it is done and nothing changed.
  // Until a whole draw has filled the image, pixels outside `columns` can't be relied on.
  if (whole_next_ || !columns || !paint) return std::nullopt;
  end = std::min(end, height);
  if (first >= end || width == 0) return Columns{};
  // A key's few cells are painted where the window reads them: nothing is copied or compared.
  const std::uint32_t left = std::min(columns->first, width), right = std::min(columns->end, width);
  if (left >= right) return Columns{};
  PixelRows image = rows();
  const gpu::CpuRows band{.first_row = image.pixels + std::size_t{first} * width,
                          .stride = std::ptrdiff_t{width},
                          .width = width,
                          .first = first,
                          .end = end,
                          .left = left,
                          .right = right,
                          .opaque = true};
  if (!paint(band)) return std::nullopt;
  return Columns{left, right};
}

PanePicture::Columns PanePicture::draw(std::uint32_t first, std::uint32_t end, const DrawRows& draw,
                                       const PaintRows& paint, std::optional<gpu::ChangedColumns> columns) {
  if (const std::optional<Columns> painted = paint_in_place(first, end, paint, columns)) return *painted;
  const auto height = static_cast<std::uint32_t>(size_.height());
  const auto width = static_cast<std::uint32_t>(size_.width());
  const bool whole = std::exchange(whole_next_, false);
  if (whole) {
    first = 0;
    end = height;
  }
  end = std::min(end, height);
  if (first >= end || width == 0) return {};
  // Only the cells a key changed go to the window: the rows are compared as they are copied, and
  // those read back red first are swapped on the way.
  Columns changed{width, 0};
  framebuffer_.draw_and_read(
      first, end, draw,
      [&](const OffscreenFramebuffer::Band& band) {
        for (std::uint32_t y = band.first; y < band.end; ++y) {
          // The band's rows are read back bottom first: for rows 10 to 14, y = 10 comes from row 3
          // of the band and y = 13 from row 0.
          const std::uint32_t* from = band.pixels + std::size_t{band.end - 1 - y} * width;
          auto* to = reinterpret_cast<std::uint32_t*>(image_.scanLine(static_cast<int>(y)));
          const RowColumns row = copy_opaque_changes(
              {from, width}, {to, width}, band.red_first ? DrawnOrder::red_first : DrawnOrder::blue_first);
          if (row.first >= row.end) continue;
          // The result spans every changed row: columns 40 to 48 in one and 16 to 24 in another
          // give 16 to 48.
          changed.first = std::min(changed.first, row.first);
          changed.end = std::max(changed.end, row.end);
        }
      },
      paint, false);
  if (whole) return {0, width};
  return changed.first < changed.end ? changed : Columns{};
}

// `bits()` detaches a shared QImage, so a pointer taken earlier may no longer belong to this
// image.
PixelRows PanePicture::rows() {
  // A 32-bit image's rows follow one another with no gap.
  return {reinterpret_cast<std::uint32_t*>(image_.bits()), static_cast<std::uint32_t>(image_.width()),
          static_cast<std::uint32_t>(image_.height())};
}

// The image stays and can still be shown.
void PanePicture::release_gl() {
  framebuffer_.release();
  size_ = {};
  whole_next_ = true;
}

void PanePicture::release_image() {
  image_ = QImage();
  size_ = {};
  whole_next_ = true;
}

}  // namespace velbrin::app_qt
