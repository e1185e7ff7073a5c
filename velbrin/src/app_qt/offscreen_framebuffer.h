#pragma once

// A colour framebuffer of the current GL context that frames are drawn into and read back from a
// band of rows at a time: the pane pictures and the native surface's shared-memory present.

#include <cstdint>
#include <memory>

#include "gpu/terminal_pipeline.h"

namespace velbrin::app_qt {

class OffscreenFramebuffer {
 public:
  OffscreenFramebuffer() = default;
  OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
  OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

  // Storage for `width` x `height` pixels, the objects made on first use; false when the
  // framebuffer is incomplete. The context current.
  bool resize(std::uint32_t width, std::uint32_t height);
  gpu::RenderTarget target() const { return {framebuffer_, width_, height_}; }
  // Rows [first, end) of what was drawn (top row 0, `first` < `end` <= the height) as BGRA words,
  // bottom-up as OpenGL keeps them: row `end - 1` comes first. The context current.
  std::unique_ptr<std::uint32_t[]> read_rows(std::uint32_t first, std::uint32_t end) const;
  // Deletes the objects while the context is current; the next resize makes new ones.
  void release();
  bool holds_gl_objects() const { return framebuffer_ != 0; }

 private:
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  std::uint32_t width_ = 0, height_ = 0;
};

}  // namespace velbrin::app_qt
