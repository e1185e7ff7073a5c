#include "gpu/terminal_pipeline.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/log.h"
#include "gl/cell_shaders.h"
#include "gl/gl_object.h"
#include "gpu/backend_choice.h"
#include "gpu/render_stats.h"
#include "gpu/renderer_startup.h"

namespace velbrin::gpu {
namespace {

constexpr GLuint kCellUniformBinding = 0;
constexpr GLuint kSurfaceRatioBinding = 1;
constexpr GLint kAtlasUnit = 0;
constexpr GLint kSurfaceUnit = 1;
constexpr uint32_t kFirstAtlasTextureRows = 64;

GLint round_px(float v) { return static_cast<GLint>(std::lround(v)); }

atlas::GlyphAtlas baseline_atlas() {
  auto baseline = atlas::GlyphAtlas::create(1024, 1024);
  if (!baseline) {
    log::info("velbrin-render", "baseline geometry valid");
    std::abort();
  }
  return std::move(*baseline);
}

// A program's uniform block and its one sampler go to their fixed slots.
void bind_slots(GLuint program, const char* block, GLuint binding, const char* sampler, GLint unit) {
  glUniformBlockBinding(program, glGetUniformBlockIndex(program, block), binding);
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, sampler), unit);
  glUseProgram(0);
}

// Rectangles are given from the top-left corner; GL counts rows from the bottom.
GLint flip_y(int64_t target_height, int64_t y, int64_t height) {
  return static_cast<GLint>(target_height - y - height);
}

class GlPane final : public PaneGpuBackend {
 public:
  // The buffers and their writes wait for the next draw: a frame painted in memory is prepared
  // without the context current, and a frame that is not painted at all writes nothing.
  void write_uniforms(const Uniforms& u) override { pending_uniforms = u; }

  void create_instance_buffer(uint32_t capacity) override {
    pending_capacity = capacity;
    pending_writes.clear();
  }

  void write_instances(uint32_t first, std::span<const Quad> quads) override {
    add_pending_write(first, first + static_cast<uint32_t>(quads.size()));
  }

  // Sends what the frames prepared since the last draw wrote; the quads are the mirror's, which
  // holds every write as it was made. The context current.
  void flush(std::span<const Quad> mirror) {
    if (!uniforms) {
      uniforms = gl::make_buffer();
      vao = gl::make_vertex_array();
      glBindBuffer(GL_UNIFORM_BUFFER, uniforms.get());
      const Uniforms initial = pending_uniforms.value_or(cell::initial_uniforms());
      glBufferData(GL_UNIFORM_BUFFER, sizeof(Uniforms), &initial, GL_DYNAMIC_DRAW);
      pending_uniforms.reset();
    }
    if (pending_uniforms) {
      glBindBuffer(GL_UNIFORM_BUFFER, uniforms.get());
      glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(Uniforms), &*pending_uniforms);
      pending_uniforms.reset();
    }
    if (pending_capacity) {
      instances = gl::make_buffer();
      glBindBuffer(GL_ARRAY_BUFFER, instances.get());
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uint64_t{*pending_capacity} * sizeof(Quad)),
                   nullptr, GL_DYNAMIC_DRAW);
      pending_capacity.reset();
    }
    if (pending_writes.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instances.get());
    for (const auto& [first, end] : pending_writes) {
      const std::size_t to = std::min<std::size_t>(end, mirror.size());
      if (first >= to) continue;
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(uint64_t{first} * sizeof(Quad)),
                      static_cast<GLsizeiptr>((to - first) * sizeof(Quad)), mirror.data() + first);
    }
    pending_writes.clear();
  }

  void create_surface(uint32_t width, uint32_t height) override {
    surface_texture = gl::make_texture();
    glBindTexture(GL_TEXTURE_2D, surface_texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    set_exact_sampling();
    surface_fbo = gl::make_framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, surface_fbo.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface_texture.get(), 0);
    surface_ratio = gl::make_buffer();
    glBindBuffer(GL_UNIFORM_BUFFER, surface_ratio.get());
    glBufferData(GL_UNIFORM_BUFFER, 16, nullptr, GL_DYNAMIC_DRAW);
    surface_width = width;
    surface_height = height;
  }

  void drop_surface() override {
    surface_fbo.reset();
    surface_texture.reset();
    surface_ratio.reset();
  }

  void write_surface_ratio(const std::array<float, 4>& ratio) override {
    glBindBuffer(GL_UNIFORM_BUFFER, surface_ratio.get());
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(ratio), ratio.data());
  }

  // Points the instance attributes at quad `first`: GL 3.3 has no base-instance draw.
  void bind_instances(uint32_t first) const {
    glBindVertexArray(vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, instances.get());
    const auto base = static_cast<uintptr_t>(uint64_t{first} * sizeof(Quad));
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    constexpr GLsizei stride = sizeof(Quad);
    glVertexAttribIPointer(0, 2, GL_INT, stride, at(offsetof(Quad, position)));
    glVertexAttribIPointer(1, 2, GL_UNSIGNED_INT, stride, at(offsetof(Quad, size)));
    glVertexAttribIPointer(2, 2, GL_UNSIGNED_INT, stride, at(offsetof(Quad, texcoord)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Quad, color)));
    glVertexAttribIPointer(4, 2, GL_UNSIGNED_INT, stride, at(offsetof(Quad, flags_kind)));
    for (GLuint i = 0; i < 5; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribDivisor(i, 1);
    }
  }

  static void set_exact_sampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }

  gl::Buffer uniforms;
  gl::Buffer instances;
  gl::VertexArray vao;
  gl::Texture surface_texture;
  gl::Framebuffer surface_fbo;
  gl::Buffer surface_ratio;
  uint32_t surface_width = 0, surface_height = 0;

 private:
  // Keys rewrite the same few rows' regions: ranges that meet are joined, and past a handful the
  // writes go as one range, so frames painted in memory one after another keep no growing list.
  void add_pending_write(uint32_t first, uint32_t end) {
    if (first >= end) return;
    for (auto& [from, to] : pending_writes) {
      if (end < from || first > to) continue;
      from = std::min(from, first);
      to = std::max(to, end);
      return;
    }
    if (pending_writes.size() < kMostPendingWrites) {
      pending_writes.emplace_back(first, end);
      return;
    }
    for (const auto& [from, to] : pending_writes) {
      first = std::min(first, from);
      end = std::max(end, to);
    }
    pending_writes.assign(1, {first, end});
  }

  static constexpr std::size_t kMostPendingWrites = 16;
  std::optional<Uniforms> pending_uniforms;
  std::optional<uint32_t> pending_capacity;
  std::vector<std::pair<uint32_t, uint32_t>> pending_writes;  // [first, end) quads
};

