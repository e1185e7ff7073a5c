/*
 * Settles which device limits the window renderer runs with and describes the current OpenGL
 * context as an adapter. current_gl_adapter queries the context, limit_candidates turns the
 * reported limits into two requests, the larger first, and create_window_device hands them to the
 * caller's callback until one is accepted. The callback does the device work; the code here keeps
 * no state between calls and collects the errors.
 */
#include "gpu/renderer_startup.h"

#include <GL/glcorearb.h>

#include <algorithm>

#include <fmt/format.h>

#include "base/log.h"
#include "gpu/backend_choice.h"

namespace velbrin::gpu {
namespace {

constexpr std::string_view kTag = "velbrin-render";

// Lowers each maximum to the smaller value but raises the alignment to the larger one, because an
// alignment is a least step: 256 against an adapter's 64 stays 256, which is still a multiple of
// 64.
DeviceLimits reduce(DeviceLimits c, const DeviceLimits& a) {
  c.max_texture_dimension_1d = std::min(c.max_texture_dimension_1d, a.max_texture_dimension_1d);
  c.max_texture_dimension_2d = std::min(c.max_texture_dimension_2d, a.max_texture_dimension_2d);
  c.max_texture_dimension_3d = std::min(c.max_texture_dimension_3d, a.max_texture_dimension_3d);
  c.max_texture_array_layers = std::min(c.max_texture_array_layers, a.max_texture_array_layers);
  c.max_bind_groups = std::min(c.max_bind_groups, a.max_bind_groups);
  c.max_non_sampler_bindings = std::min(c.max_non_sampler_bindings, a.max_non_sampler_bindings);
  c.max_uniform_buffer_binding_size =
      std::min(c.max_uniform_buffer_binding_size, a.max_uniform_buffer_binding_size);
  c.min_uniform_buffer_offset_alignment =
      std::max(c.min_uniform_buffer_offset_alignment, a.min_uniform_buffer_offset_alignment);
  return c;
}

std::string gl_string(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  // glGetString returns null on an error, and a std::string must not be built from null.
  return text ? text : "";
}

uint32_t gl_integer(GLenum name) {
  // Starts at zero because a failed query leaves the variable unwritten.
  GLint value = 0;
  glGetIntegerv(name, &value);
  return static_cast<uint32_t>(std::max(value, 0));
}

}  // namespace

// The values stand in the field order of DeviceLimits, with the alignment last.
DeviceLimits default_limits() { return {8192, 8192, 2048, 256, 4, 1'000'000, 65536, 256}; }
DeviceLimits downlevel_default_limits() { return {2048, 2048, 256, 256, 4, 1'000'000, 16384, 256}; }

std::vector<DeviceLimits> limit_candidates(const DeviceLimits& adapter) {
  std::vector<DeviceLimits> candidates;
  for (DeviceLimits base : {default_limits(), downlevel_default_limits()}) {
    // Caps both sets before the adapter is considered: 4 groups become 2 and 1,000,000 bindings
    // become 2048. With an adapter texture size of 16384 the candidates then ask for 8192 and
    // 2048; with 1024 both ask for 1024 and are still tried in turn.
    base.max_bind_groups = std::min<uint32_t>(base.max_bind_groups, 2);
    base.max_non_sampler_bindings = std::min<uint32_t>(base.max_non_sampler_bindings, 2048);
    candidates.push_back(reduce(base, adapter));
  }
  return candidates;
}

std::string describe_limits(const DeviceLimits& l) {
  return fmt::format(
      "DeviceLimits {{\n    max_texture_dimension_1d: {},\n    max_texture_dimension_2d: {},\n    "
      "max_texture_dimension_3d: {},\n    max_texture_array_layers: {},\n    max_bind_groups: {},\n    "
      "max_non_sampler_bindings: {},\n    max_uniform_buffer_binding_size: {},\n    "
      "min_uniform_buffer_offset_alignment: {},\n}}",
      l.max_texture_dimension_1d, l.max_texture_dimension_2d, l.max_texture_dimension_3d,
      l.max_texture_array_layers, l.max_bind_groups, l.max_non_sampler_bindings,
      l.max_uniform_buffer_binding_size, l.min_uniform_buffer_offset_alignment);
}

expected<DeviceRequest, std::vector<DeviceFailure>> create_window_device(const AdapterInfo& adapter,
                                                                         const RequestDevice& request) {
  if (render_debug_enabled()) {
    log::info(kTag,
              "selected adapter: AdapterInfo {{\n    name: {:?},\n    vendor: {:?},\n    driver_info: {:?},\n"
              "    backend: {},\n}}",
              adapter.name, adapter.vendor, adapter.version, adapter.backend);
  }
  std::vector<DeviceFailure> failures;
  for (const DeviceLimits& limits : limit_candidates(adapter.limits)) {
    // The blending flag follows the adapter in both attempts, so a retry changes nothing but the
    // limits.
    const DeviceRequest attempt{limits, adapter.dual_source_blending};
    auto accepted = request(attempt);
    if (accepted) return attempt;
    if (render_debug_enabled()) {
      log::info(kTag, "request_device failed: required_limits={}, error={}", describe_limits(limits),
                accepted.error());
    }
    failures.push_back({limits, accepted.error()});
  }
  return fail(std::move(failures));
}

AdapterInfo current_gl_adapter() {
  AdapterInfo info;
  info.name = gl_string(GL_RENDERER);
  info.vendor = gl_string(GL_VENDOR);
  info.version = gl_string(GL_VERSION);
  info.backend = "Gl";
  // GL has one size limit for 1D and 2D textures, so it fills both fields.
  const uint32_t texture = gl_integer(GL_MAX_TEXTURE_SIZE);
  // Read apart from gl_integer because the fallback has to be 1: zero is no usable alignment.
  GLint uniform_alignment = 0;
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &uniform_alignment);
  info.limits = {texture,
                 texture,
                 gl_integer(GL_MAX_3D_TEXTURE_SIZE),
                 gl_integer(GL_MAX_ARRAY_TEXTURE_LAYERS),
                 gl_integer(GL_MAX_UNIFORM_BUFFER_BINDINGS),
                 gl_integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS) + gl_integer(GL_MAX_UNIFORM_BUFFER_BINDINGS),
                 gl_integer(GL_MAX_UNIFORM_BLOCK_SIZE),
                 static_cast<uint32_t>(std::max(uniform_alignment, 1))};
  // An unsupported query leaves zero and thus turns dual-source blending off.
  info.dual_source_blending = gl_integer(GL_MAX_DUAL_SOURCE_DRAW_BUFFERS) >= 1;
  return info;
}

// Searches anywhere in the name and minds the case, as drivers add further text around it.
bool software_rasterizer(std::string_view renderer) {
  return renderer.find("llvmpipe") != std::string_view::npos ||
         renderer.find("softpipe") != std::string_view::npos ||
         renderer.find("swrast") != std::string_view::npos;
}

}  // namespace velbrin::gpu
