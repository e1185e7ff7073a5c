/*
 * Holds the GLSL sources of two programs and joins them on request: one draws terminal quads, the
 * other copies a finished surface to the target. The cell program has one vertex stage and two
 * fragment variants, which share the helpers that decide coverage and differ in their outputs and
 * text blending. Flag, style and shading numbers repeat those of cell/quad.h by value, so a change
 * there must be made here too. The blit program can show a surface whose rows are stored as a
 * ring, which spares moving rows when its start shifts.
 */
#include "gl/cell_shaders.h"

#include <initializer_list>
#include <string_view>

namespace velbrin::gl {
namespace {

// Shared by both cell variants: the uniform block, the constants and the interface between stages.
constexpr const char* kCommon = R"(#version 330 core
layout(std140) uniform CellUniforms {
  vec2 viewport_size;
  vec2 cell_size;
  vec2 atlas_size;
  vec2 gamma_params;
  vec4 gamma_ratios;
};

const uint SHADING_BACKGROUND = 0u;
const uint SHADING_GLYPH = 1u;
const uint SHADING_CURSOR = 2u;
const uint SHADING_UNDERLINE = 3u;
const uint SHADING_LINK_UNDERLINE = 4u;
const uint SHADING_DECORATION = 5u;

const uint FLAG_NO_GLYPH = 1u;
const uint FLAG_CURSOR_BLOCK = 2u;
const uint FLAG_CURSOR_UNDER = 4u;
const uint FLAG_CURSOR_BAR = 8u;
const uint FLAG_CURSOR_MASK = 14u;
const uint FLAG_PREEDIT = 16u;
const uint FLAG_COLOR_GLYPH = 32u;

const uint DECORATION_DOUBLE = 2u;
const uint DECORATION_CURLY = 3u;
const uint DECORATION_DOTTED = 4u;
const uint DECORATION_DASHED = 5u;
)";

// Builds a quad without a vertex buffer for corners: gl_VertexID 0 to 3 gives (0,0), (1,0), (0,1),
// (1,1), the order of a triangle strip, while the attributes are meant to advance per instance.
// Pixels count down from the top and clip space counts up, so y is flipped. At scale 1 in an 800 x
// 600 viewport, position (100, 50) with size (20, 10) puts vertex 3 at pixel (120, 60), which is
// (-0.7, 0.8) in clip space. Integer outputs must be flat; only local_uv is interpolated.
constexpr const char* kVertex = R"(
layout(location = 0) in ivec2 position;
layout(location = 1) in uvec2 size;
layout(location = 2) in uvec2 texcoord;
layout(location = 3) in vec4 color;
layout(location = 4) in uvec2 flags_kind;

out vec2 local_uv;
flat out uvec2 atlas_origin_px;
flat out vec4 quad_color;
flat out uvec2 quad_size;
flat out uint flags;
flat out uint shading_type;

void main() {
  uint index = uint(gl_VertexID);
  vec2 corner = vec2(float(index & 1u), float(index >> 1u));
  float content_scale = max(gamma_params.y, 0.0001);
  vec2 pixel = (vec2(position) + corner * vec2(size)) * content_scale;
  gl_Position = vec4(pixel.x / viewport_size.x * 2.0 - 1.0, 1.0 - pixel.y / viewport_size.y * 2.0, 0.0, 1.0);
  local_uv = corner;
  atlas_origin_px = texcoord;
  quad_color = color;
  quad_size = size;
  flags = flags_kind.x;
  shading_type = flags_kind.y;
}
)";

// Fragment helpers shared by both variants.
constexpr const char* kFragmentCommon = R"(
in vec2 local_uv;
flat in uvec2 atlas_origin_px;
flat in vec4 quad_color;
flat in uvec2 quad_size;
flat in uint flags;
flat in uint shading_type;

uniform sampler2D atlas_texture;

// The atlas holds blue, green, red, alpha bytes: .bgra gives red, green, blue and alpha back
// (coverage for text, premultiplied colour for a colour glyph).
vec4 load_texel(uvec2 origin, ivec2 texel) {
  return texelFetch(atlas_texture, ivec2(origin) + texel, 0).bgra;
}

