/*
 * Decides for each pane frame how little has to be drawn and prepares the uploads for it.
 * prepare_retained_surface sorts the quads into horizontal bands, compares them with the last
 * frame's bands in PaneGpuEntry and then keeps the surface, redraws changed bands, scrolls it as a
 * ring, rebuilds it or draws directly. Frames given as versioned rows first try two shorter paths.
 * The decision is passed on in entry.blit, entry.direct and entry.pending_update. Bands, row
 * versions and last state in the entry must describe the same frame, or a later comparison would
 * skip bands that changed.
 */
#include "gpu/retained_surface.h"

#include "gpu/row_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace velbrin::gpu {
namespace {

constexpr uint32_t kU32Max = std::numeric_limits<uint32_t>::max();

// Rounds up into the uint32_t range with a floor of at_least: 2.1 gives 3, negative values give
// at_least and infinity gives the largest value. The limits are tested before the cast because
// converting an out-of-range double to uint32_t is undefined.
uint32_t saturating_ceil(float v, uint32_t at_least) {
  if (!(v == v)) return at_least;  // NaN
  const double c = std::ceil(static_cast<double>(v));
  if (c >= 4294967295.0) return kU32Max;
  return std::max(at_least, c <= 0 ? 0u : static_cast<uint32_t>(c));
}

// The floor keeps the divisions by the scale away from zero.
float content_scale_of(const Uniforms& u) { return std::max(u.gamma_params[1], 0.0001f); }

// The pane in logical pixels, rounded up so that a partly covered last pixel counts: 1000 physical
// pixels at scale 1.5 give 667.
std::array<uint32_t, 2> logical_size(std::array<float, 2> physical, float s) {
  return {saturating_ceil(physical[0] / s, 1), saturating_ceil(physical[1] / s, 1)};
}

std::array<uint32_t, 2> surface_size_of(std::array<float, 2> physical) {
  return {saturating_ceil(physical[0], 1), saturating_ceil(physical[1], 1)};
}

// Whatever changes the look of unchanged quads belongs in this state: a surface is reused only
// while it compares equal, so a new input that affects drawing has to be added here as well.
PaneDrawState draw_state_of(const FrameRequest& r) {
  return PaneDrawState{
      r.uniforms.gamma_ratios,   r.background, r.physical_size, r.uniforms.cell_size, r.uniforms.gamma_params,
      r.atlas_upload_generation, r.row_height};
}

// Quad columns as physical pixels, widened to whole pixels.
QuadColumns scaled(QuadColumns columns, float s) {
  if (columns.empty()) return {};
  return {static_cast<int64_t>(std::floor(static_cast<double>(columns.left) * s)),
          static_cast<int64_t>(std::ceil(static_cast<double>(columns.right) * s))};
}

// Adds in 64 bits, since a 32-bit position plus an unsigned 32-bit size can overflow.
bool quad_ends_within(const Quad& q, uint64_t limit) {
  return int64_t{q.position[1]} + int64_t{q.size[1]} <= static_cast<int64_t>(limit);
}

// Looks at the bottoms alone; a quad that starts above the pane passes.
bool rows_end_within(const Rows& rows, uint64_t limit) {
  for (const auto& row : rows) {
    for (const Quad& q : row) {
      if (!quad_ends_within(q, limit)) return false;
    }
  }
  return true;
}

// Goes in front of other quads to paint over what an area held before.
Quad background_quad(int32_t x, int32_t y, uint32_t w, uint32_t h, const std::array<float, 4>& background) {
  Quad q;
  q.position = {x, y};
  q.size = {w, h};
  q.color = background;
  q.flags_kind = {0, cell::SHADING_BACKGROUND};
  return q;
}

// The summed row delta of the scroll records not consumed yet, when they all describe one
// whole-screen scroll in one direction.
std::optional<int32_t> scroll_delta(PaneGpuEntry& entry, const FrameRequest& r) {
  // The cursor is the last sequence already taken into account. It must lie inside the range the
  // frame still lists, otherwise the sum could miss records.
  std::optional<int32_t> usable;
  if (entry.scroll_cursor && r.row_count != 0 && *entry.scroll_cursor < r.last_scroll_sequence &&
      *entry.scroll_cursor >= r.first_scroll_sequence && r.scroll_valid) {
    // With the cursor at 10, a record at sequence 13 with 5 steps of delta -1 adds min(5, 3) = 3
    // steps, thus -3.
    const uint64_t cursor = *entry.scroll_cursor;
    int64_t sum = 0;
    int summed = 0;
    bool failed = false;
    for (const ScrollRecord& rec : r.scrolls) {
      if (rec.sequence <= cursor) continue;
      const bool same_sign = summed == 0 || (sum > 0) == (rec.delta > 0);
      if (rec.sequence > r.last_scroll_sequence || rec.first_row != 0 || rec.rows != r.row_count ||
          rec.delta == 0 || rec.steps == 0 || rec.screen != r.screen || !same_sign) {
        failed = true;
        break;
      }
      // A record that grew since the last frame counts only its steps after the cursor.
      sum += int64_t{rec.delta} * static_cast<int64_t>(std::min<uint64_t>(rec.steps, rec.sequence - cursor));
      if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min()) {
        failed = true;
        break;
      }
      ++summed;
    }
    if (!failed && summed > 0 && sum != 0) usable = static_cast<int32_t>(sum);
  }
  // Moves on even when no delta came out, so refused records are not tried again; a first frame,
  // which has no cursor, gets one here. A second call for the same frame would lose the scroll.
  entry.scroll_cursor = r.last_scroll_sequence;
  return usable;
}

// Moving the ring pays off on a large surface whose rows are mostly drawn and mostly kept.
bool ring_scroll_worth_it(ScrollRetainedMode mode, uint32_t width, uint32_t height, uint64_t nonempty,
                          uint64_t reused_nonempty, uint32_t row_count) {
  if (mode == ScrollRetainedMode::Off) return false;
  if (mode == ScrollRetainedMode::Always) return true;
  // 2560 by 1600 (4,096,000 pixels) is large enough and 1920 by 1080 is not. With 50 rows of which
  // 40 are nonempty, the half test needs 25 nonempty rows and the three-quarter test needs 30
  // reused ones.
  return uint64_t{width} * height >= 4'000'000 && 2 * nonempty >= row_count &&
         4 * reused_nonempty >= 3 * nonempty;
}

