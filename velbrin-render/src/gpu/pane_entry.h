#pragma once

// Per-pane GPU state of the cell renderer, kept apart from the GPU calls it asks for so the
// frame logic runs (and is tested and measured) without a device.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cell/quad.h"
#include "cell/row_quads.h"

namespace velbrin::gpu {

using cell::Quad;
using cell::Uniforms;
using Rows = std::vector<std::vector<Quad>>;

// The state a picture was drawn with; floats compare as floats.
struct PaneDrawState {
  std::array<float, 4> gamma_ratios{};
  std::array<float, 4> background{};
  std::array<float, 2> physical_size{};
  std::array<float, 2> cell_size{};
  std::array<float, 2> gamma_params{};
  uint64_t atlas_upload_generation = 0;
  uint32_t row_height = 0;
  bool operator==(const PaneDrawState&) const = default;
};

struct RowSegment {
  uint32_t first = 0;
  uint32_t end = 0;
  uint32_t y = 0;
  uint32_t height = 0;
  bool operator==(const RowSegment&) const = default;
};

struct RowRingUpdate {
  std::vector<uint8_t> dirty_rows;  // one per band, used when there are no segments
  std::vector<RowSegment> segments;
  std::array<float, 2> physical_size{};
  std::array<float, 4> background{};
  uint32_t row_height = 0;
  float content_scale = 1.0f;
  bool clear = false;
};

// What the frame logic knows of a pane's retained surface; the texture lives with the backend.
struct RetainedSurface {
  std::optional<PaneDrawState> drawn_state;
  std::array<uint32_t, 2> size{};
  std::array<float, 2> physical_size{};
  uint32_t ring_origin = 0;
  uint32_t ring_rows = 0;
  uint32_t ring_height = 0;
  bool content_valid = false;
};

// The GPU work a pane's frame logic asks for.
class PaneGpuBackend {
 public:
  virtual ~PaneGpuBackend() = default;
  virtual void write_uniforms(const Uniforms& uniforms) = 0;
  // A new instance buffer of `capacity` quads replacing the old one.
  virtual void create_instance_buffer(uint32_t capacity) = 0;
  // The quads from `first` on; a backend may read them from the entry's `instance_mirror` at its
  // next draw instead, so the caller keeps the mirror equal to every write.
  virtual void write_instances(uint32_t first, std::span<const Quad> quads) = 0;
  virtual void create_surface(uint32_t width, uint32_t height) = 0;
  virtual void drop_surface() = 0;
  virtual void write_surface_ratio(const std::array<float, 4>& ratio) = 0;
};

// Bit-identical quads are equal; otherwise geometry compares bit for bit and colours as floats.
bool same_quads(std::span<const Quad> a, std::span<const Quad> b);

// Columns [left, right) of quad positions; empty when left >= right.
struct QuadColumns {
  int64_t left = 0, right = 0;
  bool empty() const { return left >= right; }
  friend bool operator==(const QuadColumns&, const QuadColumns&) = default;
};
// Where two lists of quads, drawn in order, can give different pixels: the reach of the quads
// between the ones both lists begin and end with. Outside it every pixel is drawn by the same
// quads in the same order.
QuadColumns differing_columns(std::span<const Quad> a, std::span<const Quad> b);
// The columns both reach.
QuadColumns joined(QuadColumns a, QuadColumns b);

// The instance buffer laid out by rows (see cell/row_quads.h) so a changed row is written in
// place: one leading quad (the surface background, or an empty quad), then each layer with the
// same room for every row. Room a row does not fill holds empty quads, which draw nothing.
struct RowLayout {
  std::array<uint32_t, cell::kQuadLayers> room{};
  std::vector<uint64_t> versions;                               // per row, as written
  std::vector<std::array<uint32_t, cell::kQuadLayers>> counts;  // per row, quads written per layer
  bool written = false;                                         // the instance buffer holds this layout
};

// The bands a row's quads reach, [first, last]; none when it has no quad inside any band.
struct RowBandSpan {
  uint32_t first = 1;
  uint32_t last = 0;
  bool empty() const { return first > last; }
  bool operator==(const RowBandSpan&) const = default;
};

struct PaneGpuEntry {
  std::optional<PaneDrawState> last_prepared_state;
  std::optional<uint64_t> scroll_cursor;
  std::optional<RetainedSurface> retained_surface;
  Rows previous_rows;
  std::vector<Quad> instance_mirror;
  std::optional<RowRingUpdate> pending_update;
  std::optional<Uniforms> uniforms_cache;
  bool has_instance_buffer = false;
  uint32_t instance_capacity = 0;
  uint32_t instance_count = 0;
  bool direct = false;
  bool blit = false;
  RowLayout row_layout;
  std::vector<RowBandSpan> row_spans;  // per row of the last frame given by rows
  std::vector<uint64_t> row_versions;  // the same rows' versions; empty after a frame as one list
  // Storage kept between frames so a frame allocates nothing when its shape is unchanged.
  Rows spare_rows;
  std::vector<Quad> scratch_quads;
};

inline constexpr uint32_t kMinInstanceCapacity = 256;

// Writes the uniform block unless the cached one is equal in all twelve floats.
void update_cell_uniforms(PaneGpuEntry& entry, PaneGpuBackend& backend, const Uniforms& uniforms);

// Uploads only the changed middle range; the buffer grows by doubling and never shrinks.
void upload_cell_instances(PaneGpuEntry& entry, PaneGpuBackend& backend, std::span<const Quad> quads);

void drop_retained_surface(PaneGpuEntry& entry, PaneGpuBackend& backend);

}  // namespace velbrin::gpu