struct PaneSlot {
  PaneGpuEntry entry;
  std::unique_ptr<GlPane> gl;
  std::optional<uint64_t> frame_token;
  TerminalPipeline::Clock::time_point last_prepared;
  std::array<float, 2> physical_origin{};
  std::array<float, 2> physical_size{};
  bool trimmed = false;
  std::optional<RetainedFrameKind> last_kind;
  std::optional<ChangedRows> changed;
  std::optional<ChangedColumns> changed_columns;
};

// The rows of the target the prepared frame changes over the pane's previous frame; none when
// the whole pane changes (a new surface or state, a scroll of the ring).
std::optional<ChangedRows> changed_rows_of(const PaneSlot& slot, const RetainedOutcome& outcome) {
  const auto top_of_pane = static_cast<uint32_t>(std::max(0.0f, std::round(slot.physical_origin[1])));
  const ChangedRows none{top_of_pane, top_of_pane};
  if (outcome.kind == RetainedFrameKind::Keep) return none;
  if (outcome.kind != RetainedFrameKind::Partial && outcome.kind != RetainedFrameKind::Direct)
    return std::nullopt;
  const std::vector<uint8_t>& bands = outcome.changed_bands;
  const auto first = std::find(bands.begin(), bands.end(), 1);
  if (first == bands.end()) return none;
  const auto last = std::find(bands.rbegin(), bands.rend(), 1);
  const double height = outcome.band_height;
  return ChangedRows{top_of_pane + static_cast<uint32_t>(std::floor(double(first - bands.begin()) * height)),
                     top_of_pane + static_cast<uint32_t>(std::ceil(double(bands.rend() - last) * height))};
}

// The columns of the target outside which those rows show what they showed; none when every
// column may have changed.
std::optional<ChangedColumns> changed_columns_of(const PaneSlot& slot, const RetainedOutcome& outcome) {
  if (!slot.changed) return std::nullopt;
  if (slot.changed->first >= slot.changed->end) return ChangedColumns{};
  if (!outcome.changed_columns) return std::nullopt;
  const int64_t left_of_pane = std::max<int64_t>(0, std::llround(slot.physical_origin[0]));
  const int64_t right_of_pane = left_of_pane + std::max<int64_t>(0, std::llround(slot.physical_size[0]));
  const int64_t left = std::clamp(left_of_pane + outcome.changed_columns->left, left_of_pane, right_of_pane);
  const int64_t right = std::clamp(left_of_pane + outcome.changed_columns->right, left, right_of_pane);
  return ChangedColumns{static_cast<uint32_t>(left), static_cast<uint32_t>(right)};
}