// Full means that every band holding quads before or now differs; a change confined to empty
// bands, as when their number changes, is Partial.
enum class Change { None, Partial, Full };

// The bands of a pane: rows of `row_height` logical pixels down to the pane's logical height.
struct BandGrid {
  BandGrid(std::array<float, 2> physical_size, float content_scale, uint32_t row_height)
      : height(std::max<uint32_t>(row_height, 1)) {
    const float s = std::max(content_scale, 0.0001f);
    // Rounds up so that a cut-off last row has a band: a logical height of 1000 with rows of 30
    // gives 34 bands and a limit of 1020.
    count = (uint64_t{logical_size(physical_size, s)[1]} + height - 1) / height;
    limit = static_cast<int64_t>(count * height);
  }
  // The bands a quad overlaps, as [first, last]; none when it lies outside them all.
  std::optional<std::pair<uint64_t, uint64_t>> bands_of(const Quad& q) const {
    const int64_t y = q.position[1];
    const int64_t bottom = y + int64_t{q.size[1]};
    // Quads of zero height and those wholly above or below are left out; the rest is clipped to
    // the grid before dividing, so the indices stay below count.
    if (q.size[1] == 0 || y >= limit || bottom <= 0) return std::nullopt;
    const auto top = static_cast<uint64_t>(std::max<int64_t>(y, 0));
    const auto end = static_cast<uint64_t>(std::min(limit, bottom));
    // Every frame divides twice per quad: in 32 bits where the pane allows, which is far quicker.
    if (limit <= int64_t{UINT32_MAX}) {
      const auto h32 = static_cast<uint32_t>(height);
      // The end is exclusive, hence end - 1: with height 30 a quad from 50 to 70 gets bands 1 and
      // 2, while one from 30 to 60 stays in band 1 without a second division.
      const uint32_t first = static_cast<uint32_t>(top) / h32;
      return std::pair<uint64_t, uint64_t>{
          first, end <= uint64_t{first + 1} * height ? first : static_cast<uint32_t>(end - 1) / h32};
    }
    const uint64_t first = top / height;
    return std::pair{first, end <= (first + 1) * height ? first : (end - 1) / height};
  }
  // bands_of, without dividing when the quad lies within band `near` (the band of the quad
  // before it in the same row, mostly).
  std::optional<std::pair<uint64_t, uint64_t>> bands_near(const Quad& q, uint64_t near) const {
    const int64_t y = q.position[1];
    const int64_t top = static_cast<int64_t>(near * height);
    // near is a guess and may lie past the grid, as when a row index is passed and there are more
    // rows than bands; the test against count sends such a quad to bands_of.
    if (q.size[1] != 0 && y >= top && y + int64_t{q.size[1]} <= top + static_cast<int64_t>(height) &&
        near < count) {
      return std::pair{near, near};
    }
    return bands_of(q);
  }
  uint64_t height;
  uint64_t count;
  int64_t limit;
};

// Each band gets the quads overlapping it, in order. Counted first and filled by index: the
// bands keep their storage from earlier frames.
void fill_bands(Rows& rows, const BandGrid& grid, std::span<const Quad> quads) {
  std::vector<uint32_t> counts(grid.count, 0);
  uint64_t near = 0;
  for (const Quad& q : quads) {
    if (auto bands = grid.bands_near(q, near)) {
      near = bands->first;
      // A quad across a band edge is stored in each band it overlaps, so a band can be redrawn
      // without its neighbours.
      for (uint64_t b = bands->first; b <= bands->second; ++b) ++counts[b];
    }
  }
  rows.resize(grid.count);
  for (uint64_t b = 0; b < grid.count; ++b) rows[b].resize(counts[b]);
  // The counts now serve as write positions. Both passes have to find the same bands for a quad,
  // or the writes would leave the sized storage; near changes the cost, not the answer.
  std::fill(counts.begin(), counts.end(), 0);
  near = 0;
  for (const Quad& q : quads) {
    if (auto bands = grid.bands_near(q, near)) {
      near = bands->first;
      for (uint64_t b = bands->first; b <= bands->second; ++b) rows[b][counts[b]++] = q;
    }
  }
}

// A span is one inclusive range, so a row reaching bands 2 and 5 also covers 3 and 4, even if it
// has no quads there.
void widen(RowBandSpan& span, const std::pair<uint64_t, uint64_t>& bands) {
  const auto first = static_cast<uint32_t>(bands.first), last = static_cast<uint32_t>(bands.second);
  if (span.empty()) {
    span = {first, last};
  } else {
    span.first = std::min(span.first, first);
    span.last = std::max(span.last, last);
  }
}

// `near`: the band the row's quads mostly lie in.
RowBandSpan band_span_of(const std::shared_ptr<const cell::RowQuads>& row, const BandGrid& grid,
                         uint64_t near) {
  RowBandSpan span;
  if (!row) return span;
  for (const auto& layer : row->layers) {
    for (const Quad& q : layer) {
      if (const auto bands = grid.bands_near(q, near)) widen(span, *bands);
    }
  }
  return span;
}

// fill_bands for a frame by rows (in drawing order), noting on the way the bands each row reaches.
void fill_row_bands(Rows& bands, const cell::FrameRows& rows, const BandGrid& grid,
                    std::vector<RowBandSpan>& spans) {
  spans.assign(rows.size(), RowBandSpan{});
  std::vector<uint32_t> counts(grid.count, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i]) continue;
    // Row i mostly lies in band i, which makes its index a good first guess.
    uint64_t near = i;
    for (const auto& layer : rows[i]->layers) {
      for (const Quad& q : layer) {
        const auto reach = grid.bands_near(q, near);
        if (!reach) continue;
        near = reach->first;
        widen(spans[i], *reach);
        for (uint64_t b = reach->first; b <= reach->second; ++b) ++counts[b];
      }
    }
  }
  bands.resize(grid.count);
  for (uint64_t b = 0; b < grid.count; ++b) bands[b].resize(counts[b]);
  std::fill(counts.begin(), counts.end(), 0);
  // Layers go outermost: the quads of one layer from all rows come before the next layer, so a
  // quad reaching into a neighbour's band keeps its place in the drawing order. The counting pass
  // can go row by row because sums do not depend on order.
  for (size_t layer = 0; layer < cell::kQuadLayers; ++layer) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!rows[i] || spans[i].empty()) continue;
      uint64_t near = spans[i].first;
      for (const Quad& q : rows[i]->layers[layer]) {
        const auto reach = grid.bands_near(q, near);
        if (!reach) continue;
        near = reach->first;
        for (uint64_t b = reach->first; b <= reach->second; ++b) bands[b][counts[b]++] = q;
      }
    }
  }
}

