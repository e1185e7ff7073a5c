#include "app_qt/offscreen_framebuffer.h"

#include <algorithm>

#include "app_qt/byte_order.h"

namespace velbrin::app_qt {

bool OffscreenFramebuffer::resize(std::uint32_t width, std::uint32_t height) {
  if (framebuffer_ == 0) {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
  }
  width_ = height_ = 0;
  band_.reset();
  band_rows_ = 0;
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  width_ = width;
  height_ = height;
  return true;
}

OffscreenFramebuffer::Band OffscreenFramebuffer::read_band(std::uint32_t first, std::uint32_t end) {
  if (!band_) {
    band_rows_ = std::max<std::uint32_t>(
        1, static_cast<std::uint32_t>(kBandBytes /
                                      (sizeof(std::uint32_t) * std::max<std::uint32_t>(width_, 1))));
    band_ = std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t{width_} * band_rows_);
  }
  end = std::min(end, first + band_rows_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // In the order the software renderer keeps the bytes, which it copies as they stand; asked for
  // blue first, it would convert them one pixel at a time.
  glReadPixels(0, static_cast<GLint>(height_ - end), static_cast<GLsizei>(width_),
               static_cast<GLsizei>(end - first), GL_RGBA, GL_UNSIGNED_BYTE, band_.get());
  red_blue_swap({band_.get(), std::size_t{width_} * (end - first)});
  return {band_.get(), first, end};
}

void OffscreenFramebuffer::release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_ != 0) glDeleteRenderbuffers(1, &colour_);
  framebuffer_ = colour_ = 0;
  width_ = height_ = 0;
  band_.reset();
  band_rows_ = 0;
}

}  // namespace velbrin::app_qt