// The pane keeps its cells and instances; its next frame draws it whole.
void let_go_of_surface(PaneSlot& slot) {
  if (slot.trimmed) return;
  drop_retained_surface(slot.entry, *slot.gl);
  slot.entry.pending_update.reset();
  slot.entry.direct = slot.entry.blit = false;
  slot.trimmed = true;
}

std::atomic<uint32_t> debug_scale_bits{0};
std::atomic<uint64_t> debug_viewport{0};

void prepare_debug_line(const Bounds& bounds, const Viewport& viewport, std::array<float, 2> physical) {
  const uint32_t scale_bits = std::bit_cast<uint32_t>(viewport.scale);
  const uint64_t packed = (uint64_t{viewport.width} << 32) | viewport.height;
  const bool scale_changed = debug_scale_bits.exchange(scale_bits) != scale_bits;
  const bool viewport_changed = debug_viewport.exchange(packed) != packed;
  if (!scale_changed && !viewport_changed) return;
  log::info("velbrin-ui",
            "prepare: bounds={}x{} logical, qt_scale={}, primitive={}x{} physical, viewport={}x{} physical",
            bounds.width, bounds.height, viewport.scale, physical[0], physical[1], viewport.width,
            viewport.height);
}

}  // namespace

struct TerminalPipeline::State {
  bool dual_source = true;
  bool software = false;
  bool debug = false;  // the debug switch, read once as the pipeline starts
  // The text colours' blends, kept from one paint in memory to the next.
  TintBlends tints;
  // None until `start_gl` where the renderer starts without GL: the atlas's versions are then
  // followed with no texture, which is made from the atlas as it stands at the first draw.
  gl::Program cell_program;
  // Made only when panes get surfaces of their own.
  gl::Program blit_program;
  gl::VertexArray empty_vao;
  gl::Texture atlas_texture;
  std::optional<uint64_t> uploaded_atlas_version;
  uint64_t atlas_upload_generation = 0;
  bool atlas_size_known = false;
  uint32_t atlas_width = 0, atlas_height = 0;
  // The texture holds the atlas's top rows only: a software renderer zeroes the whole texture
  // when it is made, so an atlas texture the atlas's full height costs its memory for rows no
  // glyph is in yet.
  uint32_t texture_rows = 0;
  uint32_t atlas_rows_written = 0;
  std::unordered_map<uint64_t, PaneSlot> panes;
  RetainedSettings retained;

  // Rows enough for the glyphs written, doubling from a few shelves' worth up to the atlas's height.
  static uint32_t texture_rows_for(const atlas::GlyphAtlas& atlas) {
    uint32_t rows = kFirstAtlasTextureRows;
    while (rows < atlas.written_rows()) rows *= 2;
    return std::min<uint32_t>(rows, atlas.height());
  }

