#include "app_qt/pane_painter.h"

#include <algorithm>

#include "base/log.h"

namespace velbrin::app_qt {

bool PanePainter::paint(const PaneFrameSource& source, const gpu::RenderTarget& target) {
  const std::optional<gpu::TerminalPrimitive> frame = build_pane_frame(source, &memory_);
  return frame && paint(*frame, target);
}

bool PanePainter::paint(const gpu::TerminalPrimitive& frame, const gpu::RenderTarget& target) {
  return paint_into(frame, target, {0, 0, target.width, target.height}, false).drawn;
}

PanePainter::Repainted PanePainter::paint_into(const gpu::TerminalPrimitive& frame,
                                               const gpu::RenderTarget& target, const gpu::ClipRect& area,
                                               bool kept) {
  if (pipeline_refused_ || area.width == 0 || area.height == 0 || area.x + area.width > target.width ||
      area.y + area.height > target.height)
    return {};
  if (!pipeline_) {
    pipeline_ = gpu::TerminalPipeline::create();
    if (!pipeline_) {
      pipeline_refused_ = true;
      log::write_line(log::kApp, "terminal pane: the cell renderer could not start in this GL context");
      return {};
    }
  }
  const gpu::Bounds bounds{static_cast<float>(area.x), static_cast<float>(area.y),
                           static_cast<float>(area.width), static_cast<float>(area.height)};
  pipeline_->prepare(frame, bounds, gpu::Viewport{target.width, target.height, 1.0f});
  std::optional<gpu::ChangedRows> rows = kept ? pipeline_->changed_rows(frame.widget_id) : std::nullopt;
  // Rows of the target already: kept inside the pane's area.
  if (rows)
    rows = gpu::ChangedRows{std::clamp(rows->first, area.y, area.y + area.height),
                            std::clamp(rows->end, area.y, area.y + area.height)};
  const gpu::ClipRect clip =
      rows ? gpu::ClipRect{area.x, rows->first, area.width, rows->end - rows->first} : area;
  // A copy of the pane's retained surface replaces every pixel. A frame drawn directly holds no
  // quads for cells in the default background, and the surface's framebuffer keeps the previous
  // paint: without the clear a cleared selection or a row scrolled away would stay on screen.
  const gpu::PaneGpuEntry* entry = pipeline_->pane(frame.widget_id);
  if (!entry || !entry->blit || !entry->retained_surface) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(target.height - (clip.y + clip.height)),
              static_cast<GLsizei>(clip.width), static_cast<GLsizei>(clip.height));
    glClearColor(frame.background[0], frame.background[1], frame.background[2], frame.background[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
  if (!pipeline_->draw(frame, target, clip)) pipeline_->render(frame, target, clip);
  pipeline_->trim();
  return {true, rows};
}

void PanePainter::drop_kept_pictures() {
  if (pipeline_) pipeline_->drop_retained_surfaces();
}

void PanePainter::release() {
  pipeline_.reset();
  pipeline_refused_ = false;
}

}  // namespace velbrin::app_qt
