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
  const std::optional<gpu::TerminalPrimitive> frame = build_pane_frame(source);
  if (!frame) return false;
  const gpu::Bounds bounds{0, 0, static_cast<float>(target.width), static_cast<float>(target.height)};
  pipeline_->render_frame(*frame, bounds, gpu::Viewport{target.width, target.height, 1.0f}, target,
                          gpu::ClipRect{0, 0, target.width, target.height});
  pipeline_->trim();
  return true;
}

}  // namespace velbrin::app_qt
