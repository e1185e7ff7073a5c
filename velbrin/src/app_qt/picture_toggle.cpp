/*
 * Keeps one band of rows from two successive pictures and swaps them in the image without a draw.
 * A read back runs in three steps: before_read() saves the old band, the caller reads the new
 * pixels into the image, and after_read() saves the new band and where the two differ. From then
 * on show() can copy either band in, and in_image_ tracks which one is there. Ask rows_to_read()
 * before before_read(), which forgets the kept band.
 */
#include "app_qt/picture_toggle.h"

#include <algorithm>
#include <utility>

#include "app_qt/pane_frame.h"

namespace velbrin::app_qt {
namespace {

// Rows [first, end) of the image, row by row.
std::vector<std::uint32_t> copy_rows(PixelRows image, std::uint32_t first, std::uint32_t end) {
  end = std::min(end, image.height);
  if (first >= end) return {};
  return {image.pixels + std::size_t{first} * image.width, image.pixels + std::size_t{end} * image.width};
}

// Writes such rows back; false when they do not fit the image as it is now.
bool put_rows(PixelRows image, std::uint32_t first, std::uint32_t end,
              const std::vector<std::uint32_t>& pixels) {
  // The image may have changed size since the copy, and the pixel count catches a new width as
  // well as a lower height.
  if (first >= end || end > image.height || pixels.size() != std::size_t{end - first} * image.width)
    return false;
  std::copy(pixels.begin(), pixels.end(), image.pixels + std::size_t{first} * image.width);
  return true;
}

// Where two copies of rows [first, ...) of one picture differ, in picture pixels; empty when
// they do not.
QRect differing_area(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                     std::uint32_t first, int width) {
  if (a.size() != b.size() || width <= 0) return {};
  const int rows = static_cast<int>(a.size() / static_cast<std::size_t>(width));
  // The bounds start inside out, so the first differing pixel sets all four, and right stays -1
  // when none differs.
  int left = width, right = -1, top = rows, bottom = -1;
  for (int y = 0; y < rows; ++y) {
    const std::uint32_t* row_a = a.data() + static_cast<std::size_t>(y) * width;
    const std::uint32_t* row_b = b.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      if (row_a[x] == row_b[x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  const int offset = static_cast<int>(first);
  // Both corners belong to the QRect: with first 10, a single difference at x 3, y 1 gives a 1×1
  // area at (3, 11).
  return QRect(QPoint(left, offset + top), QPoint(right, offset + bottom));
}

}  // namespace

gpu::ChangedRows PictureToggle::rows_to_read(gpu::ChangedRows drawn) const {
  // The framebuffer holds the picture drawn last, kept_[1].
  if (shows_last_drawn()) return drawn;
  if (drawn.first >= drawn.end) return *rows_;
  // One range has to cover both bands, with any rows between them: drawn 4 to 6 and kept 10 to 12
  // give 4 to 12.
  return {std::min(drawn.first, rows_->first), std::max(drawn.end, rows_->end)};
}

void PictureToggle::before_read(PixelRows image, const gpu::TerminalPrimitive& shown, gpu::ChangedRows rows) {
  forget();
  // With rows_ left empty, after_read() and show() both answer none until a later read brings a
  // band that fits.
  if (rows.first >= rows.end || rows.end - rows.first > kMostRows) return;
  rows_ = rows;
  kept_[0] = Kept{shown, copy_rows(image, rows.first, rows.end)};
}

std::optional<QRect> PictureToggle::after_read(PixelRows image, const gpu::TerminalPrimitive& drawn) {
  if (!rows_ || !kept_[0]) return std::nullopt;
  kept_[1] = Kept{drawn, copy_rows(image, rows_->first, rows_->end)};
  differing_ =
      differing_area(kept_[0]->pixels, kept_[1]->pixels, rows_->first, static_cast<int>(image.width));
  in_image_ = 1;
  return differing_;
}

std::optional<QRect> PictureToggle::show(PixelRows image, const gpu::TerminalPrimitive& next) {
  if (!rows_ || !kept_[0] || !kept_[1]) return std::nullopt;
  const int other = 1 - in_image_;
  if (!same_picture(next, kept_[other]->frame)) return std::nullopt;
  if (!put_rows(image, rows_->first, rows_->end, kept_[other]->pixels)) {
    forget();
    return std::nullopt;
  }
  in_image_ = other;
  return differing_;
}

void PictureToggle::forget() {
  rows_.reset();
  differing_ = {};
  kept_ = {};
  in_image_ = 0;
}

}  // namespace velbrin::app_qt
