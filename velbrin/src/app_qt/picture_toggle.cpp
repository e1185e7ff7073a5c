#include "app_qt/picture_toggle.h"

#include <algorithm>
#include <utility>

#include "app_qt/pane_frame.h"

namespace velbrin::app_qt {
namespace {

// Where two copies of rows [first, ...) of one picture differ, in picture pixels; empty when
// they do not.
QRect differing_area(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                     std::uint32_t first, int width) {
  if (a.size() != b.size() || width <= 0) return {};
  const int rows = static_cast<int>(a.size() / static_cast<std::size_t>(width));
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
  return QRect(QPoint(left, offset + top), QPoint(right, offset + bottom));
}

}  // namespace

std::optional<gpu::ChangedRows> PictureToggle::stale_rows() const {
  // The framebuffer holds the picture drawn last, kept_[1].
  if (!rows_ || !kept_[1] || in_image_ == 1) return std::nullopt;
  return rows_;
}

void PictureToggle::before_read(const PanePicture& picture, const gpu::TerminalPrimitive& shown,
                                gpu::ChangedRows rows) {
  forget();
  if (rows.first >= rows.end || rows.end - rows.first > kMostRows) return;
  rows_ = rows;
  kept_[0] = Kept{shown, picture.copy_rows(rows.first, rows.end)};
}

std::optional<QRect> PictureToggle::after_read(const PanePicture& picture,
                                               const gpu::TerminalPrimitive& drawn) {
  if (!rows_ || !kept_[0]) return std::nullopt;
  kept_[1] = Kept{drawn, picture.copy_rows(rows_->first, rows_->end)};
  differing_ = differing_area(kept_[0]->pixels, kept_[1]->pixels, rows_->first, picture.size().width());
  in_image_ = 1;
  return differing_;
}

std::optional<QRect> PictureToggle::show(PanePicture& picture, const gpu::TerminalPrimitive& next) {
  if (!rows_ || !kept_[0] || !kept_[1]) return std::nullopt;
  const int other = 1 - in_image_;
  if (!same_picture(next, kept_[other]->frame)) return std::nullopt;
  if (!picture.put_rows(rows_->first, rows_->end, kept_[other]->pixels)) {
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