// Band `band` of the frame by rows, as fill_bands would make it, from the rows whose spans reach it.
void fill_band(std::vector<Quad>& out, const cell::FrameRows& rows, const std::vector<RowBandSpan>& spans,
               const BandGrid& grid, uint32_t band) {
  out.clear();
  // The same nesting as in fill_row_bands, so that a band rebuilt here matches one made there quad
  // for quad; another order would make unchanged bands look changed and could draw them
  // differently.
  for (size_t layer = 0; layer < cell::kQuadLayers; ++layer) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!rows[i] || spans[i].empty() || band < spans[i].first || band > spans[i].last) continue;
      for (const Quad& q : rows[i]->layers[layer]) {
        // The span may include bands the row skips, so each quad is tested for this band itself.
        auto bands = grid.bands_near(q, band);
        if (bands && bands->first <= band && band <= bands->second) out.push_back(q);
      }
    }
  }
}

// The first two values tell how much of the whole-pixel surface the pane fills: 1000.5 pixels in
// 1001 give about 0.9995. z and w are the ring's start and height in pixels, both 0 without a
// ring.
void write_ratio(PaneGpuBackend& backend, const RetainedSurface& s, float z, float w) {
  backend.write_surface_ratio({s.physical_size[0] / static_cast<float>(s.size[0]),
                               s.physical_size[1] / static_cast<float>(s.size[1]), z, w});
}

// Every quad of the frame into the instance buffer, behind `lead` when given.
void upload_frame(PaneGpuEntry& entry, PaneGpuBackend& backend, const FrameRequest& r,
                  const std::optional<Quad>& lead) {
  if (r.rows) {
    // A frame by rows passes a leading quad in any case, an empty one when none is asked for,
    // whereas the plain list below gets one only when asked.
    write_row_layout(entry, backend, *r.rows, lead.value_or(empty_quad()));
    return;
  }
  if (!lead) {
    upload_cell_instances(entry, backend, r.quads);
    return;
  }
  // The list is put together in scratch_quads, so a caller must not still need what that vector
  // holds.
  std::vector<Quad>& list = entry.scratch_quads;
  list.clear();
  list.reserve(r.quads.size() + 1);
  list.push_back(*lead);
  list.insert(list.end(), r.quads.begin(), r.quads.end());
  upload_cell_instances(entry, backend, list);
}

// Hands over an update for the retained surface, which must exist, and marks the pane to be shown
// from it. content_valid goes false because the surface does not hold this frame until the update
// has been drawn; a later frame that finds it still false does not build on the surface.
void queue_surface_update(PaneGpuEntry& entry, const FrameRequest& r, const PaneDrawState& state, float s,
                          RowRingUpdate update) {
  update.physical_size = r.physical_size;
  update.background = r.background;
  update.row_height = r.row_height;
  update.content_scale = s;
  entry.retained_surface->drawn_state = state;
  entry.retained_surface->content_valid = false;
  entry.blit = true;
  entry.direct = false;
  entry.pending_update = std::move(update);
}

// Zero stands for a missing row, so one that stays missing counts as unchanged.
uint64_t version_of(const std::shared_ptr<const cell::RowQuads>& row) { return row ? row->version : 0; }

// The flagged bands of entry.previous_rows drawn at their places in the surface's ring; none when
// a flagged band lies outside the ring or reaches past it.
std::optional<RedrawList> ring_redraw_list(const PaneGpuEntry& entry, const FrameRequest& r,
                                           std::span<const uint8_t> redraw, const BandGrid& grid) {
  const RetainedSurface& surface = *entry.retained_surface;
  const Rows& bands = entry.previous_rows;
  const uint32_t n = surface.ring_rows;
  // Needs scale 1, where logical row positions and ring pixels agree, and a flag and a band for
  // every ring row.
  if (r.uniforms.gamma_params[1] != 1.0f || n == 0 || grid.count < n || bands.size() < n ||
      redraw.size() < grid.count) {
    return std::nullopt;
  }
  for (uint64_t b = 0; b < grid.count; ++b) {
    if (!redraw[b]) continue;
    if (b >= n) return std::nullopt;
    for (const Quad& q : bands[b]) {
      if (!quad_ends_within(q, surface.ring_height)) return std::nullopt;
    }
  }
  const uint32_t logical_width = logical_size(r.physical_size, content_scale_of(r.uniforms))[0];
  return build_row_redraw_list(bands, redraw, surface.ring_origin, n, r.row_height, logical_width,
                               r.background);
}

