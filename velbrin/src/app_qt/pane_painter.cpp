#include "app_qt/pane_painter.h"

#include "base/log.h"

namespace velbrin::app_qt {

bool PanePainter::paint(const PaneFrameSource& source, const gpu::RenderTarget& target) {
  const std::optional<gpu::TerminalPrimitive> frame = build_pane_frame(source, &memory_);
  return frame && paint(*frame, target);
}

bool PanePainter::paint(const gpu::TerminalPrimitive& frame, const gpu::RenderTarget& target) {
  return paint_rows(frame, target, false).drawn;
}

PanePainter::Repainted PanePainter::repaint(const gpu::TerminalPrimitive& frame,
                                            const gpu::RenderTarget& target) {
  return paint_rows(frame, target, true);
}

PanePainter::Repainted PanePainter::paint_rows(const gpu::TerminalPrimitive& frame,
                                               const gpu::RenderTarget& target, bool kept) {
  const Repainted prepared = prepare(frame, target.width, target.height, kept);
  if (!prepared.drawn) return {};
  if (const gpu::GlStart started = start_gl(frame); started != gpu::GlStart::ready) {
    // A stale frame changes no row of the target.
    if (started == gpu::GlStart::refused) return {};
    return {true, gpu::ChangedRows{0, 0}, std::nullopt};
  }
  draw_rows(frame, target, prepared.rows.value_or(gpu::ChangedRows{0, target.height}));
  return prepared;
}

PanePainter::Repainted PanePainter::prepare(const gpu::TerminalPrimitive& frame, std::uint32_t width,
                                            std::uint32_t height, bool kept) {
  if (pipeline_refused_ || width == 0 || height == 0) return {};
  if (!pipeline_) {
    pipeline_ = gpu::TerminalPipeline::create(options_);
    if (!pipeline_) {
      refuse();
      return {};
    }
  }
  const gpu::Bounds bounds{0, 0, static_cast<float>(width), static_cast<float>(height)};
  pipeline_->prepare(frame, bounds, gpu::Viewport{width, height, 1.0f});
  const Repainted prepared = prepared_rows(frame, width, height, kept);
  pipeline_->trim();
  return prepared;
}

std::optional<PanePainter::Repainted> PanePainter::prepare_in_memory(const gpu::TerminalPrimitive& frame,
                                                                     std::uint32_t width,
                                                                     std::uint32_t height) {
  // With a GPU, GL draws the frame anyway: the context is made current for the prepare as ever.
  if (!pipeline_ || !pipeline_->software_rasterizer() || width == 0 || height == 0) return std::nullopt;
  const gpu::Bounds bounds{0, 0, static_cast<float>(width), static_cast<float>(height)};
  if (!pipeline_->prepare_without_gl(frame, bounds, gpu::Viewport{width, height, 1.0f})) return std::nullopt;
  // Trimming may delete a pane's objects: it waits for a prepare with the context current.
  return prepared_rows(frame, width, height, true);
}

PanePainter::Repainted PanePainter::prepared_rows(const gpu::TerminalPrimitive& frame, std::uint32_t width,
                                                  std::uint32_t height, bool kept) const {
  std::optional<gpu::ChangedRows> rows = kept ? pipeline_->changed_rows(frame.widget_id) : std::nullopt;
  std::optional<gpu::ChangedColumns> columns;
  if (rows) {
    rows = gpu::ChangedRows{std::min(rows->first, height), std::min(rows->end, height)};
    columns = pipeline_->changed_columns(frame.widget_id);
    if (columns)
      columns = gpu::ChangedColumns{std::min(columns->first, width), std::min(columns->end, width)};
  }
  return {true, rows, columns};
}

void PanePainter::draw_rows(const gpu::TerminalPrimitive& frame, const gpu::RenderTarget& target,
                            gpu::ChangedRows rows) {
  if (!pipeline_) return;
  const gpu::ClipRect clip{0, rows.first, target.width, rows.end - rows.first};
  // A copy of the pane's retained surface replaces every pixel. A frame drawn directly holds no
  // quads for cells in the default background, and the target may hold anything there (an
  // earlier paint, another band): without the clear a cleared selection or a row scrolled away
  // would stay on screen.
  const gpu::PaneGpuEntry* entry = pipeline_->pane(frame.widget_id);
  if (!entry || !entry->blit || !entry->retained_surface) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, static_cast<GLint>(target.height) - static_cast<GLint>(rows.end),
              static_cast<GLsizei>(target.width), static_cast<GLsizei>(rows.end - rows.first));
    glClearColor(frame.background[0], frame.background[1], frame.background[2], frame.background[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
  if (!pipeline_->draw(frame, target, clip)) pipeline_->render(frame, target, clip);
}

gpu::GlStart PanePainter::start_gl(const gpu::TerminalPrimitive& frame) {
  if (!pipeline_) return gpu::GlStart::ready;
  const gpu::GlStart started = pipeline_->start_gl(frame);
  if (started == gpu::GlStart::refused) refuse();
  return started;
}

void PanePainter::refuse() {
  log::write_line(log::kApp, "terminal pane: the cell renderer could not start in this GL context");
  pipeline_.reset();
  pipeline_refused_ = true;
}

bool PanePainter::paint_rows(const gpu::TerminalPrimitive& frame, const gpu::CpuRows& rows) {
  return pipeline_ && pipeline_->paint_rows_in_memory(frame, rows);
}

void PanePainter::forget(std::uint64_t widget_id) {
  if (pipeline_) pipeline_->forget_pane(widget_id);
}

void PanePainter::release() {
  // A program the context still uses is only marked for deletion: a context that lives on would
  // keep it.
  if (pipeline_) glUseProgram(0);
  pipeline_.reset();
  pipeline_refused_ = false;
}

}  // namespace velbrin::app_qt
