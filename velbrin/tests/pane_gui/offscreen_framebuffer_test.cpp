// A band framebuffer on a private X server (Mesa's software GL): its pixel storage is made only
// for rows the GL driver draws, so a picture painted wholly in memory leaves none resident, and
// rows drawn after a resize read back as drawn.

#include "app_qt/offscreen_framebuffer.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <cstdint>
#include <memory>

#include "gl_on_private_server.h"

namespace velbrin::app_qt {
namespace {

constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kRows = 8;
constexpr std::uint32_t kPictureRows = 20;  // taller than the band: drawn in three bands
constexpr std::uint32_t kRed = 0xFF0000;

class OffscreenFramebufferTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gl_server_.start()); }

  void TearDown() override {
    if (gl_server_.gl) framebuffer_.release();
    gl_server_.stop();
  }

  // The width of the storage behind the framebuffer's colour; 0 when it holds none.
  GLint stored_width() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.target().framebuffer);
    GLint colour = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(colour));
    GLint width = -1;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    return width;
  }

  GlOnPrivateServer gl_server_;
  OffscreenFramebuffer framebuffer_;
};

// Fills each band red.
void draw_red(const gpu::RenderTarget& target, gpu::ChangedRows) {
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, static_cast<GLsizei>(target.width), static_cast<GLsizei>(target.height));
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

TEST_F(OffscreenFramebufferTest, HoldsPixelStorageOnlyOnceTheDriverDrawsRows) {
  struct Case {
    const char* name;
    bool painted_in_memory;
    GLint stored_after;
  };
  for (const Case& c : {Case{"painted in memory", true, 0}, Case{"drawn", false, GLint{kWidth}}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(framebuffer_.resize(kWidth, kRows));
    EXPECT_EQ(stored_width(), 0) << "storage was made before anything was drawn";
    int draws = 0;
    std::uint32_t red = 0, taken = 0;
    framebuffer_.draw_and_read(
        0, kPictureRows,
        [&](const gpu::RenderTarget& target, gpu::ChangedRows rows) {
          ++draws;
          draw_red(target, rows);
        },
        [&](const OffscreenFramebuffer::Band& band) {
          for (std::size_t i = 0; i < std::size_t{kWidth} * (band.end - band.first); ++i) {
            red += (band.pixels[i] & 0xFFFFFF) == kRed;
            ++taken;
          }
        },
        c.painted_in_memory ? PaintRows([](const gpu::CpuRows& rows) {
          for (std::uint32_t y = rows.first; y < rows.end; ++y)
            for (std::uint32_t x = 0; x < rows.width; ++x) rows.row(y)[x] = kRed;
          return true;
        })
                            : PaintRows{});
    EXPECT_EQ(draws, c.painted_in_memory ? 0 : 3);
    EXPECT_EQ(taken, kWidth * kPictureRows);
    EXPECT_EQ(red, taken) << "rows that read back other than drawn";
    EXPECT_EQ(stored_width(), c.stored_after);
  }
}

}  // namespace
}  // namespace velbrin::app_qt