// A frame by rows onto a valid surface, or drawn directly over the last one into a target that
// keeps its frames: only the bands that rows with a new version reach (before or now) are rebuilt
// and compared, and only those rows are uploaded (on a surface kept as a rotated ring, the changed
// bands at their ring places). None when the frame needs the general path.
std::optional<RetainedOutcome> prepare_changed_rows(PaneGpuEntry& entry, PaneGpuBackend& backend,
                                                    const FrameRequest& r, const PaneDrawState& state,
                                                    std::array<uint32_t, 2> surface_size,
                                                    const RetainedSettings& settings) {
  const cell::FrameRows& rows = *r.rows;
  const RetainedSurface* surface = entry.retained_surface ? &*entry.retained_surface : nullptr;
  const float s = content_scale_of(r.uniforms);
  const BandGrid grid(r.physical_size, s, r.row_height);
  const bool over_last_drawn = !surface && !settings.own_surfaces && entry.direct;
  const bool surface_valid = surface && surface->size == surface_size && surface->drawn_state &&
                             *surface->drawn_state == state && surface->content_valid;
  // Versions, spans and bands must stem from a frame with the same state and shape; otherwise an
  // unchanged version would prove nothing. This is the one place to give up: the loop below
  // already alters the entry, so from there on the frame has to be finished here.
  if ((!over_last_drawn && !surface_valid) || entry.last_prepared_state != state ||
      entry.row_versions.size() != rows.size() || entry.row_spans.size() != rows.size() ||
      entry.previous_rows.size() != grid.count) {
    return std::nullopt;
  }
  std::vector<uint8_t> touched(grid.count, 0);
  auto touch = [&](const RowBandSpan& span) {
    for (uint32_t b = span.first; !span.empty() && b <= span.last && b < grid.count; ++b) touched[b] = 1;
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    if (version_of(rows[i]) == entry.row_versions[i]) continue;
    entry.row_versions[i] = version_of(rows[i]);
    // Old and new reach both count: a row that covered bands 4 and 5 and now covers only 4 leaves
    // band 5 to be redrawn.
    touch(entry.row_spans[i]);
    entry.row_spans[i] = band_span_of(rows[i], grid, i);
    touch(entry.row_spans[i]);
  }
  std::vector<uint8_t> changed(grid.count, 0);
  uint32_t dirty = 0;
  bool every_nonempty_changed = true, any_nonempty = false;
  QuadColumns columns;
  std::vector<Quad>& band = entry.scratch_quads;
  for (uint32_t b = 0; b < grid.count; ++b) {
    std::vector<Quad>& before = entry.previous_rows[b];
    // No row with a new version reaches this band, so it is unchanged; if it holds quads, not
    // everything has changed.
    if (!touched[b]) {
      any_nonempty |= !before.empty();
      every_nonempty_changed &= before.empty();
      continue;
    }
    fill_band(band, rows, entry.row_spans, grid, b);
    const bool nonempty = !before.empty() || !band.empty();
    changed[b] = same_quads(before, band) ? 0 : 1;
    dirty += changed[b];
    any_nonempty |= nonempty;
    every_nonempty_changed &= !nonempty || changed[b] != 0;
    if (changed[b]) {
      // The columns are taken before the swap, which puts the new band into previous_rows and
      // leaves the old storage to the next round.
      columns = joined(columns, differing_columns(before, band));
      before.swap(band);
    }
  }
  RetainedOutcome outcome;
  outcome.surface_size = surface_size;
  outcome.dirty_rows = dirty;
  outcome.changed_bands = changed;
  outcome.band_height = static_cast<float>(grid.height) * s;
  outcome.changed_columns = scaled(columns, s);
  update_cell_uniforms(entry, backend, r.uniforms);
  if (over_last_drawn) {
    // As the general path draws such a frame, changed or not.
    entry.blit = false;
    upload_frame(entry, backend, r, std::nullopt);
    outcome.kind = RetainedFrameKind::Direct;
  } else if (dirty == 0) {
    // Nothing differs, so the surface is shown again without an instance upload.
    entry.blit = true;
    outcome.kind = RetainedFrameKind::Keep;
  } else if (any_nonempty && every_nonempty_changed) {
    // Everything drawn has changed, so filling the surface would save nothing now. Direct drawing
    // leaves the surface behind previous_rows, hence content_valid goes false.
    entry.retained_surface->content_valid = false;
    entry.direct = true;
    entry.blit = false;
    upload_frame(entry, backend, r, std::nullopt);
    outcome.kind = RetainedFrameKind::Direct;
  } else if (surface->ring_origin == 0) {
    const std::array<uint32_t, 2> logical = logical_size(r.physical_size, s);
    // With the ring at zero the bands lie at their own heights, so the frame is uploaded in its
    // ordinary layout and the flags name the bands to redraw; the leading background quad covers
    // their old content.
    upload_frame(entry, backend, r, background_quad(0, 0, logical[0], logical[1], r.background));
    queue_surface_update(entry, r, state, s, RowRingUpdate{std::move(changed), {}, {}, {}, 0, 1.0f, false});
    outcome.kind = RetainedFrameKind::Partial;
  } else if (auto list = ring_redraw_list(entry, r, changed, grid)) {
    // entry.previous_rows now holds this frame's bands.
    upload_cell_instances(entry, backend, list->quads);
    queue_surface_update(entry, r, state, s,
                         RowRingUpdate{{}, std::move(list->segments), {}, {}, 0, 1.0f, false});
    outcome.kind = RetainedFrameKind::Partial;
  } else {
    // No ring list could be made. The entry already holds this frame's bands and versions, so a
    // return to the general path would find no changes; direct drawing finishes the frame instead.
    entry.retained_surface->content_valid = false;
    entry.direct = true;
    entry.blit = false;
    upload_frame(entry, backend, r, std::nullopt);
    outcome.kind = RetainedFrameKind::Direct;
  }
  return outcome;
}

// How many rows reach each band, counting to two.
std::vector<uint8_t> band_reach(std::span<const RowBandSpan> spans, uint64_t bands) {
  std::vector<uint8_t> reach(bands, 0);
  for (const RowBandSpan& span : spans) {
    for (uint32_t b = span.first; !span.empty() && b <= span.last && b < bands; ++b) {
      // Two stands for two or more, as the caller asks just for none, one or several.
      reach[b] = static_cast<uint8_t>(std::min(reach[b] + 1, 2));
    }
  }
  return reach;
}

