#pragma once

// The OpenGL cell renderer: one instanced quad pipeline per context, shared by the context's
// panes, with per-pane buffers and retained surfaces keyed by widget id, and one glyph atlas
// texture. A toolkit hands it a current GL 3.3 core context and, per pane and frame, a primitive:
// prepare, then draw, then render when draw asks for it, and trim between frames.

#include <GL/glcorearb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "gpu/cpu_cells.h"
#include "gpu/pane_entry.h"
#include "gpu/retained_surface.h"
#include "raster/font_raster.h"

namespace velbrin::gpu {

struct TerminalPrimitive {
  std::optional<uint64_t> frame_token;
  std::vector<Quad> quads;
  cell::FrameRows rows;  // when not empty, the frame by rows and `quads` unused
  std::vector<ScrollRecord> scrolls;
  std::shared_ptr<raster::FontRaster> raster;
  uint64_t widget_id = 0;
  std::function<void()> redraw;
  Uniforms uniforms;
  uint64_t atlas_version = 0;  // the atlas version the texcoords belong to
  std::array<float, 4> background{};
  uint64_t last_scroll_sequence = 0;
  uint64_t first_scroll_sequence = 0;
  uint32_t row_height = 0;
  uint32_t row_count = 0;
  uint8_t screen = 0;
  uint8_t scroll_valid = 0;
};

struct Bounds {
  float x = 0, y = 0, width = 0, height = 0;  // logical pixels
};

struct Viewport {
  uint32_t width = 0, height = 0;  // the target's physical size
  float scale = 1.0f;
};

// A framebuffer and its size; rectangles are given from its top-left corner.
struct RenderTarget {
  GLuint framebuffer = 0;
  uint32_t width = 0, height = 0;
};

struct ClipRect {
  uint32_t x = 0, y = 0, width = 0, height = 0;
};

// Rows of a target, physical pixels from its top; `end` excluded.
struct ChangedRows {
  uint32_t first = 0, end = 0;
  friend bool operator==(const ChangedRows&, const ChangedRows&) = default;
};

// Columns of a target, physical pixels from its left; `end` excluded.
struct ChangedColumns {
  uint32_t first = 0, end = 0;
  friend bool operator==(const ChangedColumns&, const ChangedColumns&) = default;
};

struct PipelineOptions {
  // Dual-source blending is core in GL 3.3; this selects the grayscale variant anyway.
  bool force_grayscale = false;
  std::optional<RetainedSettings> retained;  // none: the process's settings
  // The target keeps every frame drawn into it (it is not swapped away): panes get no retained
  // surfaces, which would hold a second copy of their pictures.
  bool target_keeps_frames = false;
  // The driver is known to rasterize on the processor, and frames are painted in memory until one
  // needs GL: the renderer starts with no context current and makes its GL objects at `start_gl`.
  // Implies `target_keeps_frames`.
  bool gl_when_needed = false;
};

enum class GlStart {
  ready,        // the frame is drawn
  stale_frame,  // the frame was built before the atlas was reset: not drawn, its next asked for
  refused,      // the shaders were rejected
};

class TerminalPipeline {
 public:
  using Clock = std::chrono::steady_clock;

  // Needs a current GL 3.3 core context, unless `gl_when_needed`; none when the shaders are rejected.
  static std::unique_ptr<TerminalPipeline> create(const PipelineOptions& options = {});
  // Makes the GL objects of a renderer started without them, the atlas texture from the frame's
  // atlas, before its first draw; the context current. A stale frame is left undrawn (the rows
  // its target holds stay as they are) and makes nothing.
  GlStart start_gl(const TerminalPrimitive& primitive);
  ~TerminalPipeline();

  void prepare(const TerminalPrimitive& primitive, const Bounds& bounds, const Viewport& viewport);
  // The same without the context current, for a frame to be painted in memory: the buffers, and
  // their writes, wait for the next draw. False, with nothing changed, when the frame needs
  // `prepare` (a new pane's first frame, glyphs the texture lacks, a pane with a surface of its
  // own); `prepare` it then.
  bool prepare_without_gl(const TerminalPrimitive& primitive, const Bounds& bounds, const Viewport& viewport);
  // Draws into the target's pass; false asks for render().
  bool draw(const TerminalPrimitive& primitive, const RenderTarget& target, const ClipRect& clip);
  void render(const TerminalPrimitive& primitive, const RenderTarget& target, const ClipRect& clip);
  void trim(Clock::time_point now = Clock::now());
  // Frees every pane's retained surface; the next frame of each draws it whole.
  void drop_retained_surfaces();
  // Frees what the pane holds (its buffers, cells and surface): a pane that is gone, or whose
  // picture is kept elsewhere. Its next frame, if any, draws it whole.
  void forget_pane(uint64_t widget_id);

  // The whole sequence for one pane frame.
  void render_frame(const TerminalPrimitive& primitive, const Bounds& bounds, const Viewport& viewport,
                    const RenderTarget& target, const ClipRect& clip);

  // Paints rows `rows` (of them the columns `rows` names) of the pane's prepared frame into memory
  // (the picture placed at the pane's top-left) instead of through GL, where the driver rasterizes on the
  // processor: the same pixels without waking the driver's pipeline, for a key's few rows and for a flood's
  // whole pane alike, which costs less than the driver's draw and the read back. False, with the rows
  // untouched, when GL is to draw them (a GPU, a scaled or offset pane, a retained surface to copy, quads the
  // processor's painter does not cover).
  bool paint_rows_in_memory(const TerminalPrimitive& primitive, const CpuRows& rows);

  bool dual_source() const;
  bool software_rasterizer() const;
  uint64_t atlas_upload_generation() const;
  std::array<uint32_t, 2> atlas_texture_size() const;
  // Rows from the top of the atlas texture written since it was made.
  uint32_t atlas_rows_written() const;
  const PaneGpuEntry* pane(uint64_t widget_id) const;
  std::optional<RetainedFrameKind> last_kind(uint64_t widget_id) const;
  std::optional<uint64_t> frame_token(uint64_t widget_id) const;
  // The rows of the target the pane's prepared frame changes, drawn over its previous frame at
  // the same place; none when the whole pane changes. Empty when nothing does.
  std::optional<ChangedRows> changed_rows(uint64_t widget_id) const;
  // The columns outside which those rows show what they showed; none when any column may have
  // changed.
  std::optional<ChangedColumns> changed_columns(uint64_t widget_id) const;
  size_t pane_count() const;
  // Test hook: pretend the pane was last prepared at this instant.
  void set_last_prepared(uint64_t widget_id, Clock::time_point instant);

  struct State;

 private:
  explicit TerminalPipeline(std::unique_ptr<State> state);
  bool prepare_in(const TerminalPrimitive& primitive, const Bounds& bounds, const Viewport& viewport,
                  bool gl_current);
  std::unique_ptr<State> state_;
};

}  // namespace velbrin::gpu