  void create_atlas_texture(const atlas::GlyphAtlas& atlas) {
    atlas_texture = gl::make_texture();
    atlas_rows_written = 0;
    texture_rows = texture_rows_for(atlas);
    glBindTexture(GL_TEXTURE_2D, atlas_texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(atlas.row_pitch() / 4),
                 static_cast<GLsizei>(texture_rows), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GlPane::set_exact_sampling();
  }

  // Only the rows glyphs were written into: no glyph samples the others.
  void write_whole_atlas(const atlas::GlyphAtlas& atlas) {
    const uint16_t rows = atlas.written_rows();
    if (rows == 0) return;
    glBindTexture(GL_TEXTURE_2D, atlas_texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(atlas.row_pitch() / 4));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(atlas.row_pitch() / 4), rows, GL_RGBA,
                    GL_UNSIGNED_BYTE, atlas.pixels().data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    atlas_rows_written = std::max<uint32_t>(atlas_rows_written, rows);
  }

  void write_atlas_regions(const atlas::GlyphAtlas& atlas, const std::vector<atlas::AtlasRect>& rects) {
    glBindTexture(GL_TEXTURE_2D, atlas_texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (const auto& rect : rects) {
      const atlas::RegionCopy copy = atlas.copy_atlas_region(rect);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(copy.row_length / 4));
      glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      copy.bytes.data());
      atlas_rows_written = std::max<uint32_t>(atlas_rows_written, uint32_t{rect.y} + rect.height);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }

  bool atlas_size_changed(const atlas::GlyphAtlas& atlas) const {
    return !atlas_size_known || atlas_width != atlas.row_pitch() / 4 || atlas_height != atlas.height();
  }

  bool atlas_needs_upload(const atlas::GlyphAtlas& atlas) const {
    return atlas_size_changed(atlas) || uploaded_atlas_version != atlas.version();
  }

  bool link_cell_program() {
    cell_program =
        gl::link_program("cell_shader", gl::cell_vertex_shader(), gl::cell_fragment_shader(dual_source));
    if (!cell_program) return false;
    bind_slots(cell_program.get(), "CellUniforms", kCellUniformBinding, "atlas_texture", kAtlasUnit);
    return true;
  }

  // With no program yet (a renderer started without GL) the texture's writes are skipped and the
  // rest is noted as ever: the generation moves as the writes would move it.
  void upload_atlas(const atlas::GlyphAtlas& atlas) {
    const bool writes = static_cast<bool>(cell_program);
    if (atlas_size_changed(atlas)) {
      if (writes) {
        create_atlas_texture(atlas);
        write_whole_atlas(atlas);
      }
      atlas_size_known = true;
      atlas_width = atlas.row_pitch() / 4;
      atlas_height = atlas.height();
      ++atlas_upload_generation;
      uploaded_atlas_version = atlas.version();
      return;
    }
    if (uploaded_atlas_version == atlas.version()) return;
    const atlas::AtlasUpdates updates = atlas.atlas_updates_since(uploaded_atlas_version);
    const bool whole = std::holds_alternative<atlas::Whole>(updates);
    if (writes && atlas.written_rows() > texture_rows) {
      // Glyphs below the texture's rows: a taller texture with the same pixels, so what was
      // drawn with the old one stays valid unless the atlas was rewritten too.
      create_atlas_texture(atlas);
      write_whole_atlas(atlas);
    } else if (writes && whole) {
      write_whole_atlas(atlas);
    } else if (const auto* regions = std::get_if<atlas::Regions>(&updates); writes && regions) {
      write_atlas_regions(atlas, regions->rects);
    }
    if (whole) ++atlas_upload_generation;
    uploaded_atlas_version = atlas.version();
  }

  void draw_cells(const PaneSlot& slot, uint32_t first, uint32_t count) const {
    if (count == 0 || !slot.entry.has_instance_buffer) return;
    glUseProgram(cell_program.get());
    glBindBufferBase(GL_UNIFORM_BUFFER, kCellUniformBinding, slot.gl->uniforms.get());
    glActiveTexture(GL_TEXTURE0 + kAtlasUnit);
    glBindTexture(GL_TEXTURE_2D, atlas_texture.get());
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    if (dual_source) {
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC1_COLOR, GL_ONE, GL_ONE_MINUS_SRC1_ALPHA);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    slot.gl->bind_instances(first);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    glBindVertexArray(0);
  }

  void draw_pane_cells(const PaneSlot& slot) const { draw_cells(slot, 0, slot.entry.instance_count); }

  void blit(const PaneSlot& slot) const {
    glUseProgram(blit_program.get());
    glDisable(GL_BLEND);
    glBindBufferBase(GL_UNIFORM_BUFFER, kSurfaceRatioBinding, slot.gl->surface_ratio.get());
    glActiveTexture(GL_TEXTURE0 + kSurfaceUnit);
    glBindTexture(GL_TEXTURE_2D, slot.gl->surface_texture.get());
    glBindVertexArray(empty_vao.get());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
  }

  // Viewport on the pane's physical bounds, scissor on the clip rectangle.
  static void set_pane_pass(const PaneSlot& slot, const RenderTarget& target, const ClipRect& clip) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    const GLint x = round_px(slot.physical_origin[0]), y = round_px(slot.physical_origin[1]);
    const GLint w = round_px(slot.physical_size[0]), h = round_px(slot.physical_size[1]);
    glViewport(x, flip_y(target.height, y, h), w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(clip.x), flip_y(target.height, clip.y, clip.height),
              static_cast<GLsizei>(clip.width), static_cast<GLsizei>(clip.height));
  }

