#include "gpu/pane_entry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace velbrin::gpu {
namespace {

bool quad_equal(const Quad& a, const Quad& b) { return std::memcmp(&a, &b, sizeof(Quad)) == 0 || a == b; }

// Index of the first unequal pair among the first `count`, or `count`.
size_t first_difference(const Quad* a, const Quad* b, size_t count) {
  constexpr size_t kBlock = 64;
  size_t i = 0;
  while (i + kBlock <= count && std::memcmp(a + i, b + i, kBlock * sizeof(Quad)) == 0) i += kBlock;
  while (i < count && quad_equal(a[i], b[i])) ++i;
  return i;
}

}  // namespace

bool same_quads(std::span<const Quad> a, std::span<const Quad> b) {
  if (a.size() != b.size()) return false;
  if (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0) return true;
  return first_difference(a.data(), b.data(), a.size()) == a.size();
}

namespace {

bool bytes_less(const Quad& a, const Quad& b) { return std::memcmp(&a, &b, sizeof(Quad)) < 0; }
bool bytes_equal(const Quad& a, const Quad& b) { return std::memcmp(&a, &b, sizeof(Quad)) == 0; }

QuadColumns reach_of(std::span<const Quad> a, std::span<const Quad> b, const std::vector<uint8_t>& skip_a,
                     const std::vector<uint8_t>& skip_b) {
  QuadColumns reach{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
  const auto widen = [&](std::span<const Quad> quads, const std::vector<uint8_t>& skip) {
    for (size_t i = 0; i < quads.size(); ++i) {
      if (skip[i]) continue;
      reach.left = std::min<int64_t>(reach.left, quads[i].position[0]);
      reach.right = std::max<int64_t>(reach.right, int64_t{quads[i].position[0]} + quads[i].size[0]);
    }
  };
  widen(a, skip_a);
  widen(b, skip_b);
  return reach.empty() ? QuadColumns{} : reach;
}

// A quad's place, which tells most quads of a row apart before their bytes are compared.
uint64_t place_of(const Quad& q) {
  uint64_t place = 0;
  static_assert(offsetof(Quad, position) == 0 && sizeof(q.position) == sizeof(place));
  std::memcpy(&place, &q, sizeof(place));
  return place;
}

// Marks the quads both lists hold (as many times as the fewer of them holds each): of equal
// quads, the first ones of each list.
void mark_shared(std::span<const Quad> a, std::span<const Quad> b, std::vector<uint8_t>& in_a,
                 std::vector<uint8_t>& in_b) {
  // A key's few changed quads: each of one list meets the first unmarked equal one of the other
  // among the other's quads at its place, chained in order under a hash of the place.
  constexpr size_t kFewPairs = 4096;
  if (a.size() * b.size() <= kFewPairs) {
    constexpr uint32_t kEnd = std::numeric_limits<uint32_t>::max();
    size_t buckets = 8;
    while (buckets < 2 * b.size()) buckets *= 2;
    const auto bucket_of = [&](uint64_t place) {
      return static_cast<size_t>((place * 0x9E3779B97F4A7C15ull) >> 32) & (buckets - 1);
    };
    std::vector<uint32_t> first(buckets, kEnd), next(b.size(), kEnd);
    for (size_t j = b.size(); j-- > 0;) {
      uint32_t& head = first[bucket_of(place_of(b[j]))];
      next[j] = head;
      head = static_cast<uint32_t>(j);
    }
    for (size_t i = 0; i < a.size(); ++i) {
      const uint64_t place = place_of(a[i]);
      for (uint32_t j = first[bucket_of(place)]; j != kEnd; j = next[j]) {
        if (place_of(b[j]) != place || in_b[j] || !bytes_equal(a[i], b[j])) continue;
        in_a[i] = in_b[j] = 1;
        break;
      }
    }
    return;
  }
  std::vector<uint32_t> order_a(a.size()), order_b(b.size());
  for (uint32_t i = 0; i < order_a.size(); ++i) order_a[i] = i;
  for (uint32_t i = 0; i < order_b.size(); ++i) order_b[i] = i;
  std::stable_sort(order_a.begin(), order_a.end(),
                   [&](uint32_t x, uint32_t y) { return bytes_less(a[x], a[y]); });
  std::stable_sort(order_b.begin(), order_b.end(),
                   [&](uint32_t x, uint32_t y) { return bytes_less(b[x], b[y]); });
  for (size_t i = 0, j = 0; i < order_a.size() && j < order_b.size();) {
    if (bytes_less(a[order_a[i]], b[order_b[j]])) {
      ++i;
    } else if (bytes_less(b[order_b[j]], a[order_a[i]])) {
      ++j;
    } else {
      in_a[order_a[i++]] = 1;
      in_b[order_b[j++]] = 1;
    }
  }
}

// Marks the quads both lists hold in the same order, walking both in step and stepping over a
// quad one list has where the other holds the next one: a key's few changed quads among many the
// same. False, with the marks left unset, when that leaves more than a few quads unmarked: the
// lists were reordered or differ widely.
bool mark_in_step(std::span<const Quad> a, std::span<const Quad> b, std::vector<uint8_t>& in_a,
                  std::vector<uint8_t>& in_b) {
  constexpr size_t kFewUnmarked = 8;
  size_t i = 0, j = 0, unmarked = 0;
  while (i < a.size() && j < b.size() && unmarked <= kFewUnmarked) {
    if (bytes_equal(a[i], b[j])) {
      in_a[i++] = in_b[j++] = 1;
      continue;
    }
    // Each side decided alike, so that either order of the lists marks the same quads.
    const bool b_extra = j + 1 < b.size() && bytes_equal(a[i], b[j + 1]);
    const bool a_extra = i + 1 < a.size() && bytes_equal(a[i + 1], b[j]);
    if (b_extra != a_extra) {
      ++(b_extra ? j : i);
      ++unmarked;
    } else {
      ++i;
      ++j;
      unmarked += 2;
    }
  }
  unmarked += (a.size() - i) + (b.size() - j);
  if (unmarked <= kFewUnmarked) return true;
  std::fill(in_a.begin(), in_a.end(), 0);
  std::fill(in_b.begin(), in_b.end(), 0);
  return false;
}

// True when the marked quads of each list are the same quads in the same order.
bool same_order(std::span<const Quad> a, std::span<const Quad> b, const std::vector<uint8_t>& in_a,
                const std::vector<uint8_t>& in_b) {
  size_t j = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!in_a[i]) continue;
    while (j < b.size() && !in_b[j]) ++j;
    if (j == b.size() || !bytes_equal(a[i], b[j])) return false;
    ++j;
  }
  return true;
}

}  // namespace