// A scrolled frame by rows onto a valid ring surface. A band is kept (moved with the ring) when
// it was and is empty, or when it holds one row alone before and now and the builder says that
// row now is the one before moved by the scroll; the other bands are rebuilt from their rows and
// drawn. None when the frame needs the general path; nothing is changed then.
std::optional<RetainedOutcome> prepare_scrolled_rows(PaneGpuEntry& entry, PaneGpuBackend& backend,
                                                     const FrameRequest& r, const PaneDrawState& state,
                                                     std::array<uint32_t, 2> surface_size, int32_t delta,
                                                     ScrollRetainedMode mode) {
  const cell::FrameRows& rows = *r.rows;
  RetainedSurface* surface = entry.retained_surface ? &*entry.retained_surface : nullptr;
  const float s = content_scale_of(r.uniforms);
  const BandGrid grid(r.physical_size, s, r.row_height);
  const uint32_t n = r.row_count;
  const uint64_t grid_height = uint64_t{n} * r.row_height;
  // A scroll of n rows or more leaves no old row on the screen. The ring must match the frame's
  // rows and height, since places are taken modulo n below.
  if (!surface || surface->size != surface_size || !surface->drawn_state || *surface->drawn_state != state ||
      !surface->content_valid || entry.last_prepared_state != state || r.uniforms.gamma_params[1] != 1.0f ||
      n == 0 || rows.size() < n || std::llabs(int64_t{delta}) >= int64_t{n} || surface->ring_rows != n ||
      surface->ring_height != grid_height || grid.count < n || entry.row_versions.size() != rows.size() ||
      entry.row_spans.size() != rows.size() || entry.previous_rows.size() != grid.count) {
    return std::nullopt;
  }
  // Built aside, because the comparison below and a refused frame both still need the last frame's
  // spans and versions in the entry.
  std::vector<RowBandSpan> spans(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    spans[i] =
        version_of(rows[i]) == entry.row_versions[i] ? entry.row_spans[i] : band_span_of(rows[i], grid, i);
    if (!spans[i].empty() && spans[i].last >= n) return std::nullopt;  // drawn outside the ring
  }
  for (uint64_t b = n; b < grid.count; ++b) {
    // Bands below the ring cannot move with it, so they must have been empty; the span check above
    // covers the new frame.
    if (!entry.previous_rows[b].empty()) return std::nullopt;
  }
  const std::vector<uint8_t> now = band_reach(spans, grid.count);
  const std::vector<uint8_t> before = band_reach(entry.row_spans, grid.count);
  // A row is alone when it stays within the band of its own number.
  const auto alone = [](const std::vector<RowBandSpan>& of, uint32_t row) {
    return of[row].first == row && of[row].last == row;
  };
  std::vector<uint8_t> redraw(grid.count, 1);
  uint64_t nonempty = 0, reused = 0, reused_nonempty = 0;
  for (uint32_t j = 0; j < n; ++j) {
    nonempty += (now[j] != 0 || !entry.previous_rows[j].empty()) ? 1 : 0;
    // Band j shows what band j - delta showed. With 24 rows and delta -1, band 0 takes from band
    // 1, while band 23 would need band 24 and is redrawn.
    const int64_t source = int64_t{j} - delta;
    if (source < 0 || source >= int64_t{n}) continue;
    const auto from = static_cast<uint32_t>(source);
    const bool both_empty = now[j] == 0 && before[from] == 0;
    // row_versions still describes the last frame here, so moved_from has to name the very row
    // drawn at the source. Zero is excluded because it marks a missing row.
    const bool moved = now[j] == 1 && before[from] == 1 && alone(spans, j) && alone(entry.row_spans, from) &&
                       rows[j] && rows[j]->moved_from == entry.row_versions[from] &&
                       rows[j]->moved_from != 0 && rows[j]->moved_rows == delta;
    if (!both_empty && !moved) continue;
    redraw[j] = 0;
    ++reused;
    reused_nonempty += now[j] != 0 ? 1 : 0;
  }
  if (!ring_scroll_worth_it(mode, surface_size[0], surface_size[1], nonempty, reused_nonempty, n)) {
    return std::nullopt;
  }
  // This frame's bands for the rows drawn afresh; the kept ones are the last frame's moved.
  Rows& fresh = entry.spare_rows;
  // spare_rows is mere storage that the general path overwrites, so a refusal after this point
  // still leaves the remembered frame intact.
  fresh.resize(grid.count);
  for (uint32_t b = 0; b < grid.count; ++b) {
    if (redraw[b]) {
      fill_band(fresh[b], rows, spans, grid, b);
    } else {
      fresh[b].clear();
    }
  }
  const int64_t ring = n;
  // A remainder keeps the sign in C++, so n is added before the second one: with 24 rows and
  // origin 0, delta 1 gives 23, and delta -1 gives 1, the place where old band 1 already lies.
  const auto origin = static_cast<uint32_t>((((int64_t{surface->ring_origin} - delta) % ring) + ring) % ring);
  const uint32_t logical_width = logical_size(r.physical_size, s)[0];
  std::optional<RedrawList> list =
      build_row_redraw_list(fresh, redraw, origin, n, r.row_height, logical_width, r.background);
  // The last way out; after it the entry is turned into this frame.
  if (!list) return std::nullopt;

  Rows& bands = entry.previous_rows;
  const auto steps = static_cast<uint32_t>(std::llabs(int64_t{delta}));
  // std::rotate makes the element at its middle argument the first. Delta -1 brings band 1 to
  // place 0; delta 2 with 24 rows starts at 22, so band 0 lands at 2.
  if (delta < 0) {
    std::rotate(bands.begin(), bands.begin() + steps, bands.begin() + n);
  } else {
    std::rotate(bands.begin(), bands.begin() + (n - steps), bands.begin() + n);
  }
  // Quads are remembered at pane positions, so the kept ones move by whole rows: with delta -1 and
  // rows of 30, y 60 becomes 30. Their pixels in the surface stay put, since the ring origin moves
  // instead.
  const auto shift = static_cast<int32_t>(int64_t{delta} * r.row_height);
  for (uint32_t b = 0; b < grid.count; ++b) {
    if (redraw[b]) {
      bands[b].swap(fresh[b]);
      continue;
    }
    for (Quad& q : bands[b]) q.position[1] += shift;
  }
  entry.row_spans = std::move(spans);
  for (size_t i = 0; i < rows.size(); ++i) entry.row_versions[i] = version_of(rows[i]);

  if (surface->ring_origin != origin) {
    surface->ring_origin = origin;
    const uint64_t z = std::min<uint64_t>(uint64_t{origin} * r.row_height, kU32Max);
    write_ratio(backend, *surface, static_cast<float>(z), static_cast<float>(surface->ring_height));
  }
  update_cell_uniforms(entry, backend, r.uniforms);
  upload_cell_instances(entry, backend, list->quads);
  // Counted before the segments are moved out of the list.
  const auto redrawn = static_cast<uint32_t>(list->segments.size());
  queue_surface_update(entry, r, state, s,
                       RowRingUpdate{{}, std::move(list->segments), {}, {}, 0, 1.0f, false});
  RetainedOutcome outcome;
  outcome.kind = RetainedFrameKind::UpdateScroll;
  outcome.surface_size = surface_size;
  outcome.dirty_rows = redrawn;
  outcome.reused_rows = static_cast<uint32_t>(reused);
  return outcome;
}

}  // namespace

// Unset and any text other than 0 or 1 mean Auto.
ScrollRetainedMode scroll_retained_mode_from(const char* value) {
  if (!value) return ScrollRetainedMode::Auto;
  const std::string_view v(value);
  if (v == "0") return ScrollRetainedMode::Off;
  if (v == "1") return ScrollRetainedMode::Always;
  return ScrollRetainedMode::Auto;
}