  void draw_in_pass(const PaneSlot& slot) const {
    if (slot.entry.blit && slot.entry.retained_surface && slot.gl->surface_texture) {
      blit(slot);
    } else {
      draw_pane_cells(slot);
    }
  }

  void run_retained_surface_pass(PaneSlot& slot) const {
    const RowRingUpdate& update = *slot.entry.pending_update;
    GlPane& pane = *slot.gl;
    const int64_t tex_w = pane.surface_width, tex_h = pane.surface_height;
    glBindFramebuffer(GL_FRAMEBUFFER, pane.surface_fbo.get());
    if (update.clear) {
      glDisable(GL_SCISSOR_TEST);
      glClearColor(update.background[0], update.background[1], update.background[2], update.background[3]);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    const GLint pw = round_px(update.physical_size[0]), ph = round_px(update.physical_size[1]);
    glViewport(0, flip_y(tex_h, 0, ph), pw, ph);
    glEnable(GL_SCISSOR_TEST);
    auto scissor = [&](int64_t y, int64_t height) {
      glScissor(0, flip_y(tex_h, y, height), static_cast<GLsizei>(tex_w), static_cast<GLsizei>(height));
    };
    if (update.clear) {
      scissor(0, tex_h);
      draw_pane_cells(slot);
    } else if (!update.segments.empty()) {
      for (const RowSegment& segment : update.segments) {
        const int64_t height = segment.y >= tex_h ? 0 : std::min<int64_t>(segment.height, tex_h - segment.y);
        if (height == 0) continue;
        scissor(segment.y, height);
        if (segment.first < segment.end) draw_cells(slot, segment.first, segment.end - segment.first);
      }
    } else {
      const double h = update.row_height, s = update.content_scale;
      const auto& dirty = update.dirty_rows;
      for (size_t i = 0; i < dirty.size();) {
        if (!dirty[i]) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j < dirty.size() && dirty[j]) ++j;
        auto edge = [&](size_t band) { return std::min(static_cast<double>(band) * h, 4294967295.0) * s; };
        const auto top = static_cast<int64_t>(std::clamp(std::floor(edge(i)), 0.0, 4294967295.0));
        const auto bottom =
            std::min<int64_t>(static_cast<int64_t>(std::clamp(std::ceil(edge(j)), 0.0, 4294967295.0)), tex_h);
        if (bottom > top) {
          scissor(top, bottom - top);
          draw_pane_cells(slot);
        }
        i = j;
      }
    }
    slot.entry.retained_surface->content_valid = true;
  }

  // Built against an atlas that has since been reset or grown: its texcoords may point at other
  // glyphs, so the frame is not drawn, and the next is asked for. The pane's place in the target
  // is `origin` and `physical`.
  void skip_stale_frame(const TerminalPrimitive& p, std::array<float, 2> origin,
                        std::array<float, 2> physical) {
    if (auto found = panes.find(p.widget_id); found != panes.end()) {
      PaneSlot& slot = found->second;
      slot.entry.pending_update.reset();
      slot.changed.reset();
      slot.changed_columns.reset();
      if (slot.entry.retained_surface && slot.entry.retained_surface->content_valid) {
        slot.entry.direct = false;
        slot.entry.blit = true;
        slot.last_prepared = Clock::now();
        slot.trimmed = false;
        slot.physical_origin = origin;
        slot.physical_size = physical;
      } else if (!retained.own_surfaces && slot.entry.direct) {
        // The target still shows the pane's last frame: nothing is drawn over it, and the
        // next frame is drawn whole.
        slot.entry.direct = false;
        const auto top = static_cast<uint32_t>(std::max(0.0f, std::round(origin[1])));
        slot.changed = ChangedRows{top, top};
        slot.changed_columns = ChangedColumns{};
        slot.last_prepared = Clock::now();
        slot.trimmed = false;
      } else {
        remove_slot(p.widget_id);
      }
    }
    if (p.redraw) p.redraw();
  }

  void remove_slot(uint64_t widget_id) { panes.erase(widget_id); }
};

TerminalPipeline::TerminalPipeline(std::unique_ptr<State> state) : state_(std::move(state)) {}
TerminalPipeline::~TerminalPipeline() = default;

