/*
 * Checks how a pane's frame turns into GPU work: which instances and uniforms are uploaded, which
 * rows are redrawn or reused after a scroll, when the retained surface is kept or rebuilt, and
 * what the two statistics lines say. A recording backend takes the place of the GPU, and the state
 * carried from frame to frame sits in a PaneGpuEntry. The upload and prepare calls compare the new
 * frame with that entry, so the steps within a test build on one another and their order matters.
 * Row planning and statistics are tested apart, on plain values and made-up time points.
 */
#include <gtest/gtest.h>

#include "gpu/pane_entry.h"
#include "gpu/render_stats.h"
#include "gpu/retained_surface.h"

namespace velbrin::gpu {
namespace {

// Records what the frame logic asks of the GPU.
struct FakeBackend final : PaneGpuBackend {
  void write_uniforms(const Uniforms&) override { ++uniform_writes; }
  void create_instance_buffer(uint32_t capacity) override { capacities.push_back(capacity); }
  void write_instances(uint32_t first, std::span<const Quad> quads) override {
    // Keeps only where a write starts and how many quads it has, so a test sees which range was
    // sent but not its contents.
    writes.emplace_back(first, static_cast<uint32_t>(quads.size()));
  }
  void create_surface(uint32_t w, uint32_t h) override { surfaces.push_back({w, h}); }
  void drop_surface() override { ++drops; }
  void write_surface_ratio(const std::array<float, 4>& r) override { ratios.push_back(r); }

  int uniform_writes = 0, drops = 0;
  // These lists grow over a whole test; a test that looks at the writes of one step clears them
  // first.
  std::vector<uint32_t> capacities;
  std::vector<std::pair<uint32_t, uint32_t>> writes;
  std::vector<std::array<uint32_t, 2>> surfaces;
  std::vector<std::array<float, 4>> ratios;
};

Quad quad_at(int32_t x, int32_t y, uint32_t w, uint32_t h, float shade = 0.5f) {
  Quad q;
  q.position = {x, y};
  q.size = {w, h};
  q.color = {shade, shade, shade, 1};
  return q;
}

// Quad i sits at x = i, so the quads of one list all differ, while a shorter list equals the start
// of a longer one with the same shade. The upload test needs that for its prefix case.
std::vector<Quad> quads(size_t n, float shade = 0.5f) {
  std::vector<Quad> list;
  for (size_t i = 0; i < n; ++i) list.push_back(quad_at(static_cast<int32_t>(i), 0, 1, 1, shade));
  return list;
}

TEST(InstanceUpload, GrowsByDoublingAndWritesOnlyChanges) {
  PaneGpuEntry entry;
  FakeBackend gpu;
  upload_cell_instances(entry, gpu, quads(10));
  EXPECT_EQ(entry.instance_capacity, 256u);
  upload_cell_instances(entry, gpu, quads(300));
  EXPECT_EQ(entry.instance_capacity, 512u);
  // Twice 512 is 1024, still short of 1500, so the capacity becomes the exact need and not the
  // next power of two.
  upload_cell_instances(entry, gpu, quads(1500));
  EXPECT_EQ(entry.instance_capacity, 1500u);
  EXPECT_EQ(gpu.capacities, (std::vector<uint32_t>{256, 512, 1500}));
  // Drops the writes of the growing phase so that the checks below see one step each. The mirror
  // still holds the 1500 quads, and the next list is compared with those.
  gpu.writes.clear();
  // A shorter list equal to the mirror's start writes nothing; a different one is written whole.
  upload_cell_instances(entry, gpu, quads(1200));
  EXPECT_TRUE(gpu.writes.empty());
  auto list = quads(100, 0.7f);
  // All 100 quads differ from the mirror in shade, so one write covers them from 0. The capacity
  // of 1500 is ample and no buffer is created.
  upload_cell_instances(entry, gpu, list);
  EXPECT_EQ(gpu.writes, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 100}}));
  EXPECT_EQ(gpu.capacities.size(), 3u);
  gpu.writes.clear();
  upload_cell_instances(entry, gpu, list);
  EXPECT_TRUE(gpu.writes.empty());
  // One changed float in quad 40 narrows the next write to that quad alone: first 40, count 1.
  list[40].color[0] = 0.9f;
  upload_cell_instances(entry, gpu, list);
  EXPECT_EQ(gpu.writes, (std::vector<std::pair<uint32_t, uint32_t>>{{40, 1}}));
  gpu.writes.clear();
  upload_cell_instances(entry, gpu, {});
  EXPECT_EQ(entry.instance_count, 0u);
  EXPECT_TRUE(gpu.writes.empty());
  EXPECT_EQ(entry.instance_capacity, 1500u) << "the buffer stays";
}

