#include "app_qt/offscreen_framebuffer.h"

#include <algorithm>
#include <utility>

#include "app_qt/byte_order.h"

namespace velbrin::app_qt {

std::uint32_t rows_within(std::size_t bytes, std::uint32_t width) {
  return static_cast<std::uint32_t>(
      std::max<std::size_t>(1, bytes / (sizeof(std::uint32_t) * std::max<std::uint32_t>(width, 1))));
}

void OffscreenFramebuffer::take_size(std::uint32_t width, std::uint32_t height) {
  width_ = width;
  height_ = height;
  stored_ = false;
  band_.reset();
  band_rows_ = 0;
}

bool OffscreenFramebuffer::resize(std::uint32_t width, std::uint32_t height) {
  if (framebuffer_ == 0) {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
  }
  take_size(0, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  // Checked complete, given back until rows are drawn: most frames are painted in memory.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 0, 0);
  take_size(width, height);
  return true;
}

std::uint32_t* OffscreenFramebuffer::band_memory() {
  if (!band_) {
    band_rows_ = rows_within(kBandBytes, width_);
    band_ = std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t{width_} * band_rows_);
  }
  return band_.get();
}

OffscreenFramebuffer::Band OffscreenFramebuffer::read_band(std::uint32_t first, std::uint32_t end,
                                                           bool swap) {
  band_memory();
  end = std::min(end, first + band_rows_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // In the order the software renderer keeps the bytes, which it copies as they stand; asked for
  // blue first, it would convert them one pixel at a time.
  glReadPixels(0, static_cast<GLint>(height_ - end), static_cast<GLsizei>(width_),
               static_cast<GLsizei>(end - first), GL_RGBA, GL_UNSIGNED_BYTE, band_.get());
  if (!swap) return {band_.get(), first, end, true};
  red_blue_swap({band_.get(), std::size_t{width_} * (end - first)});
  return {band_.get(), first, end};
}

void OffscreenFramebuffer::draw_and_read(std::uint32_t first, std::uint32_t end, const DrawRows& draw,
                                         const std::function<void(const Band&)>& take, const PaintRows& paint,
                                         bool swap) {
  if (paint) first = paint_bands(first, end, take, paint);
  if (first < end && !std::exchange(stored_, true)) {
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width_),
                          static_cast<GLsizei>(height_));
  }
  for (std::uint32_t top = first; top < end; top += height_) {
    const std::uint32_t bottom = std::min(end, top + height_);
    // The band as rows [top, top + height) of the picture: what is drawn above them falls outside.
    draw(gpu::RenderTarget{framebuffer_, width_, top + height_}, gpu::ChangedRows{top, bottom});
    for (std::uint32_t y = top; y < bottom;) {
      Band band = read_band(y - top, bottom - top, swap);
      band.first += top;
      band.end += top;
      take(band);
      y = band.end;
    }
  }
}

std::uint32_t OffscreenFramebuffer::paint_bands(std::uint32_t first, std::uint32_t end,
                                                const std::function<void(const Band&)>& take,
                                                const PaintRows& paint) {
  if (width_ == 0) return first;
  std::uint32_t* memory = band_memory();
  // A band at a time through the read memory; what the painter declines is drawn from there on.
  for (; first < end; first = std::min(end, first + band_rows_)) {
    const std::uint32_t bottom = std::min(end, first + band_rows_);
    // Bottom-up, as a read leaves them: row `bottom - 1` first.
    const gpu::CpuRows rows{memory + std::size_t{bottom - first - 1} * width_, -std::ptrdiff_t{width_},
                            width_, first, bottom};
    if (!paint(rows)) break;
    take(Band{memory, first, bottom});
  }
  return first;
}

void OffscreenFramebuffer::release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_ != 0) glDeleteRenderbuffers(1, &colour_);
  framebuffer_ = colour_ = 0;
  width_ = height_ = 0;
  stored_ = false;
  band_.reset();
  band_rows_ = 0;
}

}  // namespace velbrin::app_qt