std::unique_ptr<TerminalPipeline> TerminalPipeline::create(const PipelineOptions& options) {
  auto state = std::make_unique<State>();
  if (options.gl_when_needed) {
    // Every GL 3.3 core context blends two sources.
    state->dual_source = !options.force_grayscale;
    state->software = true;
  } else {
    // A GL context already is the device: limits below the adapter's are always granted.
    const AdapterInfo adapter = current_gl_adapter();
    auto device =
        create_window_device(adapter, [](const DeviceRequest&) -> expected<void, std::string> { return {}; });
    if (!device) return nullptr;
    state->dual_source = device->dual_source_blending && !options.force_grayscale;
    state->software = gpu::software_rasterizer(adapter.name);
  }
  state->debug = render_debug_enabled();
  if (state->debug) {
    log::info(
        "velbrin-ui", "cell pipeline blend path: {}",
        state->dual_source ? "dual-source ClearType" : "grayscale AA (DUAL_SOURCE_BLENDING unavailable)");
  }
  if (!options.gl_when_needed) {
    if (!state->link_cell_program()) return nullptr;
    // A baseline atlas sizes the first atlas texture.
    state->create_atlas_texture(baseline_atlas());
  }
  if (options.retained) {
    state->retained = *options.retained;
  } else if (options.gl_when_needed) {
    // No pane gets a surface of its own: no texture's limit bounds it.
    state->retained = RetainedSettings{std::numeric_limits<uint32_t>::max(), scroll_retained_mode()};
  } else {
    GLint max_texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
    state->retained =
        RetainedSettings{static_cast<uint32_t>(std::max(max_texture, 0)), scroll_retained_mode()};
  }
  // A renderer started without GL paints into a target that keeps its frames.
  if (options.target_keeps_frames || options.gl_when_needed) state->retained.own_surfaces = false;
  // Without surfaces of their own no pane is blitted, and a linked program's compiled form
  // (megabytes on a software renderer) would stay for nothing.
  if (state->retained.own_surfaces) {
    state->blit_program = gl::link_program("terminal_surface_blit_shader", gl::blit_vertex_shader(),
                                           gl::blit_fragment_shader());
    if (!state->blit_program) return nullptr;
    bind_slots(state->blit_program.get(), "SurfaceRatio", kSurfaceRatioBinding, "surface_texture",
               kSurfaceUnit);
    state->empty_vao = gl::make_vertex_array();
  }
  return std::unique_ptr<TerminalPipeline>(new TerminalPipeline(std::move(state)));
}

GlStart TerminalPipeline::start_gl(const TerminalPrimitive& p) {
  State& s = *state_;
  if (s.cell_program) return GlStart::ready;
  std::unique_lock<std::mutex> lock;
  if (p.raster) {
    lock = std::unique_lock(p.raster->mutex);
    // The texture is made from the atlas as it is now: a frame built before a reset would draw
    // other glyphs with it.
    if (std::holds_alternative<atlas::Whole>(p.raster->atlas.atlas_updates_since(p.atlas_version))) {
      lock.unlock();
      std::array<float, 2> origin{}, physical{};
      if (const auto found = s.panes.find(p.widget_id); found != s.panes.end())
        origin = found->second.physical_origin, physical = found->second.physical_size;
      s.skip_stale_frame(p, origin, physical);
      return GlStart::stale_frame;
    }
  }
  if (!s.link_cell_program()) return GlStart::refused;
  if (!p.raster) {
    // No atlas to size the texture by: the next upload makes it anew.
    s.create_atlas_texture(baseline_atlas());
    s.atlas_size_known = false;
    return GlStart::ready;
  }
  const atlas::GlyphAtlas& atlas = p.raster->atlas;
  s.create_atlas_texture(atlas);
  s.write_whole_atlas(atlas);
  // Glyphs added since the frame was prepared are uploaded as ever.
  s.upload_atlas(atlas);
  return GlStart::ready;
}

void TerminalPipeline::prepare(const TerminalPrimitive& p, const Bounds& bounds, const Viewport& viewport) {
  prepare_in(p, bounds, viewport, true);
}

bool TerminalPipeline::prepare_without_gl(const TerminalPrimitive& p, const Bounds& bounds,
                                          const Viewport& viewport) {
  // A new pane's first frame takes `prepare`'s path, and a pane with a surface of its own draws into it.
  if (state_->retained.own_surfaces || !state_->panes.contains(p.widget_id)) return false;
  return prepare_in(p, bounds, viewport, false);
}

