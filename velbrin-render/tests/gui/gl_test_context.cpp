/*
 * Sets up one GL context per process on first request and gives tests a texture-backed framebuffer
 * to draw into and read. GlTestContext::get() must succeed before an OffscreenTarget is built,
 * because the target's GL calls act on whatever context is current on the calling thread. The
 * target then lends its framebuffer name to the drawing code, and read() copies the result back to
 * the CPU. Binding is shared GL state: the constructor, clear() and read() each leave the target's
 * framebuffer bound.
 */
#include "gl_test_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace velbrin::testing_gl {
namespace {

// Mesa's surfaceless platform gives a software (llvmpipe) GL context without any window
// system, so parallel test processes never compete for X displays.
bool make_context(void*& made_display, void*& made_context) {
  // Extension functions are looked up at run time. EGL may return a pointer even for a function
  // the display does not support, so the display itself is checked further down too.
  const auto get_platform_display =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (get_platform_display == nullptr) {
    std::fprintf(stderr, "EGL has no platform displays\n");
    return false;
  }
  EGLDisplay display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    std::fprintf(stderr, "surfaceless EGL display not usable (0x%x)\n", eglGetError());
    return false;
  }
  // EGL creates contexts for the API bound on this thread, which is OpenGL ES by default; without
  // this call the desktop core profile request below would not apply.
  eglBindAPI(EGL_OPENGL_API);
  const EGLint config_attributes[] = {EGL_SURFACE_TYPE,
                                      EGL_PBUFFER_BIT,
                                      EGL_RENDERABLE_TYPE,
                                      EGL_OPENGL_BIT,
                                      EGL_RED_SIZE,
                                      8,
                                      EGL_GREEN_SIZE,
                                      8,
                                      EGL_BLUE_SIZE,
                                      8,
                                      EGL_NONE};
  EGLConfig config;
  EGLint count = 0;
  // The call can succeed with no match, leaving config unset, so the count is tested as well.
  if (!eglChooseConfig(display, config_attributes, &config, 1, &count) || count == 0) return false;
  const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                       3,
                                       EGL_CONTEXT_MINOR_VERSION,
                                       3,
                                       EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                       EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                       EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attributes);
  if (context == EGL_NO_CONTEXT) return false;
  made_display = display;
  made_context = context;
  // Tests draw into their own framebuffer objects, so no surface is needed.
  return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
}

}  // namespace

GlTestContext* GlTestContext::get() {
  static GlTestContext context;
  // Runs once, after context exists, since it fills that object's members. A failure is remembered
  // and not retried. The new context is current only on the thread that got here first; another
  // thread needs set_current(true).
  static const bool made = make_context(context.display_, context.context_);
  return made ? &context : nullptr;
}

bool GlTestContext::set_current(bool current) {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, current ? context_ : EGL_NO_CONTEXT) ==
         EGL_TRUE;
}

GLint GlTestContext::max_texture_size() const {
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size;
}

OffscreenTarget::OffscreenTarget(uint32_t width, uint32_t height) : width_(width), height_(height) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // The null pointer only allocates storage: pixels are undefined until a clear or a draw.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
}

// Needs the context that made these names to be current.
OffscreenTarget::~OffscreenTarget() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &texture_);
}

void OffscreenTarget::clear(std::array<float, 4> color) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // glClear obeys the scissor box, so one left on by earlier drawing would limit the clear to a
  // part. The test stays off afterwards.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(color[0], color[1], color[2], color[3]);
  glClear(GL_COLOR_BUFFER_BIT);
}

// GL returns the bottom row first, so the rows are reversed into a second buffer.
std::vector<Rgba> OffscreenTarget::read() const {
  std::vector<Rgba> bottom_up(size_t{width_} * height_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // Keeps rows tightly packed as the vector expects: with an alignment of 8 left set, a row of 3
  // pixels (12 bytes) would be padded to 16 and overrun it.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_RGBA, GL_UNSIGNED_BYTE,
               bottom_up.data());
  std::vector<Rgba> top_down(bottom_up.size());
  for (uint32_t y = 0; y < height_; ++y) {
    // With a height of 3, y = 0 takes GL row 2, y = 1 row 1 and y = 2 row 0.
    std::copy_n(bottom_up.begin() + size_t{height_ - 1 - y} * width_, width_,
                top_down.begin() + size_t{y} * width_);
  }
  return top_down;
}

}  // namespace velbrin::testing_gl
