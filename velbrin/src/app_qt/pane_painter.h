#pragma once

// Draws terminal panes into the GL context of their surface: one cell renderer per context, shared
// by the panes drawn there, created on the first paint and given back by `release` (both need the
// context current). Each pane's own state in it is keyed by the frame's widget id.

#include <cstdint>
#include <memory>
#include <optional>

#include "app_qt/pane_frame.h"

namespace velbrin::app_qt {

class PanePainter {
 public:
  explicit PanePainter(gpu::PipelineOptions options = {}) : options_(options) {}
  // Paints the pane over the whole target (physical pixels) of the current context; false when
  // there was nothing to draw with (no font, or the renderer's shaders were refused), and the
  // target is then left as it was.
  bool paint(const PaneFrameSource& source, const gpu::RenderTarget& target);
  // The same with a frame already built.
  bool paint(const gpu::TerminalPrimitive& frame, const gpu::RenderTarget& target);
  // Paints over the pane's previous paint, which the target still holds at the same place and
  // size: only the rows the frame changes are drawn. Those rows (empty: none changed; none: the
  // whole target) and the columns of them outside which nothing changed (none: any may have), or
  // false as `paint` gives it.
  struct Repainted {
    bool drawn = false;
    std::optional<gpu::ChangedRows> rows;
    std::optional<gpu::ChangedColumns> columns;
  };
  Repainted repaint(const gpu::TerminalPrimitive& frame, const gpu::RenderTarget& target);
  // The two halves of a paint, for a picture drawn a band of rows at a time: `prepare` readies the
  // frame for a picture of `width` x `height` physical pixels and gives what `repaint` gives when
  // `kept` (else what `paint` gives); `draw_rows` then draws rows `rows` of it into `target`, a
  // framebuffer whose height places them (rows of the picture above it fall outside). Every pixel
  // of those rows is drawn afresh, whatever the target held.
  Repainted prepare(const gpu::TerminalPrimitive& frame, std::uint32_t width, std::uint32_t height,
                    bool kept);
  void draw_rows(const gpu::TerminalPrimitive& frame, const gpu::RenderTarget& target, gpu::ChangedRows rows);
  // Before the first `draw_rows` of a renderer started without GL (gpu::PipelineOptions::
  // gl_when_needed), with the context now current: `refused` when the renderer cannot draw in it,
  // `stale_frame` when the frame is not to be drawn (its rows stay as the target holds them).
  gpu::GlStart start_gl(const gpu::TerminalPrimitive& frame);
  // `prepare` over the pane's kept picture without the context current, where the driver
  // rasterizes on the processor and the frame's rows are to be painted in memory; none, with
  // nothing changed, when the frame needs the context (`prepare` it then). A `draw_rows` after it
  // needs the context current as ever.
  std::optional<Repainted> prepare_in_memory(const gpu::TerminalPrimitive& frame, std::uint32_t width,
                                             std::uint32_t height);
  // Instead of `draw_rows`, paints the rows straight into memory where that is cheaper (see
  // gpu::TerminalPipeline::paint_rows_in_memory); false leaves them to `draw_rows`.
  bool paint_rows(const gpu::TerminalPrimitive& frame, const gpu::CpuRows& rows);
  // Deletes the renderer's GL objects while their context is current, before the context goes.
  // The next paint starts a new renderer.
  void release();
  bool holds_gl_objects() const { return pipeline_ != nullptr; }
  // Frees what the renderer keeps of one pane to redraw only its changed rows (the context
  // current): the pane is gone, or its picture is kept elsewhere. Its next paint draws it whole.
  void forget(std::uint64_t widget_id);

 private:
  Repainted paint_rows(const gpu::TerminalPrimitive& frame, const gpu::RenderTarget& target, bool kept);
  Repainted prepared_rows(const gpu::TerminalPrimitive& frame, std::uint32_t width, std::uint32_t height,
                          bool kept) const;
  // The renderer's shaders were refused: no paint is tried again until `release`.
  void refuse();

  gpu::PipelineOptions options_;
  std::unique_ptr<gpu::TerminalPipeline> pipeline_;
  PaneFrameMemory memory_;
  bool pipeline_refused_ = false;
};

}  // namespace velbrin::app_qt
