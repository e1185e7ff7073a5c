#include "gpu/pane_entry.h"

#include <algorithm>
#include <cstring>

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
