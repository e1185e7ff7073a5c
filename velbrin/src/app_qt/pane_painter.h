#pragma once

// Draws terminal panes into the GL context of their surface: one cell renderer per context,
// created on the first paint (it needs the context current).

#include <memory>

#include "app_qt/pane_frame.h"

namespace velbrin::app_qt {

class PanePainter {
 public:
  // Paints the pane over the whole target (physical pixels) of the current context; false when
  // there was nothing to draw with (no font, or the renderer's shaders were refused), and the
  // target is then left as it was.
  bool paint(const PaneFrameSource& source, const gpu::RenderTarget& target);
  // The same with a frame already built.
  bool paint(const gpu::TerminalPrimitive& frame, const gpu::RenderTarget& target);
  // Deletes the renderer's GL objects; the context they were made in must be current.
  void release();

 private:
  std::unique_ptr<gpu::TerminalPipeline> pipeline_;
  PaneFrameMemory memory_;
  bool pipeline_refused_ = false;
};

}  // namespace velbrin::app_qt