vec4 sample_glyph_texels(uvec2 origin, uvec2 glyph_size, vec2 uv) {
  vec2 size = vec2(max(glyph_size, uvec2(1u)));
  ivec2 maximum = ivec2(size) - 1;
  if (gamma_params.y == 1.0) {
    ivec2 texel = clamp(ivec2(uv * size), ivec2(0), maximum);
    return load_texel(origin, texel);
  }
  vec2 source = uv * size - 0.5;
  vec2 base = floor(source);
  vec2 fraction = source - base;
  ivec2 b = ivec2(base);
  vec4 c00 = load_texel(origin, clamp(b, ivec2(0), maximum));
  vec4 c10 = load_texel(origin, clamp(b + ivec2(1, 0), ivec2(0), maximum));
  vec4 c01 = load_texel(origin, clamp(b + ivec2(0, 1), ivec2(0), maximum));
  vec4 c11 = load_texel(origin, clamp(b + ivec2(1, 1), ivec2(0), maximum));
  return mix(mix(c00, c10, fraction.x), mix(c01, c11, fraction.x), fraction.y);
}

vec3 sample_glyph_coverage(uvec2 origin, uvec2 glyph_size, vec2 uv) {
  return sample_glyph_texels(origin, glyph_size, uv).rgb;
}

// A colour glyph's premultiplied colour, faded by the quad's alpha.
vec4 color_glyph() {
  return sample_glyph_texels(atlas_origin_px, quad_size, local_uv) * quad_color.a;
}

// The quad's pixel under the fragment, counted from its top-left; at content scale 1 the fragment
// sits on the pixel's centre, so the truncation cannot fall either way.
uvec2 quad_pixel() {
  return min(uvec2(local_uv * vec2(quad_size)), max(quad_size, uvec2(1u)) - 1u);
}

// A bar's quarter of the cell. Where the quarter falls on a pixel's centre the interpolated
// coordinate lands either side of it by where the quad sits, so unscaled quads decide on the pixel.
bool inside_bar() {
  if (gamma_params.y != 1.0) return local_uv.x < 0.25;
  return 4u * quad_pixel().x + 2u < quad_size.x;
}

bool inside_cursor() {
  uint shape = flags & FLAG_CURSOR_MASK;
  return shape == FLAG_CURSOR_BLOCK || (shape == FLAG_CURSOR_UNDER && local_uv.y > 0.8) ||
         (shape == FLAG_CURSOR_BAR && inside_bar());
}

// The quad is the decoration's band; its height is the line's thickness (a third of it for the
// double and curly styles), and patterns count columns from the quad's left edge.
bool inside_decoration() {
  uint style = (flags >> 8u) & 7u;
  vec2 px = local_uv * vec2(quad_size);
  float h = float(max(quad_size.y, 1u));
  float column = floor(px.x);
  if (style == DECORATION_DOUBLE) {
    float t = max(floor(h / 3.0), 1.0);
    return px.y < t || px.y >= h - t;
  }
  if (style == DECORATION_CURLY) {
    float t = max(floor(h / 3.0), 1.0);
    float centre = h * 0.5 + (h * 0.5 - t * 0.5) * sin(px.x * 6.2831853 / (4.0 * h));
    return abs(px.y - centre) < t * 0.75;
  }
  if (style == DECORATION_DOTTED) return mod(column, 2.0 * h) < h;
  if (style == DECORATION_DASHED) return mod(column, 5.0 * h) < 3.0 * h;
  return true;
}

// The dash's bottom tenth of the quad, decided on the pixel as the bar is.
bool inside_link_dash() {
  uvec2 pixel = quad_pixel();
  bool low = gamma_params.y != 1.0 ? local_uv.y >= 0.90 : 10u * pixel.y + 5u >= 9u * quad_size.y;
  return low && pixel.x % 6u < 3u;
}
)";

