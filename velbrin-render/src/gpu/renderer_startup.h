#pragma once

// Device creation requirements of the window renderer: dual-source blending when the adapter
// has it, and the first of two limit sets (each held to what the adapter reports) that the
// device accepts. Failures fall back to the toolkit's software renderer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace velbrin::gpu {

struct DeviceLimits {
  uint32_t max_texture_dimension_1d = 0;
  uint32_t max_texture_dimension_2d = 0;
  uint32_t max_texture_dimension_3d = 0;
  uint32_t max_texture_array_layers = 0;
  uint32_t max_bind_groups = 0;
  uint32_t max_non_sampler_bindings = 0;
  uint32_t max_uniform_buffer_binding_size = 0;
  uint32_t min_uniform_buffer_offset_alignment = 0;
  bool operator==(const DeviceLimits&) const = default;
};

DeviceLimits default_limits();
DeviceLimits downlevel_default_limits();

// The candidates in the order they are tried, each reduced to the adapter's limits.
std::vector<DeviceLimits> limit_candidates(const DeviceLimits& adapter);

struct AdapterInfo {
  std::string name, vendor, version, backend;
  DeviceLimits limits;
  bool dual_source_blending = false;
};

struct DeviceRequest {
  DeviceLimits limits;
  bool dual_source_blending = false;
};

struct DeviceFailure {
  DeviceLimits limits;
  std::string error;
};

using RequestDevice = std::function<expected<void, std::string>(const DeviceRequest&)>;

// The accepted request, or every failed one in order.
expected<DeviceRequest, std::vector<DeviceFailure>> create_window_device(const AdapterInfo& adapter,
                                                                         const RequestDevice& request);

// The current GL context as an adapter; needs a current context.
AdapterInfo current_gl_adapter();

// A driver that rasterizes on the processor, told by its renderer's name (Mesa's llvmpipe,
// softpipe and swrast).
bool software_rasterizer(std::string_view renderer);

std::string describe_limits(const DeviceLimits& limits);

}  // namespace velbrin::gpu