QuadColumns differing_columns(std::span<const Quad> a, std::span<const Quad> b) {
  const size_t common = std::min(a.size(), b.size());
  const size_t head = first_difference(a.data(), b.data(), common);
  size_t tail = 0;
  while (tail < common - head && quad_equal(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) ++tail;
  a = a.subspan(head, a.size() - head - tail);
  b = b.subspan(head, b.size() - head - tail);
  // A key moves the cursor's background, early in the list, and adds a glyph late in it: of what
  // lies between, only the quads one list has and the other lacks change pixels, as long as the
  // quads both have are drawn in the same order.
  std::vector<uint8_t> in_a(a.size(), 0), in_b(b.size(), 0);
  if (mark_in_step(a, b, in_a, in_b)) return reach_of(a, b, in_a, in_b);
  mark_shared(a, b, in_a, in_b);
  if (!same_order(a, b, in_a, in_b)) {
    std::fill(in_a.begin(), in_a.end(), 0);
    std::fill(in_b.begin(), in_b.end(), 0);
  }
  return reach_of(a, b, in_a, in_b);
}

QuadColumns joined(QuadColumns a, QuadColumns b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::max(a.right, b.right)};
}

void update_cell_uniforms(PaneGpuEntry& entry, PaneGpuBackend& backend, const Uniforms& uniforms) {
  if (entry.uniforms_cache && *entry.uniforms_cache == uniforms) return;
  backend.write_uniforms(uniforms);
  entry.uniforms_cache = uniforms;
}

void upload_cell_instances(PaneGpuEntry& entry, PaneGpuBackend& backend, std::span<const Quad> quads) {
  entry.row_layout.written = false;
  const auto n = static_cast<uint32_t>(quads.size());
  if (n == 0) {
    entry.instance_count = 0;
    entry.instance_mirror.clear();
    return;
  }
  if (!entry.has_instance_buffer || entry.instance_capacity < n) {
    const uint32_t capacity = std::max(
        {n, static_cast<uint32_t>(std::min<uint64_t>(uint64_t{entry.instance_capacity} * 2, UINT32_MAX)),
         kMinInstanceCapacity});
    backend.create_instance_buffer(capacity);
    backend.write_instances(0, quads);
    entry.has_instance_buffer = true;
    entry.instance_capacity = capacity;
  } else {
    const auto& mirror = entry.instance_mirror;
    const auto m = static_cast<uint32_t>(mirror.size());
    const uint32_t common = std::min(n, m);
    const auto first = static_cast<uint32_t>(first_difference(quads.data(), mirror.data(), common));
    if (n == m && first == n) {
      entry.instance_count = n;
      return;
    }
    uint32_t end = n;
    if (n == m) {
      while (end > first && quad_equal(quads[end - 1], mirror[end - 1])) --end;
    }
    if (first < end) backend.write_instances(first, quads.subspan(first, end - first));
    if (n == m) {
      // Outside first..end the mirror already holds these quads (bit for bit or float-equal).
      std::copy(quads.begin() + first, quads.begin() + end, entry.instance_mirror.begin() + first);
      entry.instance_count = n;
      return;
    }
  }
  entry.instance_count = n;
  entry.instance_mirror.assign(quads.begin(), quads.end());
}

void drop_retained_surface(PaneGpuEntry& entry, PaneGpuBackend& backend) {
  if (entry.retained_surface) {
    backend.drop_surface();
    entry.retained_surface.reset();
  }
}

}  // namespace velbrin::gpu