// Writes straight colour, so the blending has to multiply by source alpha. Colour glyph texels are
// premultiplied and are therefore divided by their alpha, with zero alpha kept out of the
// division: (0.25, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5). Text takes the largest of its three
// coverages as one alpha, so (0.2, 0.6, 0.4) under a quad alpha of 0.5 gives 0.3, without contrast
// or gamma correction. An unknown shading type draws nothing.
constexpr const char* kGrayscaleFragment = R"(
out vec4 frag_color;

void main() {
  vec4 clear = vec4(0.0);
  if (shading_type == SHADING_BACKGROUND) {
    frag_color = quad_color;
  } else if (shading_type == SHADING_CURSOR) {
    frag_color = inside_cursor() ? quad_color : clear;
  } else if (shading_type == SHADING_UNDERLINE) {
    frag_color = local_uv.y >= 0.88 ? vec4(quad_color.rgb, 1.0) : clear;
  } else if (shading_type == SHADING_LINK_UNDERLINE) {
    frag_color = inside_link_dash() ? vec4(quad_color.rgb, 1.0) : clear;
  } else if (shading_type == SHADING_DECORATION) {
    frag_color = inside_decoration() ? quad_color : clear;
  } else if (shading_type == SHADING_GLYPH) {
    if ((flags & FLAG_NO_GLYPH) != 0u) {
      frag_color = clear;
    } else if ((flags & FLAG_COLOR_GLYPH) != 0u) {
      vec4 c = color_glyph();
      frag_color = c.a > 0.0 ? vec4(c.rgb / c.a, c.a) : clear;
    } else {
      vec3 coverage = sample_glyph_coverage(atlas_origin_px, quad_size, local_uv);
      float a = max(coverage.r, max(coverage.g, coverage.b));
      frag_color = vec4(quad_color.rgb, quad_color.a * a);
    }
  } else {
    frag_color = clear;
  }
}
)";

constexpr const char* kDualSourceFragment = R"(
layout(location = 0, index = 0) out vec4 out_color;
layout(location = 0, index = 1) out vec4 out_weights;

void solid(vec4 c) {
  out_color = vec4(c.rgb * c.a, c.a);
  out_weights = vec4(c.a);
}

float dwrite_light_on_dark_contrast(float enhanced_contrast, vec3 foreground) {
  float luminance = dot(foreground, vec3(0.30, 0.59, 0.11));
  return enhanced_contrast * clamp(3.0 - 4.0 * luminance, 0.0, 1.0);
}

vec3 dwrite_enhance_contrast3(vec3 coverage, float k) {
  return coverage * (k + 1.0) / (coverage * k + 1.0);
}

vec3 dwrite_apply_alpha_correction3(vec3 a, vec3 f, vec4 g) {
  return a + a * (1.0 - a) * ((g.x * f + g.y) * a + (g.z * f + g.w));
}

void main() {
  vec4 clear = vec4(0.0);
  if (shading_type == SHADING_BACKGROUND) {
    solid(quad_color);
  } else if (shading_type == SHADING_CURSOR) {
    solid(inside_cursor() ? quad_color : clear);
  } else if (shading_type == SHADING_UNDERLINE) {
    solid(local_uv.y >= 0.88 ? vec4(quad_color.rgb, 1.0) : clear);
  } else if (shading_type == SHADING_LINK_UNDERLINE) {
    solid(inside_link_dash() ? vec4(quad_color.rgb, 1.0) : clear);
  } else if (shading_type == SHADING_DECORATION) {
    solid(inside_decoration() ? quad_color : clear);
  } else if (shading_type == SHADING_GLYPH) {
    if ((flags & FLAG_NO_GLYPH) != 0u) {
      solid(clear);
      return;
    }
    if ((flags & FLAG_COLOR_GLYPH) != 0u) {
      vec4 c = color_glyph();
      out_color = c;
      out_weights = vec4(c.a);
      return;
    }
    vec3 coverage = sample_glyph_coverage(atlas_origin_px, quad_size, local_uv);
    vec3 f = quad_color.rgb;
    float alpha = quad_color.a;
    float largest = max(coverage.r, max(coverage.g, coverage.b));
    float smallest = min(coverage.r, min(coverage.g, coverage.b));
    if (largest == 0.0) {
      solid(clear);
    } else if (smallest == 1.0) {
      out_color = vec4(f * alpha, alpha);
      out_weights = vec4(alpha);
    } else {
      float k = dwrite_light_on_dark_contrast(gamma_params.x, f);
      vec3 contrasted = dwrite_enhance_contrast3(coverage, k);
      vec3 corrected = dwrite_apply_alpha_correction3(contrasted, f, gamma_ratios);
      vec3 weights = corrected * alpha;
      float weight_alpha = max(weights.r, max(weights.g, weights.b));
      out_color = vec4(f * weights, weight_alpha);
      out_weights = vec4(weights, weight_alpha);
    }
  } else {
    solid(clear);
  }
}
)";