bool TerminalPipeline::prepare_in(const TerminalPrimitive& p, const Bounds& bounds, const Viewport& viewport,
                                  bool gl_current) {
  State& s = *state_;
  auto found = s.panes.find(p.widget_id);
  const std::array<float, 2> physical{bounds.width * viewport.scale, bounds.height * viewport.scale};
  const std::array<float, 2> origin{bounds.x * viewport.scale, bounds.y * viewport.scale};
  if (s.debug) prepare_debug_line(bounds, viewport, physical);

  if (p.raster) {
    std::unique_lock lock(p.raster->mutex);
    const atlas::GlyphAtlas& atlas = p.raster->atlas;
    const bool stale = std::holds_alternative<atlas::Whole>(atlas.atlas_updates_since(p.atlas_version));
    // Glyphs the texture lacks, or a frame to skip (which may delete the pane's objects), take GL.
    if (!gl_current && (stale || s.atlas_needs_upload(atlas))) return false;
    if (found != s.panes.end()) found->second.frame_token.reset();
    if (stale) {
      lock.unlock();
      s.skip_stale_frame(p, origin, physical);
      return true;
    }
    s.upload_atlas(atlas);
  } else if (found != s.panes.end()) {
    found->second.frame_token.reset();
  }

  FrameRequest request;
  request.uniforms = p.uniforms;
  request.uniforms.viewport_size = physical;
  request.background = p.background;
  request.quads = p.quads;
  if (!p.rows.empty()) request.rows = &p.rows;
  request.physical_size = physical;
  request.atlas_upload_generation = s.atlas_upload_generation;
  request.scrolls = p.scrolls;
  request.first_scroll_sequence = p.first_scroll_sequence;
  request.last_scroll_sequence = p.last_scroll_sequence;
  request.scroll_valid = p.scroll_valid;
  request.screen = p.screen;
  request.row_count = p.row_count;
  request.row_height = p.row_height;

  if (found == s.panes.end()) {
    PaneSlot slot;
    slot.gl = std::make_unique<GlPane>();
    found = s.panes.emplace(p.widget_id, std::move(slot)).first;
  }
  PaneSlot& slot = found->second;
  slot.last_prepared = Clock::now();
  slot.trimmed = false;
  slot.physical_origin = origin;
  slot.physical_size = physical;

  const RetainedOutcome outcome = prepare_retained_surface(slot.entry, *slot.gl, request, s.retained);
  slot.last_kind = outcome.kind;
  slot.changed = changed_rows_of(slot, outcome);
  slot.changed_columns = changed_columns_of(slot, outcome);
  size_t quads = p.quads.size();
  for (const auto& row : p.rows) quads += row ? row->size() : 0;
  record_surface_frame_stats(outcome.kind, outcome.surface_size[0], outcome.surface_size[1], quads,
                             outcome.dirty_rows, outcome.reused_rows);
  slot.frame_token = p.frame_token;
  return true;
}

bool TerminalPipeline::draw(const TerminalPrimitive& p, const RenderTarget& target, const ClipRect& clip) {
  auto found = state_->panes.find(p.widget_id);
  if (found == state_->panes.end()) return true;
  PaneSlot& slot = found->second;
  slot.gl->flush(slot.entry.instance_mirror);
  if (slot.entry.pending_update) return false;
  State::set_pane_pass(slot, target, clip);
  state_->draw_in_pass(slot);
  glDisable(GL_SCISSOR_TEST);
  return true;
}

void TerminalPipeline::render(const TerminalPrimitive& p, const RenderTarget& target, const ClipRect& clip) {
  auto found = state_->panes.find(p.widget_id);
  if (found == state_->panes.end() || !found->second.entry.pending_update) return;
  PaneSlot& slot = found->second;
  slot.gl->flush(slot.entry.instance_mirror);
  if (slot.entry.retained_surface && slot.gl->surface_fbo) state_->run_retained_surface_pass(slot);
  glDisable(GL_SCISSOR_TEST);
  if (slot.physical_size[0] <= 0 || slot.physical_size[1] <= 0 || clip.width == 0 || clip.height == 0) return;
  State::set_pane_pass(slot, target, clip);
  state_->draw_in_pass(slot);
  glDisable(GL_SCISSOR_TEST);
}

void TerminalPipeline::render_frame(const TerminalPrimitive& p, const Bounds& bounds,
                                    const Viewport& viewport, const RenderTarget& target,
                                    const ClipRect& clip) {
  prepare(p, bounds, viewport);
  if (!draw(p, target, clip)) render(p, target, clip);
}

