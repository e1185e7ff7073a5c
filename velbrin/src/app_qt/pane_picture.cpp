#include "app_qt/pane_picture.h"

#include <algorithm>
#include <utility>

namespace velbrin::app_qt {

bool PanePicture::resize(QSize pixels) {
  size_ = {};
  if (!framebuffer_.resize(static_cast<std::uint32_t>(pixels.width()),
                           static_cast<std::uint32_t>(pixels.height())))
    return false;
  size_ = pixels;
  if (image_.size() != pixels) image_ = QImage(pixels, QImage::Format_RGB32);
  whole_next_ = true;
  return true;
}

PanePicture::Columns PanePicture::read(std::uint32_t first, std::uint32_t end) {
  const auto height = static_cast<std::uint32_t>(size_.height());
  const auto width = static_cast<std::uint32_t>(size_.width());
  const bool whole = std::exchange(whole_next_, false);
  if (whole) {
    first = 0;
    end = height;
  }
  end = std::min(end, height);
  if (first >= end || width == 0) return {};
  const std::uint32_t count = end - first;
  const std::unique_ptr<std::uint32_t[]> band = framebuffer_.read_rows(first, end);
  // Only the cells a key changed go to the window: the rows are compared as they are copied.
  Columns changed{width, 0};
  for (std::uint32_t y = 0; y < count; ++y) {
    const std::uint32_t* from = band.get() + std::size_t{count - 1 - y} * width;
    auto* to = reinterpret_cast<std::uint32_t*>(image_.scanLine(static_cast<int>(first + y)));
    for (std::uint32_t x = 0; x < width; ++x) {
      // The image is opaque: the window shows no alpha a translucent background would leave.
      const std::uint32_t pixel = from[x] | 0xff000000u;
      if (pixel == to[x]) continue;
      to[x] = pixel;
      changed.first = std::min(changed.first, x);
      changed.end = std::max(changed.end, x + 1);
    }
  }
  if (whole) return {0, width};
  return changed.first < changed.end ? changed : Columns{};
}

PixelRows PanePicture::rows() {
  // A 32-bit image's rows follow one another with no gap.
  return {reinterpret_cast<std::uint32_t*>(image_.bits()), static_cast<std::uint32_t>(image_.width()),
          static_cast<std::uint32_t>(image_.height())};
}

void PanePicture::release_gl() {
  framebuffer_.release();
  size_ = {};
  whole_next_ = true;
}

}  // namespace velbrin::app_qt
