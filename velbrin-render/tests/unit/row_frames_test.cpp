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
  RetainedSettings settings{8192, ScrollRetainedMode::Auto};
  RetainedOutcome prepare(const FrameRequest& r) {
    const RetainedOutcome out = prepare_retained_surface(entry, gpu, r, settings);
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

// With surfaces of the panes' own, and into a target that keeps its frames (each frame drawn
// directly over the last).
void prepare_by_rows_and_as_one_list(bool own_surfaces) {
  std::mt19937 random(11);
  uint64_t version = 1;
  cell::FrameRows rows;
  for (uint32_t i = 0; i <= kRows; ++i) rows.push_back(random_row(random, i, version++));
  Pane by_rows, whole;
  by_rows.settings.own_surfaces = whole.settings.own_surfaces = own_surfaces;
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
    ASSERT_EQ(from_rows.changed_bands, from_list.changed_bands);
    ASSERT_EQ(from_rows.changed_columns, from_list.changed_columns);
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

TEST(RowFrames, PreparedLikeTheSameFrameAsOneList) { prepare_by_rows_and_as_one_list(true); }

TEST(RowFrames, DrawnOverTheLastLikeTheSameFrameAsOneList) { prepare_by_rows_and_as_one_list(false); }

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

// The retained surface as its ring rows: what was drawn into each, relative to the row's top.
struct RingModel {
  std::vector<std::vector<Quad>> slots;

  static std::vector<Quad> within(std::span<const Quad> quads, int64_t top) {
    std::vector<Quad> inside;
    for (Quad q : quads) {
      if (q.size[1] == 0 || q == empty_quad()) continue;
      if (int64_t{q.position[1]} >= top + kRowHeight || int64_t{q.position[1]} + q.size[1] <= top) continue;
      q.position[1] = static_cast<int32_t>(q.position[1] - top);
      inside.push_back(q);
    }
    return inside;
  }
  // What the render step draws into the surface for the pending update.
  void apply(const PaneGpuEntry& entry) {
    const RowRingUpdate& update = *entry.pending_update;
    const std::span<const Quad> buffer(entry.instance_mirror.data(), entry.instance_count);
    slots.resize(std::max<size_t>(slots.size(), update.dirty_rows.size()));
    if (update.segments.empty()) {
      // The whole buffer behind its leading quad (the surface background, or nothing).
      for (size_t b = 0; b < update.dirty_rows.size(); ++b) {
        if (update.dirty_rows[b]) slots[b] = within(buffer.subspan(1), int64_t{kRowHeight} * int64_t(b));
      }
      return;
    }
    for (const RowSegment& segment : update.segments) {
      const uint32_t slot = segment.y / kRowHeight;
      slots.resize(std::max<size_t>(slots.size(), slot + 1));
      // Each segment starts with its row's background.
      slots[slot] = within(buffer.subspan(segment.first + 1, segment.end - segment.first - 1), segment.y);
    }
  }
};

// A scrolled frame's row `i`: the row `delta` rows above it moved down (marked so), or new.
std::shared_ptr<const cell::RowQuads> moved_row(const cell::RowQuads& from, int32_t delta, uint64_t version) {
  auto moved = std::make_shared<cell::RowQuads>(from);
  for (auto& layer : moved->layers)
    for (Quad& q : layer) q.position[1] += delta * static_cast<int32_t>(kRowHeight);
  moved->version = version;
  moved->moved_from = from.version;
  moved->moved_rows = delta;
  return moved;
}

TEST(RowFrames, ScrolledFramesKeepTheRingPictureEqualToTheFrame) {
  std::mt19937 random(5);
  uint64_t version = 1;
  cell::FrameRows rows;
  for (uint32_t i = 0; i <= kRows; ++i) rows.push_back(random_row(random, i, version++));
  Pane pane;
  RingModel ring;
  std::vector<ScrollRecord> records;
  uint64_t sequence = 1;
  int moved_frames = 0;
  for (int frame = 0; frame < 800; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    const uint32_t pick = random() % 10;
    // pick 8: a frame built but never prepared, so the next frame's moved rows name rows the
    // renderer never held.
    if (pick < 5 || pick == 8) {
      const int32_t delta = std::array{-2, -1, -1, 1}[random() % 4];
      cell::FrameRows next = rows;
      for (uint32_t i = 0; i < kRows; ++i) {
        const int64_t source = int64_t{i} - delta;
        const bool keep = source >= 0 && source < kRows && random() % 5 != 0;
        next[i] = keep ? moved_row(*rows[source], delta, version++) : random_row(random, i, version++);
      }
      if (random() % 2) next[kRows] = random_row(random, kRows, version++);
      rows = std::move(next);
      // Half the time a step like the last one joins its record, as the terminal logs it, so that
      // a record can grow past the cursor of the frame that read it.
      ++sequence;
      if (!records.empty() && records.back().delta == delta && random() % 2 == 0) {
        records.back().sequence = sequence;
        ++records.back().steps;
      } else {
        records.push_back(ScrollRecord{sequence, 0, kRows, delta, 0});
      }
      if (records.size() > 3) records.erase(records.begin());
      if (pick == 8) continue;
    } else if (pick < 8) {
      const uint32_t i = random() % (kRows + 1);
      rows[i] = random_row(random, i, version++);
    }
    FrameRequest r = request(kRows * kRowHeight, 0.1f);
    r.rows = &rows;
    r.scrolls = records;
    r.first_scroll_sequence = records.empty() ? sequence : records.front().sequence - records.front().steps;
    r.last_scroll_sequence = sequence;
    r.scroll_valid = 1;
    const RetainedOutcome outcome =
        prepare_retained_surface(pane.entry, pane.gpu, r, RetainedSettings{8192, ScrollRetainedMode::Always});
    if (pane.entry.pending_update && pane.entry.retained_surface) {
      pane.entry.retained_surface->content_valid = true;
      ring.apply(pane.entry);
    }
    moved_frames += outcome.kind == RetainedFrameKind::UpdateScroll && outcome.reused_rows > 0 ? 1 : 0;
    std::vector<Quad> list;
    cell::flatten_rows_into(rows, list);
    const Rows bands = build_row_bands(list, r.physical_size, 1.0f, kRowHeight);
    // The bands kept for the next frame are this frame's.
    ASSERT_EQ(pane.entry.previous_rows.size(), bands.size());
    for (size_t b = 0; b < bands.size(); ++b) {
      ASSERT_TRUE(pane.entry.previous_rows[b] == bands[b])
          << "band " << b << " of " << bands.size() << " kept " << pane.entry.previous_rows[b].size()
          << " quads, " << bands[b].size() << " in the frame; " << static_cast<int>(outcome.kind);
    }
    if (!pane.entry.blit) continue;  // drawn straight into the target
    const RetainedSurface& surface = *pane.entry.retained_surface;
    const uint32_t n = surface.ring_rows == 0 ? static_cast<uint32_t>(bands.size()) : surface.ring_rows;
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t slot = (surface.ring_origin + i) % n;
      ASSERT_LT(slot, ring.slots.size());
      ASSERT_EQ(ring.slots[slot], RingModel::within(bands[i], int64_t{kRowHeight} * i)) << "row " << i;
    }
  }
  EXPECT_GT(moved_frames, 50) << "scrolls moved the ring";
}

// The terminal logs a run of scrolls of one region as one record of several steps: the ring moves
// by every step of it, and by only the steps added since when the record grew after a frame read
// it. A renderer that took a record for one step would find no rows to keep.
TEST(RowFrames, ARecordOfSeveralStepsMovesTheRingByEachStep) {
  uint64_t version = 1;
  // A row of one background in a shade of its own, drawn within its band.
  const auto new_row = [&](uint32_t row) {
    auto built = std::make_shared<cell::RowQuads>();
    built->version = version++;
    Quad q;
    q.position = {0, static_cast<int32_t>(row * kRowHeight)};
    q.size = {400, kRowHeight};
    q.color = {static_cast<float>(built->version % 7) / 7.0f, 0.5f, 0.5f, 1};
    built->layers[0].push_back(q);
    return std::shared_ptr<const cell::RowQuads>(std::move(built));
  };
  cell::FrameRows rows;
  for (uint32_t i = 0; i < kRows; ++i) rows.push_back(new_row(i));
  // The screen's content moves up by `steps` rows; new rows come in at the bottom.
  const auto scroll_up = [&](uint32_t steps) {
    cell::FrameRows next = rows;
    for (uint32_t i = 0; i < kRows; ++i)
      next[i] = i + steps < kRows ? moved_row(*rows[i + steps], -static_cast<int32_t>(steps), version++)
                                  : new_row(i);
    rows = std::move(next);
  };
  Pane pane;
  std::vector<ScrollRecord> records{ScrollRecord{1, 0, kRows, -1, 0}};
  const auto prepare = [&] {
    FrameRequest r = request(kRows * kRowHeight, 0.1f);
    r.rows = &rows;
    r.scrolls = records;
    r.first_scroll_sequence = 0;
    r.last_scroll_sequence = records.back().sequence;
    r.scroll_valid = 1;
    const RetainedOutcome outcome =
        prepare_retained_surface(pane.entry, pane.gpu, r, RetainedSettings{8192, ScrollRetainedMode::Always});
    if (pane.entry.pending_update && pane.entry.retained_surface)
      pane.entry.retained_surface->content_valid = true;
    return outcome;
  };
  // A surface kept between frames, read up to the record's first step.
  prepare();
  rows[4] = new_row(4);
  ASSERT_EQ(prepare().kind, RetainedFrameKind::Partial);

  // The record grew by two steps.
  scroll_up(2);
  records.back().sequence += 2;
  records.back().steps += 2;
  RetainedOutcome outcome = prepare();
  EXPECT_EQ(outcome.kind, RetainedFrameKind::UpdateScroll);
  EXPECT_EQ(outcome.reused_rows, kRows - 2);

  // A new record of three steps behind it.
  scroll_up(3);
  records.push_back(ScrollRecord{records.back().sequence + 3, 0, kRows, -1, 0, 3});
  outcome = prepare();
  EXPECT_EQ(outcome.kind, RetainedFrameKind::UpdateScroll);
  EXPECT_EQ(outcome.reused_rows, kRows - 3);
}

}  // namespace
}  // namespace velbrin::gpu