TEST(Uniforms, WrittenOnlyWhenAFloatChanged) {
  PaneGpuEntry entry;
  FakeBackend gpu;
  Uniforms u = cell::initial_uniforms();
  // A fresh entry has nothing to compare with, so the first call writes even the initial values.
  // The second finds them equal and writes nothing.
  update_cell_uniforms(entry, gpu, u);
  update_cell_uniforms(entry, gpu, u);
  EXPECT_EQ(gpu.uniform_writes, 1);
  u.viewport_size[0] = 800;
  update_cell_uniforms(entry, gpu, u);
  EXPECT_EQ(gpu.uniform_writes, 2);
  u.gamma_params[1] = std::nanf("");  // a NaN never equals: always written
  update_cell_uniforms(entry, gpu, u);
  update_cell_uniforms(entry, gpu, u);
  EXPECT_EQ(gpu.uniform_writes, 4);
}

TEST(RowBands, QuadsGoToEveryBandTheyOverlap) {
  // With rows of 10 pixels the quads cover y 0..10, 15..25, -3..1, 35..55 and nothing. The end is
  // exclusive: the first quad stays out of band 1, while the second falls into bands 1 and 2.
  const std::vector<Quad> list{quad_at(0, 0, 5, 10), quad_at(0, 15, 5, 10), quad_at(0, -3, 5, 4),
                               quad_at(0, 35, 5, 20), quad_at(0, 5, 5, 0)};
  const Rows rows = build_row_bands(list, {50, 40}, 1.0f, 10);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].size(), 2u);  // the first and the one reaching in from above; not the empty one
  EXPECT_EQ(rows[1].size(), 1u);
  EXPECT_EQ(rows[2].size(), 1u);
  EXPECT_EQ(rows[3].size(), 1u);  // clipped at 4 bands
  // The band count is rounded up, so a single pixel more than 40 starts a fifth band.
  EXPECT_EQ(build_row_bands(list, {50, 41}, 1.0f, 10).size(), 5u);
}

TEST(ScrollPlan, ReusesShiftedRows) {
  Rows previous{
      {quad_at(0, 0, 5, 10, 0.1f)}, {quad_at(0, 10, 5, 10, 0.2f)}, {quad_at(0, 20, 5, 10, 0.3f)}, {}};
  // Scrolled up by one row: old row 1 is new row 0, shifted by -10 pixels.
  Rows current{
      {quad_at(0, 0, 5, 10, 0.2f)}, {quad_at(0, 10, 5, 10, 0.3f)}, {}, {quad_at(0, 30, 5, 10, 0.9f)}};
  auto plan = plan_scroll_reuse(previous, current, 4, 10, -1);
  ASSERT_TRUE(plan);
  // Row 3 was uncovered by the scroll and has no old row to come from. Row 2 takes over the empty
  // old row 3, which counts as reused but not as reused with content, hence 3 and 2 below.
  EXPECT_EQ(plan->redraw, (std::vector<uint8_t>{0, 0, 0, 1}));
  EXPECT_EQ(plan->reused_rows, 3u);
  EXPECT_EQ(plan->reused_nonempty_rows, 2u);
  // A shift by all 4 rows leaves nothing on screen that could be reused.
  EXPECT_FALSE(plan_scroll_reuse(previous, current, 4, 10, 4));
  // The row count has to match the bands: 5 is passed while both lists hold 4.
  EXPECT_FALSE(plan_scroll_reuse(previous, current, 5, 10, 1));
  // Two rows of 0x7FFFFFFF pixels exceed a signed 32-bit position, so this shift is refused as
  // well.
  EXPECT_FALSE(plan_scroll_reuse(previous, current, 4, 0x7FFFFFFF, 2));
}

