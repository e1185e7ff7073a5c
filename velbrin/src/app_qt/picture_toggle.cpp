#include "app_qt/picture_toggle.h"

#include <utility>

#include "app_qt/pane_frame.h"

namespace velbrin::app_qt {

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

void PictureToggle::after_read(const PanePicture& picture, const gpu::TerminalPrimitive& drawn) {
  if (!rows_ || !kept_[0]) return;
  kept_[1] = Kept{drawn, picture.copy_rows(rows_->first, rows_->end)};
  in_image_ = 1;
}

std::optional<gpu::ChangedRows> PictureToggle::show(PanePicture& picture,
                                                    const gpu::TerminalPrimitive& next) {
  if (!rows_ || !kept_[0] || !kept_[1]) return std::nullopt;
  const int other = 1 - in_image_;
  if (!same_picture(next, kept_[other]->frame)) return std::nullopt;
  if (!picture.put_rows(rows_->first, rows_->end, kept_[other]->pixels)) {
    forget();
    return std::nullopt;
  }
  in_image_ = other;
  return rows_;
}

void PictureToggle::forget() {
  rows_.reset();
  kept_ = {};
  in_image_ = 0;
}

}  // namespace velbrin::app_qt
