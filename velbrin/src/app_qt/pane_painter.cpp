#include "app_qt/pane_painter.h"

#include "base/log.h"

namespace velbrin::app_qt {

bool PanePainter::paint(const PaneFrameSource& source, const gpu::RenderTarget& target) {
  if (pipeline_refused_ || target.width == 0 || target.height == 0) return false;
  if (!pipeline_) {
    pipeline_ = gpu::TerminalPipeline::create();
    if (!pipeline_) {
      pipeline_refused_ = true;
      log::write_line(log::kApp, "terminal pane: the cell renderer could not start in this GL context");
      return false;
    }
  }
  const std::optional<gpu::TerminalPrimitive> frame = build_pane_frame(source, &memory_);
  if (!frame) return false;
  // A frame drawn directly holds no quads for cells in the default background, and the surface's
  // framebuffer keeps the previous paint: without this a cleared selection or a row that was
  // scrolled away would stay on screen.
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(frame->background[0], frame->background[1], frame->background[2], frame->background[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  const gpu::Bounds bounds{0, 0, static_cast<float>(target.width), static_cast<float>(target.height)};
  pipeline_->render_frame(*frame, bounds, gpu::Viewport{target.width, target.height, 1.0f}, target,
                          gpu::ClipRect{0, 0, target.width, target.height});
  pipeline_->trim();
  return true;
}

}  // namespace velbrin::app_qt
