#pragma once

// Classifies each pane frame against the pane's retained surface: keep it, redraw changed
// rows, scroll it as a ring of rows, rebuild it, or draw straight into the target.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gpu/pane_entry.h"

namespace velbrin::gpu {

struct ScrollRecord {
  uint64_t sequence = 0;
  uint32_t first_row = 0;
  uint32_t rows = 0;
  int32_t delta = 0;  // each step; positive when the content moved down
  uint8_t screen = 0;
  uint32_t steps = 1;  // scrolls by `delta` the record covers, numbered up to `sequence`
};

struct FrameRequest {
  Uniforms uniforms;  // viewport_size already the pane's physical size
  std::array<float, 4> background{};
  std::span<const Quad> quads;
  // When set, the frame by rows instead of `quads`: rows whose version is unchanged since the
  // pane's last frame are taken as unchanged. One pane's row versions come from one producer.
  const cell::FrameRows* rows = nullptr;
  std::array<float, 2> physical_size{};
  uint64_t atlas_upload_generation = 0;
  std::span<const ScrollRecord> scrolls;
  uint64_t first_scroll_sequence = 0;
  uint64_t last_scroll_sequence = 0;
  uint8_t scroll_valid = 0;
  uint8_t screen = 0;
  uint32_t row_count = 0;
  uint32_t row_height = 0;
};

enum class RetainedFrameKind : uint8_t {
  Keep = 0,
  Partial = 1,
  UpdateScroll = 2,
  Rebuild = 3,
  Direct = 4,
  Ineligible = 5
};

struct ScrollReusePlan {
  std::vector<uint8_t> redraw;  // one flag per row
  uint32_t reused_rows = 0;
  uint32_t reused_nonempty_rows = 0;
  int32_t delta = 0;
};

enum class ScrollRetainedMode { Off, Always, Auto };
ScrollRetainedMode scroll_retained_mode_from(const char* value);
// Read once per process from VELBRIN_SCROLL_RETAINED.
ScrollRetainedMode scroll_retained_mode();

struct RetainedOutcome {
  RetainedFrameKind kind = RetainedFrameKind::Ineligible;
  std::array<uint32_t, 2> surface_size{};
  uint32_t dirty_rows = 0;
  uint32_t reused_rows = 0;
  // The bands (rows of `band_height` physical pixels from the pane's top) whose quads differ from
  // the pane's previous frame.
  std::vector<uint8_t> changed_bands;
  float band_height = 0;
  // Physical pixels from the pane's left outside which those bands show what they showed; none
  // when that is not known (every column).
  std::optional<QuadColumns> changed_columns;
};

struct RetainedSettings {
  uint32_t max_texture_dimension = 8192;
  ScrollRetainedMode scroll_mode = ScrollRetainedMode::Auto;
  // False when the target keeps each frame itself: no pane gets a surface of its own, and a frame
  // over the previous one in the same state is drawn directly in its changed rows.
  bool own_surfaces = true;
};

RetainedOutcome prepare_retained_surface(PaneGpuEntry& entry, PaneGpuBackend& backend,
                                         const FrameRequest& request, const RetainedSettings& settings);

// Building blocks, exposed for tests.
Rows build_row_bands(std::span<const Quad> quads, std::array<float, 2> physical_size, float content_scale,
                     uint32_t row_height);
// The same into `rows`, reusing its storage.
void build_row_bands_into(Rows& rows, std::span<const Quad> quads, std::array<float, 2> physical_size,
                          float content_scale, uint32_t row_height);
std::optional<ScrollReusePlan> plan_scroll_reuse(const Rows& previous, const Rows& current, uint32_t rows,
                                                 uint32_t row_height, int32_t delta);
std::optional<ScrollReusePlan> accept_scroll_plan(ScrollReusePlan plan, ScrollRetainedMode mode,
                                                  uint32_t width, uint32_t height, const Rows& previous,
                                                  const Rows& current, uint32_t row_count);
struct RedrawList {
  std::vector<Quad> quads;
  std::vector<RowSegment> segments;
};
std::optional<RedrawList> build_row_redraw_list(const Rows& current, std::span<const uint8_t> redraw,
                                                uint32_t ring_origin, uint32_t ring_rows, uint32_t row_height,
                                                uint32_t logical_width,
                                                const std::array<float, 4>& background);

}  // namespace velbrin::gpu