ScrollRetainedMode scroll_retained_mode() {
  // Read once; changing the variable later has no effect on a running process.
  static const ScrollRetainedMode mode = scroll_retained_mode_from(std::getenv("VELBRIN_SCROLL_RETAINED"));
  return mode;
}

Rows build_row_bands(std::span<const Quad> quads, std::array<float, 2> physical_size, float content_scale,
                     uint32_t row_height) {
  Rows rows;
  build_row_bands_into(rows, quads, physical_size, content_scale, row_height);
  return rows;
}

// Reuses the storage in rows and replaces whatever the bands held.
void build_row_bands_into(Rows& rows, std::span<const Quad> quads, std::array<float, 2> physical_size,
                          float content_scale, uint32_t row_height) {
  fill_bands(rows, BandGrid(physical_size, content_scale, row_height), quads);
}

std::optional<ScrollReusePlan> plan_scroll_reuse(const Rows& previous, const Rows& current, uint32_t rows,
                                                 uint32_t row_height, int32_t delta) {
  if (previous.size() < rows || current.size() < rows) return std::nullopt;
  if (std::llabs(int64_t{delta}) >= int64_t{rows}) return std::nullopt;
  const int64_t shift = int64_t{row_height} * delta;
  // Beyond this range the shift itself would not fit a quad's 32-bit position.
  if (shift > std::numeric_limits<int32_t>::max() || shift < std::numeric_limits<int32_t>::min())
    return std::nullopt;
  ScrollReusePlan plan;
  plan.delta = delta;
  plan.redraw.assign(rows, 1);
  for (int64_t j = 0; j < int64_t{rows}; ++j) {
    const int64_t source = j - delta;
    if (source < 0 || source >= int64_t{rows}) continue;
    const auto& now = current[j];
    const auto& before = previous[source];
    if (now.size() != before.size()) continue;
    bool equal = true;
    for (size_t k = 0; k < now.size() && equal; ++k) {
      // The position is also compared in 64 bits, so a cast that wraps cannot pass for a match.
      // With delta -1 and rows of 30, a quad at y 60 must be found at y 30 with all else equal.
      Quad moved = before[k];
      moved.position[1] = static_cast<int32_t>(int64_t{moved.position[1]} + shift);
      equal = int64_t{before[k].position[1]} + shift == int64_t{now[k].position[1]} && moved == now[k];
    }
    if (!equal) continue;
    // An empty band that matches an empty one is reused too, but it is left out of the nonempty
    // count, so blank rows do not make a scroll look worthwhile.
    plan.redraw[j] = 0;
    ++plan.reused_rows;
    if (!now.empty()) ++plan.reused_nonempty_rows;
  }
  return plan;
}

std::optional<ScrollReusePlan> accept_scroll_plan(ScrollReusePlan plan, ScrollRetainedMode mode,
                                                  uint32_t width, uint32_t height, const Rows& previous,
                                                  const Rows& current, uint32_t row_count) {
  // Off and Always are decided before the counts are looked at, hence the zeros.
  if (mode != ScrollRetainedMode::Auto)
    return ring_scroll_worth_it(mode, width, height, 0, 0, row_count) ? std::optional(std::move(plan))
                                                                      : std::nullopt;
  uint64_t nonempty = 0;
  for (uint32_t i = 0; i < row_count; ++i) {
    // A row that was filled and is now empty counts too, since erasing it is work as well.
    const bool before = i < previous.size() && !previous[i].empty();
    const bool now = i < current.size() && !current[i].empty();
    nonempty += (before || now) ? 1 : 0;
  }
  if (!ring_scroll_worth_it(mode, width, height, nonempty, plan.reused_nonempty_rows, row_count))
    return std::nullopt;
  return plan;
}

// Turns the flagged rows into draw work at their ring places: a background quad, then the row's
// quads, and a segment that names their range and the strip they belong to.
std::optional<RedrawList> build_row_redraw_list(const Rows& current, std::span<const uint8_t> redraw,
                                                uint32_t ring_origin, uint32_t ring_rows, uint32_t row_height,
                                                uint32_t logical_width,
                                                const std::array<float, 4>& background) {
  const uint32_t n = ring_rows;
  if (n == 0 || redraw.size() < n || current.size() < n) return std::nullopt;
  RedrawList list;
  for (uint32_t i = 0; i < n; ++i) {
    if (!redraw[i]) continue;
    const uint64_t r = (uint64_t{ring_origin} + i) % n;
    const uint64_t y = r * row_height;
    const uint64_t own_y = uint64_t{i} * row_height;
    if (y > kU32Max || own_y > kU32Max || y > uint64_t{std::numeric_limits<int32_t>::max()})
      return std::nullopt;
    // With origin 2, 24 rows of 30 and row 23, the place is 25 % 24 = 1, so y is 30, own_y is 690
    // and the row's quads shift by -660.
    const int64_t shift = static_cast<int64_t>(y) - static_cast<int64_t>(own_y);
    const size_t first = list.quads.size();
    list.quads.push_back(background_quad(0, static_cast<int32_t>(y), logical_width, row_height, background));
    // Copied by value, so the remembered band keeps its pane positions. A quad crossing a row edge
    // is in both bands and moves with each, since neighbouring rows can lie at opposite ends of
    // the ring.
    for (Quad q : current[i]) {
      const int64_t moved = int64_t{q.position[1]} + shift;
      if (moved > std::numeric_limits<int32_t>::max() || moved < std::numeric_limits<int32_t>::min()) {
        return std::nullopt;
      }
      q.position[1] = static_cast<int32_t>(moved);
      list.quads.push_back(q);
    }
    if (list.quads.size() > kU32Max) return std::nullopt;
    // The second value is the end of the range, one past the row's last quad.
    list.segments.push_back(RowSegment{static_cast<uint32_t>(first), static_cast<uint32_t>(list.quads.size()),
                                       static_cast<uint32_t>(y), row_height});
  }
  return list;
}