TEST(ScrollPlan, AcceptanceRule) {
  auto rows_with_content = [](uint32_t total, uint32_t filled) {
    Rows rows(total);
    for (uint32_t i = 0; i < filled; ++i) rows[i].push_back(quad_at(0, 0, 1, 1));
    return rows;
  };
  ScrollReusePlan plan;
  // The previous frame is empty in each case, so the accepted cases show that content in the
  // current rows is enough.
  const Rows empty(40);
  struct Case {
    ScrollRetainedMode mode;
    uint32_t w, h, content, reused;
    bool accepted;
  };
  // The Auto cases sit on both sides of each limit: 1999 x 2000 is 3,998,000 pixels and refused,
  // 2000 x 2000 passes; 19 filled rows are refused, 20 pass; 15 of 20 reused rows pass, 14 do not.
  // Off refuses even full reuse on a large surface, and Always accepts a small one with no
  // content.
  const Case cases[] = {
      {ScrollRetainedMode::Off, 4000, 4000, 40, 40, false},
      {ScrollRetainedMode::Always, 100, 100, 0, 0, true},
      {ScrollRetainedMode::Auto, 1999, 2000, 40, 40, false},
      {ScrollRetainedMode::Auto, 2000, 2000, 40, 40, true},
      {ScrollRetainedMode::Auto, 2000, 2000, 19, 19, false},
      {ScrollRetainedMode::Auto, 2000, 2000, 20, 15, true},
      {ScrollRetainedMode::Auto, 2000, 2000, 20, 14, false},
  };
  for (const Case& c : cases) {
    plan.reused_nonempty_rows = c.reused;
    EXPECT_EQ(
        accept_scroll_plan(plan, c.mode, c.w, c.h, empty, rows_with_content(40, c.content), 40).has_value(),
        c.accepted)
        << c.w << "x" << c.h << " " << c.content << " " << c.reused;
  }
  EXPECT_EQ(scroll_retained_mode_from("0"), ScrollRetainedMode::Off);
  EXPECT_EQ(scroll_retained_mode_from("1"), ScrollRetainedMode::Always);
  // Only the exact strings 0 and 1 select a fixed mode. Nothing is trimmed or read as a number, so
  // " 1" and "00" give Auto.
  for (const char* other : {"", " 1", "true", "00"})
    EXPECT_EQ(scroll_retained_mode_from(other), ScrollRetainedMode::Auto);
  EXPECT_EQ(scroll_retained_mode_from(nullptr), ScrollRetainedMode::Auto);
}

TEST(RedrawList, RowsLandAtTheirRingPosition) {
  Rows rows{{quad_at(2, 0, 3, 10)}, {quad_at(2, 10, 3, 10)}, {quad_at(2, 20, 3, 10)}};
  const std::vector<uint8_t> flags{0, 1, 1};
  // The ring origin is 2 and there are 3 rows, so row r lands at (r + 2) % 3. Row 0 is not flagged
  // and adds no quads.
  auto list = build_row_redraw_list(rows, flags, 2, 3, 10, 50, {0, 0, 0, 1});
  ASSERT_TRUE(list);
  // Row 1 sits at ring row 0, row 2 at ring row 1.
  ASSERT_EQ(list->segments.size(), 2u);
  // A segment holds its first quad, the one after its last, its top and its height in pixels. Both
  // segments have two quads, a background strip over the full width of 50 and the row's own quad,
  // so they span 0..2 and 2..4.
  EXPECT_EQ(list->segments[0], (RowSegment{0, 2, 0, 10}));
  EXPECT_EQ(list->segments[1], (RowSegment{2, 4, 10, 10}));
  EXPECT_EQ(list->quads[0].size, (std::array<uint32_t, 2>{50, 10}));
  // Content quads move along with their row: from y 10 to 0 here, and from y 20 to 10 below.
  EXPECT_EQ(list->quads[1].position[1], 0);
  EXPECT_EQ(list->quads[3].position[1], 10);
  // No list is built for zero rows, nor for 4 rows when only 3 are passed.
  EXPECT_FALSE(build_row_redraw_list(rows, flags, 0, 0, 10, 50, {}));
  EXPECT_FALSE(build_row_redraw_list(rows, flags, 0, 4, 10, 50, {}));
}