void TerminalPipeline::trim(Clock::time_point now) {
  for (auto it = state_->panes.begin(); it != state_->panes.end();) {
    PaneSlot& slot = it->second;
    const auto elapsed =
        now > slot.last_prepared
            ? std::chrono::duration_cast<std::chrono::seconds>(now - slot.last_prepared).count()
            : 0;
    if (elapsed >= 30) {
      it = state_->panes.erase(it);
      continue;
    }
    // A target that keeps its frames lends the pane no surface: there is nothing to let go of,
    // and the pane's next frame still draws only its changed rows.
    if (elapsed >= 1 && state_->retained.own_surfaces) let_go_of_surface(slot);
    ++it;
  }
}

void TerminalPipeline::drop_retained_surfaces() {
  for (auto& [id, slot] : state_->panes) let_go_of_surface(slot);
}

void TerminalPipeline::forget_pane(uint64_t widget_id) { state_->remove_slot(widget_id); }

bool TerminalPipeline::paint_rows_in_memory(const TerminalPrimitive& p, const CpuRows& rows) {
  if (!state_->software || rows.first >= rows.end || !p.raster) return false;
  auto found = state_->panes.find(p.widget_id);
  if (found == state_->panes.end()) return false;
  const PaneSlot& slot = found->second;
  const PaneGpuEntry& entry = slot.entry;
  if (entry.pending_update || (entry.blit && entry.retained_surface) || !entry.uniforms_cache) return false;
  if (slot.physical_origin != std::array<float, 2>{} ||
      round_px(slot.physical_size[0]) != GLint(rows.width) || entry.uniforms_cache->gamma_params[1] != 1.0f)
    return false;
  std::lock_guard lock(p.raster->mutex);
  // As in prepare: texcoords into an atlas since replaced point at other glyphs.
  if (std::holds_alternative<atlas::Whole>(p.raster->atlas.atlas_updates_since(p.atlas_version)))
    return false;
  std::span<const Quad> quads(entry.instance_mirror.data(),
                              std::min<std::size_t>(entry.instance_count, entry.instance_mirror.size()));
  // Rows within one band of the frame are painted from the band's own quads, in the same order:
  // a few hundred where the pane has thousands.
  const uint32_t band_height = std::max<uint32_t>(p.row_height, 1);
  const uint32_t band = rows.first / band_height;
  const auto pane_height = static_cast<uint32_t>(std::ceil(slot.physical_size[1]));
  if (rows.end <= (band + 1) * band_height &&
      entry.previous_rows.size() == (pane_height + band_height - 1) / band_height &&
      band < entry.previous_rows.size())
    quads = entry.previous_rows[band];
  return paint_cells(quads, *entry.uniforms_cache, p.background, p.raster->atlas, state_->dual_source, rows,
                     state_->tints);
}

bool TerminalPipeline::dual_source() const { return state_->dual_source; }
bool TerminalPipeline::software_rasterizer() const { return state_->software; }
uint64_t TerminalPipeline::atlas_upload_generation() const { return state_->atlas_upload_generation; }
std::array<uint32_t, 2> TerminalPipeline::atlas_texture_size() const {
  return {state_->atlas_width, state_->texture_rows};
}

uint32_t TerminalPipeline::atlas_rows_written() const { return state_->atlas_rows_written; }

const PaneGpuEntry* TerminalPipeline::pane(uint64_t widget_id) const {
  auto found = state_->panes.find(widget_id);
  return found == state_->panes.end() ? nullptr : &found->second.entry;
}

std::optional<RetainedFrameKind> TerminalPipeline::last_kind(uint64_t widget_id) const {
  auto found = state_->panes.find(widget_id);
  return found == state_->panes.end() ? std::nullopt : found->second.last_kind;
}

std::optional<uint64_t> TerminalPipeline::frame_token(uint64_t widget_id) const {
  auto found = state_->panes.find(widget_id);
  return found == state_->panes.end() ? std::nullopt : found->second.frame_token;
}

std::optional<ChangedRows> TerminalPipeline::changed_rows(uint64_t widget_id) const {
  auto found = state_->panes.find(widget_id);
  return found == state_->panes.end() ? std::nullopt : found->second.changed;
}

std::optional<ChangedColumns> TerminalPipeline::changed_columns(uint64_t widget_id) const {
  auto found = state_->panes.find(widget_id);
  return found == state_->panes.end() ? std::nullopt : found->second.changed_columns;
}

size_t TerminalPipeline::pane_count() const { return state_->panes.size(); }

void TerminalPipeline::set_last_prepared(uint64_t widget_id, Clock::time_point instant) {
  if (auto found = state_->panes.find(widget_id); found != state_->panes.end())
    found->second.last_prepared = instant;
}

}  // namespace velbrin::gpu
