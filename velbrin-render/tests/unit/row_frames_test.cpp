// A frame given by rows must be prepared exactly as the same frame given as one list: the same
// kind, the same bands redrawn, the same quads drawn, while only changed rows are uploaded.

#include <gtest/gtest.h>

#include <random>

#include "gpu/pane_entry.h"
#include "gpu/retained_surface.h"
#include "gpu/row_layout.h"

namespace velbrin::gpu {
namespace {

constexpr uint32_t kRowHeight = 20;
constexpr uint32_t kRows = 12;

// Counts the quads written, and keeps nothing else.
struct CountingBackend final : PaneGpuBackend {
  void write_uniforms(const Uniforms&) override {}
  void create_instance_buffer(uint32_t) override {}
  void write_instances(uint32_t, std::span<const Quad> quads) override { written += quads.size(); }
  void create_surface(uint32_t, uint32_t) override {}
  void drop_surface() override {}
  void write_surface_ratio(const std::array<float, 4>&) override {}
  uint64_t written = 0;
};

// A random row: backgrounds, glyphs (some reaching into the rows around) and overlays.
std::shared_ptr<const cell::RowQuads> random_row(std::mt19937& random, uint32_t row, uint64_t version) {
  auto built = std::make_shared<cell::RowQuads>();
  built->version = version;
  const auto y = static_cast<int32_t>(row * kRowHeight);
  const auto shade = [&] { return static_cast<float>(random() % 4) / 4.0f; };
  const int counts[3] = {static_cast<int>(random() % 4), static_cast<int>(random() % 30),
                         static_cast<int>(random() % 3 == 0 ? 1 : 0)};
  for (size_t layer = 0; layer < cell::kQuadLayers; ++layer) {
    for (int i = 0; i < counts[layer]; ++i) {
      Quad q;
      const int32_t reach = layer == 1 && random() % 8 == 0 ? static_cast<int32_t>(random() % 30) - 15 : 0;
      q.position = {static_cast<int32_t>(random() % 400), y + reach};
      q.size = {1 + static_cast<uint32_t>(random() % 30), layer == 1 ? 14u : kRowHeight};
      q.color = {shade(), shade(), 0.5f, 1};
      q.flags_kind = {0, static_cast<uint32_t>(layer)};
      built->layers[layer].push_back(q);
    }
  }
  return built;
}

struct Pane {
  PaneGpuEntry entry;
  CountingBackend gpu;
  RetainedOutcome prepare(const FrameRequest& r) {
    const RetainedOutcome out =
        prepare_retained_surface(entry, gpu, r, RetainedSettings{8192, ScrollRetainedMode::Auto});
    if (entry.pending_update && entry.retained_surface) entry.retained_surface->content_valid = true;
    return out;
  }
  // What a draw of the instance buffer puts on screen: its quads in order, empty ones left out.
  std::vector<Quad> drawn() const {
    std::vector<Quad> quads;
    for (uint32_t i = 0; i < entry.instance_count; ++i) {
      if (!(entry.instance_mirror[i] == empty_quad())) quads.push_back(entry.instance_mirror[i]);
    }
    return quads;
  }
};

FrameRequest request(float height, float gamma) {
  FrameRequest r;
  r.uniforms.viewport_size = {400, height};
  r.uniforms.gamma_ratios[0] = gamma;
  r.background = {0.1f, 0.1f, 0.1f, 1};
  r.physical_size = {400, height};
  r.row_count = kRows;
  r.row_height = kRowHeight;
  return r;
}

TEST(RowFrames, PreparedLikeTheSameFrameAsOneList) {
  std::mt19937 random(11);
  uint64_t version = 1;
  cell::FrameRows rows;
  for (uint32_t i = 0; i <= kRows; ++i) rows.push_back(random_row(random, i, version++));
  Pane by_rows, whole;
  float height = kRows * kRowHeight;
  float gamma = 0.1f;
  for (int frame = 0; frame < 600; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    const uint32_t pick = random() % 20;
    if (pick < 10) {
      const uint32_t changes = pick < 6 ? 1 : 1 + random() % 4;
      for (uint32_t k = 0; k < changes; ++k) {
        const uint32_t i = random() % (kRows + 1);
        rows[i] = random_row(random, i, version++);
      }
    } else if (pick < 13) {
      for (uint32_t i = 0; i <= kRows; ++i) rows[i] = random_row(random, i, version++);
    } else if (pick == 13) {
      height = static_cast<float>(kRows * kRowHeight - random() % 30);
    } else if (pick == 14) {
      gamma = static_cast<float>(random() % 3) / 10.0f;
    } else if (pick == 15) {
      // A row built again with the same quads keeps its version.
      const uint32_t i = random() % (kRows + 1);
      auto same = std::make_shared<cell::RowQuads>(*rows[i]);
      rows[i] = same;
    }
    FrameRequest a = request(height, gamma);
    a.rows = &rows;
    std::vector<Quad> list;
    cell::flatten_rows_into(rows, list);
    FrameRequest b = request(height, gamma);
    b.quads = list;
    const uint64_t written_before = by_rows.gpu.written;
    const RetainedOutcome from_rows = by_rows.prepare(a);
    const RetainedOutcome from_list = whole.prepare(b);
    ASSERT_EQ(from_rows.kind, from_list.kind);
    ASSERT_EQ(from_rows.dirty_rows, from_list.dirty_rows);
    ASSERT_EQ(by_rows.entry.previous_rows, whole.entry.previous_rows);
    ASSERT_EQ(by_rows.entry.pending_update.has_value(), whole.entry.pending_update.has_value());
    if (whole.entry.pending_update) {
      EXPECT_EQ(by_rows.entry.pending_update->dirty_rows, whole.entry.pending_update->dirty_rows);
      EXPECT_EQ(by_rows.entry.pending_update->clear, whole.entry.pending_update->clear);
    }
    EXPECT_EQ(by_rows.entry.blit, whole.entry.blit);
    EXPECT_EQ(by_rows.entry.direct, whole.entry.direct);
    if (from_list.kind != RetainedFrameKind::Keep) {
      ASSERT_EQ(by_rows.drawn(), whole.drawn());
    }
    if (pick < 6 && from_rows.kind == RetainedFrameKind::Partial) {
      // One changed row: at most its room in each layer, and the leading quad, are written.
      uint64_t room = 1;
      for (uint32_t r : by_rows.entry.row_layout.room) room += r;
      EXPECT_LE(by_rows.gpu.written - written_before, room);
    }
  }
}

TEST(RowLayoutWrites, ARowOutgrowingItsRoomLaysTheBufferOutAgain) {
  PaneGpuEntry entry;
  CountingBackend gpu;
  std::mt19937 random(3);
  cell::FrameRows rows{random_row(random, 0, 1), random_row(random, 1, 2)};
  write_row_layout(entry, gpu, rows, empty_quad());
  const uint32_t room = entry.row_layout.room[1];
  const uint32_t size = entry.instance_count;
  gpu.written = 0;
  auto grown = std::make_shared<cell::RowQuads>(*rows[1]);
  grown->version = 3;
  grown->layers[1].assign(room + 1, Quad{{1, 20}, {5, 5}, {}, {1, 1, 1, 1}, {0, 1}});
  rows[1] = grown;
  write_row_layout(entry, gpu, rows, empty_quad());
  EXPECT_EQ(entry.row_layout.room[1], 2 * room);
  EXPECT_GT(entry.instance_count, size);
  // A row shrinking back writes empty quads over its old ones.
  auto shrunk = std::make_shared<cell::RowQuads>(*grown);
  shrunk->version = 4;
  shrunk->layers[1].resize(2);
  rows[1] = shrunk;
  gpu.written = 0;
  write_row_layout(entry, gpu, rows, empty_quad());
  size_t drawn = 0;
  for (uint32_t i = 0; i < entry.instance_count; ++i)
    drawn += entry.instance_mirror[i] == empty_quad() ? 0 : 1;
  EXPECT_EQ(drawn, rows[0]->size() + shrunk->size());
  EXPECT_EQ(gpu.written, shrunk->layers[0].size() + (room + 1) + shrunk->layers[2].size());
}

}  // namespace
}  // namespace velbrin::gpu