// Runs frames through prepare_retained_surface with one entry, one backend and one set of
// settings. GoogleTest creates a new fixture object for each test, so state carries over between
// the frames of a test but not between tests.
class RetainedKinds : public ::testing::Test {
 protected:
  // A 50-row screen, one quad per row, whose shade per row can be changed.
  FrameRequest request(const std::vector<Quad>& list, std::array<float, 2> size = {800, 1000}) {
    FrameRequest r;
    r.uniforms = cell::initial_uniforms();
    r.uniforms.viewport_size = size;
    r.background = {0, 0, 0, 1};
    r.quads = list;
    r.physical_size = size;
    // 50 rows of 20 pixels fill the default height of 1000. The scroll tests adjust these values
    // to their own height: 60 x 36 = 2160 and 40 x 20 = 800.
    r.row_count = 50;
    r.row_height = 20;
    return r;
  }
  // Row i is one quad at y = 20 * i, so one changed shade dirties exactly one row. A changed_row
  // of -1 matches no row and leaves the screen uniform.
  std::vector<Quad> screen(float shade, int changed_row = -1, float changed_shade = 0) {
    std::vector<Quad> list;
    for (int i = 0; i < 50; ++i)
      list.push_back(quad_at(0, i * 20, 100, 20, i == changed_row ? changed_shade : shade));
    return list;
  }
  // Preparing only queues work in entry, and no render pass runs here. Marking the content valid
  // lets the next frame be judged against a finished surface; with complete_pass false the surface
  // stays as preparing left it.
  RetainedOutcome prepare(const FrameRequest& r, bool complete_pass = true) {
    auto out = prepare_retained_surface(entry, gpu, r, settings);
    // What the render step does after a queued update: the surface now holds the picture.
    if (complete_pass && entry.pending_update && entry.retained_surface)
      entry.retained_surface->content_valid = true;
    return out;
  }
  PaneGpuEntry entry;
  FakeBackend gpu;
  RetainedSettings settings{8192, ScrollRetainedMode::Auto};
};

TEST_F(RetainedKinds, RebuildKeepPartialDirectSequence) {
  const auto base = screen(0.5f);
  // The first frame finds no surface to build on, so it creates one, clears it and redraws all 50
  // rows.
  auto out = prepare(request(base));
  EXPECT_EQ(out.kind, RetainedFrameKind::Rebuild);
  EXPECT_EQ(out.dirty_rows, 50u);
  ASSERT_TRUE(entry.pending_update);
  EXPECT_TRUE(entry.pending_update->clear);
  EXPECT_EQ(gpu.surfaces.size(), 1u);

  EXPECT_EQ(prepare(request(base)).kind, RetainedFrameKind::Keep);
  EXPECT_FALSE(entry.pending_update);
  EXPECT_TRUE(entry.blit);

  const auto one_row = screen(0.5f, 7, 0.9f);
  out = prepare(request(one_row));
  EXPECT_EQ(out.kind, RetainedFrameKind::Partial);
  EXPECT_EQ(out.dirty_rows, 1u);
  EXPECT_EQ(entry.instance_count, 51u) << "one background quad plus all quads";
  EXPECT_EQ(entry.pending_update->dirty_rows[7], 1);
  EXPECT_EQ(std::count(entry.pending_update->dirty_rows.begin(), entry.pending_update->dirty_rows.end(), 1),
            1);

  // Every non-empty row changed: drawn directly, and again, until a partial change rebuilds.
  EXPECT_EQ(prepare(request(screen(0.6f))).kind, RetainedFrameKind::Direct);
  EXPECT_TRUE(entry.direct);
  EXPECT_FALSE(entry.pending_update);
  EXPECT_EQ(prepare(request(screen(0.7f))).kind, RetainedFrameKind::Direct);
  // Only row 3 differs from the frame before, but that frame was drawn directly and the surface
  // still holds an older picture. Redrawing row 3 alone would leave the other 49 rows with old
  // shades, hence the rebuild.
  EXPECT_EQ(prepare(request(screen(0.7f, 3, 0.1f))).kind, RetainedFrameKind::Rebuild);
}

