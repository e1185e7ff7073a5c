#include "app_qt/pane_picture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace velbrin::app_qt {

bool PanePicture::resize(QSize pixels) {
  if (framebuffer_ == 0) {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
  }
  size_ = {};
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, pixels.width(), pixels.height());
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  size_ = pixels;
  if (image_.size() != pixels) image_ = QImage(pixels, QImage::Format_RGB32);
  whole_next_ = true;
  return true;
}

gpu::RenderTarget PanePicture::target() const {
  return {framebuffer_, static_cast<std::uint32_t>(size_.width()), static_cast<std::uint32_t>(size_.height())};
}

void PanePicture::read(std::uint32_t first, std::uint32_t end) {
  const auto height = static_cast<std::uint32_t>(size_.height());
  const auto width = static_cast<std::uint32_t>(size_.width());
  if (std::exchange(whole_next_, false)) {
    first = 0;
    end = height;
  }
  end = std::min(end, height);
  if (first >= end || width == 0) return;
  const std::uint32_t count = end - first;
  // OpenGL keeps rows bottom-up; the band is read at once and turned over into the image.
  const auto band = std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t{width} * count);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, static_cast<GLint>(height - end), static_cast<GLsizei>(width), static_cast<GLsizei>(count),
               GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, band.get());
  for (std::uint32_t y = 0; y < count; ++y) {
    const std::uint32_t* from = band.get() + std::size_t{count - 1 - y} * width;
    auto* to = reinterpret_cast<std::uint32_t*>(image_.scanLine(static_cast<int>(first + y)));
    // The image is opaque: the window shows no alpha a translucent background would leave.
    for (std::uint32_t x = 0; x < width; ++x) to[x] = from[x] | 0xff000000u;
  }
}

void PanePicture::release_gl() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_ != 0) glDeleteRenderbuffers(1, &colour_);
  framebuffer_ = colour_ = 0;
  size_ = {};
  whole_next_ = true;
}

}  // namespace velbrin::app_qt