// Needs no vertex attributes, only a draw of six vertices: they form two triangles covering the
// viewport, with uv (0,0) at the top left. Scaling by surface_ratio.xy shows just the used part of
// a larger texture; an x ratio of 0.5 stretches its left half across the whole width.
constexpr const char* kBlitVertex = R"(#version 330 core
layout(std140) uniform SurfaceRatio {
  vec4 surface_ratio;
};

const vec2 uvs[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(0.0, 1.0),
                            vec2(1.0, 1.0));

out vec2 surface_uv;

void main() {
  vec2 uv = uvs[gl_VertexID];
  gl_Position = vec4(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, 0.0, 1.0);
  surface_uv = uv * surface_ratio.xy;
}
)";

// Rows are counted from the top; the texture's rows were drawn bottom-up, so the load flips.
constexpr const char* kBlitFragment = R"(#version 330 core
layout(std140) uniform SurfaceRatio {
  vec4 surface_ratio;
};

uniform sampler2D surface_texture;

in vec2 surface_uv;
out vec4 frag_color;

void main() {
  ivec2 texture_size = textureSize(surface_texture, 0);
  uvec2 texel = uvec2(min(ivec2(surface_uv * vec2(texture_size)), texture_size - 1));
  uint origin = uint(surface_ratio.z);
  uint ring_height = uint(surface_ratio.w);
  if (origin > 0u && texel.y < ring_height) {
    texel.y += origin;
    if (texel.y >= ring_height) texel.y -= ring_height;
  }
  frag_color = texelFetch(surface_texture, ivec2(int(texel.x), texture_size.y - 1 - int(texel.y)), 0);
}
)";

// Adds no separators. The parts after the first open with a line break from their raw strings, so
// declarations do not run together, and kCommon must come first because it carries the #version
// line.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

}  // namespace

// Serves both fragment variants, whose inputs match its outputs by name and type. Under std140 the
// four vec2 sit at bytes 0, 8, 16 and 24 and the vec4 at 32, which is the 48-byte layout of
// cell::Uniforms; reordering either side breaks the other.
std::string cell_vertex_shader() { return join({kCommon, kVertex}); }

// The helpers precede main because GLSL needs functions declared before use. At content scale 1
// they read exact texels and decide edges on whole pixels: a bar in a quad 10 wide tests 4x + 2 <
// 10 and fills columns 0 and 1, and a link dash in a quad 20 high fills rows 18 and 19. At other
// scales glyphs are filtered between four texels, clamped to the glyph's own rectangle so that its
// atlas neighbours do not bleed in.
std::string cell_fragment_shader(bool dual_source) {
  return join({kCommon, kFragmentCommon, dual_source ? kDualSourceFragment : kGrayscaleFragment});
}

std::string blit_vertex_shader() { return kBlitVertex; }
// surface_ratio.z is the ring's first row and w its height. With origin 30 and height 100, row 80
// becomes 110 and wraps to 10; rows from 100 on lie outside the ring and stay put. A single
// subtraction suffices while the origin is no larger than the height. The flip comes last: in a
// texture 120 high, row 10 is read from 109.
std::string blit_fragment_shader() { return kBlitFragment; }

}  // namespace velbrin::gl