RetainedOutcome prepare_retained_surface(PaneGpuEntry& entry, PaneGpuBackend& backend, const FrameRequest& r,
                                         const RetainedSettings& settings) {
  // An update left from an earlier frame must not be drawn for this one.
  entry.pending_update.reset();
  // Taken before any return, so that the cursor also advances on ineligible frames.
  const std::optional<int32_t> delta = scroll_delta(entry, r);
  const PaneDrawState state = draw_state_of(r);
  const std::array<uint32_t, 2> surface_size = surface_size_of(r.physical_size);
  RetainedOutcome outcome;
  outcome.surface_size = surface_size;

  const float pw = r.physical_size[0], ph = r.physical_size[1];
  // A translucent background cannot cover an area's old content, and a surface needs a finite,
  // nonempty size within the texture limit.
  const bool eligible = r.background[3] >= 1.0f && std::isfinite(pw) && std::isfinite(ph) && pw > 0 &&
                        ph > 0 && settings.max_texture_dimension >= surface_size[0] &&
                        settings.max_texture_dimension >= surface_size[1];
  if (!eligible) {
    drop_retained_surface(entry, backend);
    // Forgetting bands, versions and state makes the next eligible frame start over instead of
    // comparing itself with frames from before this one.
    entry.previous_rows.clear();
    entry.row_versions.clear();
    entry.last_prepared_state.reset();
    entry.direct = entry.blit = false;
    update_cell_uniforms(entry, backend, r.uniforms);
    upload_frame(entry, backend, r, std::nullopt);
    outcome.kind = RetainedFrameKind::Ineligible;
    return outcome;
  }
  if (r.rows) {
    // The scroll path goes first; the path after it compares bands in place and would redraw rows
    // that have merely moved.
    if (delta) {
      if (auto scrolled =
              prepare_scrolled_rows(entry, backend, r, state, surface_size, *delta, settings.scroll_mode))
        return *scrolled;
    }
    // Also a scrolled frame the ring does not take: its bands are compared like any others.
    if (auto changed_rows = prepare_changed_rows(entry, backend, r, state, surface_size, settings))
      return *changed_rows;
  }

  const float s = content_scale_of(r.uniforms);
  const bool unit_scale = r.uniforms.gamma_params[1] == 1.0f;
  const uint32_t logical_width = logical_size(r.physical_size, s)[0];
  // Takes over the storage of older bands; the exchange at the end puts the last frame's bands in
  // its place.
  Rows rows = std::move(entry.spare_rows);
  if (r.rows) {
    // Also refills entry.row_spans, which the shorter paths read in the next frame.
    fill_row_bands(rows, *r.rows, BandGrid(r.physical_size, s, r.row_height), entry.row_spans);
  } else {
    build_row_bands_into(rows, r.quads, r.physical_size, s, r.row_height);
  }
  const uint32_t bands = static_cast<uint32_t>(rows.size());

  if (entry.retained_surface && entry.retained_surface->size != surface_size) {
    drop_retained_surface(entry, backend);
    // With direct cleared, the choice of kind below falls to Rebuild.
    entry.direct = false;
  }

  // Changed bands.
  const Rows& previous = entry.previous_rows;
  const size_t band_span = std::max(previous.size(), rows.size());
  std::vector<uint8_t> changed(band_span, 0);
  uint32_t dirty = 0;
  bool any_nonempty = false, every_nonempty_changed = true;
  std::optional<QuadColumns> columns = QuadColumns{};
  for (size_t i = 0; i < band_span; ++i) {
    const bool in_prev = i < previous.size(), in_new = i < rows.size();
    // A band that exists in just one of the frames counts as changed. It has no counterpart to
    // compare columns with, so columns is emptied and stays so for the rest of the loop.
    changed[i] = (!in_prev || !in_new || !same_quads(previous[i], rows[i])) ? 1 : 0;
    dirty += changed[i];
    if (changed[i] && columns)
      columns = in_prev && in_new ? std::optional(joined(*columns, differing_columns(previous[i], rows[i])))
                                  : std::nullopt;
    const bool nonempty = (in_prev && !previous[i].empty()) || (in_new && !rows[i].empty());
    if (nonempty) {
      any_nonempty = true;
      every_nonempty_changed &= changed[i] != 0;
    }
  }
  const Change change = dirty == 0                                 ? Change::None
                        : (any_nonempty && every_nonempty_changed) ? Change::Full
                                                                   : Change::Partial;

  RetainedSurface* surface = entry.retained_surface ? &*entry.retained_surface : nullptr;
  const bool matches =
      surface && surface->drawn_state && *surface->drawn_state == state && surface->content_valid;

  // Scroll conditions.
  std::optional<RedrawList> scroll_list;
  uint32_t scroll_origin = 0;
  uint32_t reused = 0;
  const uint64_t grid_height = uint64_t{r.row_count} * r.row_height;
  // The ring must lie inside pane and surface and hold the quads of both frames: 24 rows of 30
  // need 720 pixels in each. Anything below the ring would stay behind when it turns.
  if (matches && delta && grid_height <= kU32Max && r.row_count >= 1 && r.row_count <= bands && unit_scale &&
      change != Change::None && grid_height <= surface->size[1] && ph >= static_cast<float>(grid_height) &&
      surface->ring_rows == r.row_count && surface->ring_height == grid_height &&
      rows_end_within(rows, grid_height) && rows_end_within(previous, grid_height)) {
    auto plan = plan_scroll_reuse(previous, rows, r.row_count, r.row_height, *delta);
    if (plan) {
      plan = accept_scroll_plan(std::move(*plan), settings.scroll_mode, surface_size[0], surface_size[1],
                                previous, rows, r.row_count);
    }
    if (plan) {
      const int64_t n = surface->ring_rows;
      scroll_origin = static_cast<uint32_t>((((int64_t{surface->ring_origin} - *delta) % n) + n) % n);
      scroll_list = build_row_redraw_list(rows, plan->redraw, scroll_origin, surface->ring_rows, r.row_height,
                                          logical_width, r.background);
      reused = plan->reused_rows;
    }
  }

  RetainedFrameKind kind;
  if (matches && scroll_list) {
    kind = RetainedFrameKind::UpdateScroll;
  } else if (matches) {
    kind = change == Change::None      ? RetainedFrameKind::Keep
           : change == Change::Partial ? RetainedFrameKind::Partial
                                       : RetainedFrameKind::Direct;
  } else {
    // The surface cannot be used as it is. A pane drawn directly in the same state goes on that
    // way until a frame changes only some bands; with own_surfaces that leads to a rebuild, so
    // that later frames can keep the rest. For example, a fully changed frame is drawn directly,
    // and a change of one band after it rebuilds.
    const RetainedFrameKind base = (entry.direct && entry.last_prepared_state == state)
                                       ? RetainedFrameKind::Direct
                                       : RetainedFrameKind::Rebuild;
    kind = change == Change::Partial && settings.own_surfaces ? RetainedFrameKind::Rebuild : base;
  }
  outcome.kind = kind;
  outcome.dirty_rows = dirty;
  outcome.changed_bands = changed;
  outcome.band_height = static_cast<float>(std::max<uint32_t>(r.row_height, 1)) * s;
  if (columns) outcome.changed_columns = scaled(*columns, s);
  outcome.reused_rows = kind == RetainedFrameKind::UpdateScroll ? reused : 0;

  auto draw_directly = [&] {
    // previous_rows is about to hold this frame and the surface does not, so later band
    // comparisons must not be applied to it until it is filled again.
    if (entry.retained_surface) entry.retained_surface->content_valid = false;
    entry.direct = true;
    entry.blit = false;
    update_cell_uniforms(entry, backend, r.uniforms);
    upload_frame(entry, backend, r, std::nullopt);
  };
  auto queue = [&](RowRingUpdate update) { queue_surface_update(entry, r, state, s, std::move(update)); };

  switch (kind) {
    case RetainedFrameKind::Keep:
      entry.blit = true;
      update_cell_uniforms(entry, backend, r.uniforms);
      break;
    case RetainedFrameKind::Direct:
      draw_directly();
      break;
    case RetainedFrameKind::Partial: {
      if (surface->ring_origin == 0) {
        update_cell_uniforms(entry, backend, r.uniforms);
        upload_frame(entry, backend, r,
                     background_quad(0, 0, logical_width, logical_size(r.physical_size, s)[1], r.background));
        queue(RowRingUpdate{changed, {}, {}, {}, 0, 1.0f, false});
        break;
      }
      std::optional<RedrawList> list;
      // A changed band past the ring has no place in the redraw list. The min keeps the start of
      // the search inside the flags when there are fewer bands than ring rows.
      const bool changed_beyond_ring =
          std::any_of(changed.begin() + std::min<size_t>(surface->ring_rows, changed.size()), changed.end(),
                      [](uint8_t c) { return c != 0; });
      if (unit_scale && bands >= surface->ring_rows && !changed_beyond_ring &&
          rows_end_within(rows, surface->ring_height)) {
        list = build_row_redraw_list(rows, changed, surface->ring_origin, surface->ring_rows, r.row_height,
                                     logical_width, r.background);
      }
      if (!list) {
        draw_directly();
        break;
      }
      update_cell_uniforms(entry, backend, r.uniforms);
      upload_cell_instances(entry, backend, list->quads);
      queue(RowRingUpdate{{}, std::move(list->segments), {}, {}, 0, 1.0f, false});
      break;
    }
    case RetainedFrameKind::Rebuild: {
      // A pane without a surface of its own comes here on its first frame; draw_directly sets
      // entry.direct, so later frames in the same state choose Direct.
      if (!settings.own_surfaces) {
        draw_directly();
        break;
      }
      if (!entry.retained_surface) {
        backend.create_surface(surface_size[0], surface_size[1]);
        entry.retained_surface = RetainedSurface{};
        entry.retained_surface->size = surface_size;
        entry.retained_surface->physical_size = r.physical_size;
        // Written at once for a surface without a ring. The block below writes again only if a
        // value differs from these, so a new surface that gets no ring relies on this call.
        write_ratio(backend, *entry.retained_surface, 0, 0);
      }
      update_cell_uniforms(entry, backend, r.uniforms);
      upload_frame(entry, backend, r, std::nullopt);
      RetainedSurface& sf = *entry.retained_surface;
      // Without a ring the row count stays 0, which makes the ring_rows test of later scrolls
      // fail.
      const bool ring = unit_scale && grid_height <= kU32Max && static_cast<float>(grid_height) <= ph &&
                        grid_height <= sf.size[1] && rows_end_within(rows, grid_height);
      const uint32_t ring_rows = ring ? r.row_count : 0;
      const uint32_t ring_height = ring ? static_cast<uint32_t>(grid_height) : 0;
      if (sf.physical_size != r.physical_size || sf.ring_origin != 0 || sf.ring_rows != ring_rows ||
          sf.ring_height != ring_height) {
        sf.physical_size = r.physical_size;
        // A rebuild draws every band at its own height, so a ring left turned by earlier scrolls
        // goes back to zero.
        sf.ring_origin = 0;
        sf.ring_rows = ring_rows;
        sf.ring_height = ring_height;
        write_ratio(backend, sf, 0, static_cast<float>(ring_height));
      }
      // All bands are flagged, and the closing true is set for rebuilds alone.
      queue(RowRingUpdate{std::vector<uint8_t>(bands, 1), {}, {}, {}, 0, 1.0f, true});
      break;
    }
    case RetainedFrameKind::UpdateScroll: {
      RetainedSurface& sf = *surface;
      const auto ring_height = static_cast<uint32_t>(grid_height);
      if (sf.physical_size != r.physical_size || sf.ring_origin != scroll_origin ||
          sf.ring_rows != r.row_count || sf.ring_height != ring_height) {
        sf.physical_size = r.physical_size;
        sf.ring_origin = scroll_origin;
        sf.ring_rows = r.row_count;
        sf.ring_height = ring_height;
        // The origin is passed on in pixels: place 3 with rows of 30 is 90.
        const uint64_t z = std::min<uint64_t>(uint64_t{scroll_origin} * r.row_height, kU32Max);
        write_ratio(backend, sf, static_cast<float>(z), static_cast<float>(ring_height));
      }
      update_cell_uniforms(entry, backend, r.uniforms);
      upload_cell_instances(entry, backend, scroll_list->quads);
      queue(RowRingUpdate{{}, std::move(scroll_list->segments), {}, {}, 0, 1.0f, false});
      break;
    }
    case RetainedFrameKind::Ineligible:
      break;
  }
  // The order matters: the old bands go to spare_rows before this frame's bands take their place.
  // The two vectors change roles from frame to frame and keep their storage.
  entry.spare_rows = std::move(entry.previous_rows);
  entry.previous_rows = std::move(rows);
  entry.last_prepared_state = state;
  // A frame given as plain quads leaves no versions, so a following frame with rows finds a
  // different count and takes the general path.
  entry.row_versions.clear();
  if (r.rows) {
    for (const auto& row : *r.rows) entry.row_versions.push_back(version_of(row));
  }
  return outcome;
}

}  // namespace velbrin::gpu