TEST_F(RetainedKinds, TranslucentOrOversizedIsIneligible) {
  const auto base = screen(0.5f);
  prepare(request(base));
  auto r = request(base);
  // An alpha below 1 makes the frame ineligible, and the surface made by the frame before is
  // dropped, not kept for later.
  r.background[3] = 0.9f;
  EXPECT_EQ(prepare(r).kind, RetainedFrameKind::Ineligible);
  EXPECT_FALSE(entry.retained_surface);
  EXPECT_EQ(gpu.drops, 1);
  // 512 is less than both sides of the 800 x 1000 frame.
  settings.max_texture_dimension = 512;
  EXPECT_EQ(prepare(request(base)).kind, RetainedFrameKind::Ineligible);
  // The limit is put back first, so that the zero size alone causes the next refusal.
  settings.max_texture_dimension = 8192;
  EXPECT_EQ(prepare(request(base, {0, 0})).kind, RetainedFrameKind::Ineligible);
}

TEST_F(RetainedKinds, ScrollOnLargeSurfaceUsesTheRing) {
  // 3840 x 2160 with 60 rows of 36 pixels.
  auto make = [&](int first_line) {
    std::vector<Quad> list;
    for (int i = 0; i < 60; ++i) list.push_back(quad_at(0, i * 36, 100, 36, 0.001f * float(first_line + i)));
    return list;
  };
  auto req = [&](const std::vector<Quad>& list, uint64_t first, uint64_t last) {
    FrameRequest r = request(list, {3840, 2160});
    r.row_count = 60;
    r.row_height = 36;
    r.first_scroll_sequence = first;
    r.last_scroll_sequence = last;
    r.scroll_valid = 1;
    return r;
  };
  const auto before = make(0);
  prepare(req(before, 1, 1));
  const auto after = make(3);
  // The shifts -1 and -2 add up to the 3 lines between make(0) and make(3). Sequences 2 and 3
  // follow on from the 1 that the first frame ended with.
  const std::vector<ScrollRecord> scrolls{{2, 0, 60, -1, 0}, {3, 0, 60, -2, 0}};
  auto r = req(after, 1, 3);
  r.scrolls = scrolls;
  const auto out = prepare(r);
  EXPECT_EQ(out.kind, RetainedFrameKind::UpdateScroll);
  // 60 rows less the 3 that scrolled in. The ring origin moves on to 3 instead of the picture
  // being redrawn, and the ratio carries that origin in pixels, 3 * 36 = 108, beside the full
  // height of 2160.
  EXPECT_EQ(out.reused_rows, 57u);
  EXPECT_EQ(entry.retained_surface->ring_origin, 3u);
  EXPECT_EQ(gpu.ratios.back()[2], 3.0f * 36);
  EXPECT_EQ(gpu.ratios.back()[3], 60.0f * 36);
  ASSERT_TRUE(entry.pending_update);
  EXPECT_EQ(entry.pending_update->segments.size(), 3u) << "only the exposed rows";

  // Records in both directions disable the scroll path.
  const auto later = make(5);
  auto mixed = req(later, 3, 5);
  // The net shift of -2 does match make(5) against make(3), so it is the opposite signs alone that
  // keep this frame off the scroll path.
  const std::vector<ScrollRecord> both{{4, 0, 60, -3, 0}, {5, 0, 60, 1, 0}};
  mixed.scrolls = both;
  EXPECT_NE(prepare(mixed).kind, RetainedFrameKind::UpdateScroll);
}

// 1280 x 800 is 1,024,000 pixels, too few for Auto, so only Always takes the scroll path. In the
// other two modes all 40 rows differ from the previous frame, and it is drawn directly.
TEST_F(RetainedKinds, SmallSurfaceScrollOnlyWhenForced) {
  auto make = [&](int first_line) {
    std::vector<Quad> list;
    for (int i = 0; i < 40; ++i) list.push_back(quad_at(0, i * 20, 100, 20, 0.001f * float(first_line + i)));
    return list;
  };
  for (auto mode : {ScrollRetainedMode::Auto, ScrollRetainedMode::Always, ScrollRetainedMode::Off}) {
    PaneGpuEntry fresh;
    // The loop runs inside one fixture object, so entry must be replaced by hand; otherwise the
    // second mode would start from the surface of the first.
    entry = std::move(fresh);
    settings.scroll_mode = mode;
    const auto before = make(0), after = make(3);
    FrameRequest first = request(before, {1280, 800});
    first.row_count = 40;
    first.first_scroll_sequence = first.last_scroll_sequence = 1;
    // The kind of this frame is not checked. It builds the surface and leaves sequence 1 behind
    // for the second frame to scroll from.
    prepare(first);
    FrameRequest second = request(after, {1280, 800});
    second.row_count = 40;
    const std::vector<ScrollRecord> scrolls{{2, 0, 40, -3, 0}};
    second.scrolls = scrolls;
    second.first_scroll_sequence = 1;
    second.last_scroll_sequence = 2;
    second.scroll_valid = 1;
    const auto kind = prepare(second).kind;
    EXPECT_EQ(kind, mode == ScrollRetainedMode::Always ? RetainedFrameKind::UpdateScroll
                                                       : RetainedFrameKind::Direct);
  }
}

