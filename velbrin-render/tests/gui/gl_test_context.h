#pragma once

// A GL 3.3 core context for tests: Mesa's software renderer through surfaceless EGL, rendering
// into an off-screen framebuffer that the test reads back.

#include <GL/glcorearb.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velbrin::testing_gl {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

class GlTestContext {
 public:
  // Made on first use; none (with a message) when no context can be made.
  static GlTestContext* get();

  GLint max_texture_size() const;
  // Makes the context current on this thread again, or no context at all; false when EGL refuses.
  bool set_current(bool current);

 private:
  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
};

// An RGBA8 colour target; pixels are read back top row first.
class OffscreenTarget {
 public:
  OffscreenTarget(uint32_t width, uint32_t height);
  ~OffscreenTarget();
  GLuint framebuffer() const { return fbo_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  void clear(std::array<float, 4> color);
  std::vector<Rgba> read() const;

 private:
  GLuint fbo_ = 0, texture_ = 0;
  uint32_t width_, height_;
};

}  // namespace velbrin::testing_gl