TEST(SurfaceStatsLine, RateOverElapsedTime) {
  const auto start = StatsClock::now();
  SurfaceStats stats(start);
  for (int i = 0; i < 149; ++i) {
    EXPECT_FALSE(
        stats.record(RetainedFrameKind::Keep, 100, 100, 10, 0, 0, start + std::chrono::milliseconds(i)));
  }
  auto line = stats.record(RetainedFrameKind::UpdateScroll, 100, 100, 10, 3, 57,
                           start + std::chrono::milliseconds(2500));
  ASSERT_TRUE(line);
  // 150 frames in 2.5 s are 60.0 per second, and 150 * 100 * 100 pixels in that time are 0.6
  // megapixels per second. Instances are summed, 150 * 10 = 1500, and the redrawn scroll rows are
  // the 3 dirty rows of the one scroll frame.
  EXPECT_EQ(*line,
            "VELBRIN_RENDER_STATS surfaces frames=60.0/s ineligible=0 keep=149 partial=0 scroll=1 rebuild=0 "
            "direct=0 "
            "physical_mpix=0.6/s instances=1500 dirty_rows=3 scroll_reused_rows=57 scroll_redrawn_rows=3");
  // This is 2600 ms after the start but only 100 ms after the line, so counting began again when
  // the line was given out.
  EXPECT_FALSE(stats.record(RetainedFrameKind::Keep, 1, 1, 1, 0, 0, start + std::chrono::milliseconds(2600)));
}

TEST(PresentStatsLine, GapBucketsAndRate) {
  const auto t0 = StatsClock::now();
  RenderStats stats(t0);
  using std::chrono::milliseconds;
  EXPECT_FALSE(stats.record(PresentOutcome::Success, t0));  // first success: no gap
  auto t = t0;
  // Upper bounds of the buckets are exclusive: 11 falls in lt12, 12 in lt20, 20 in lt40 and 40 in
  // ge40.
  for (int gap : {12, 20, 40, 11}) {
    t += milliseconds(gap);
    EXPECT_FALSE(stats.record(PresentOutcome::Success, t));
  }
  EXPECT_FALSE(stats.record(PresentOutcome::Lost, t));
  // This gap joins the 40 in ge40 and brings the total to 83 + 1005 = 1088 ms. The 6 successes are
  // the first one, the four of the loop and the one below.
  t += std::chrono::microseconds(1'005'000);
  auto line = stats.record(PresentOutcome::Success, t);
  ASSERT_TRUE(line);
  // 6 successes over 1.088 s.
  EXPECT_EQ(
      *line,
      "VELBRIN_RENDER_STATS presents success=5.5/s timeout=0 outdated=0 lost=1 other=0 gaps_ms_lt12=1 lt20=1 "
      "lt40=1 ge40=2");
  RenderStats rate(t0);
  // 29 successes here and one at 1500 ms make 30 / 1.5 = 20.0 per second. The 45 characters
  // compared end with the space after the rate, so extra digits would fail.
  for (int i = 0; i < 29; ++i) rate.record(PresentOutcome::Success, t0 + milliseconds(i));
  EXPECT_EQ(rate.record(PresentOutcome::Success, t0 + milliseconds(1500))->substr(0, 45),
            "VELBRIN_RENDER_STATS presents success=20.0/s ");
}

}  // namespace
}  // namespace velbrin::gpu
