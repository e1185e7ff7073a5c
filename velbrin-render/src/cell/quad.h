#pragma once

// The one record format of terminal drawing: a 48-byte instance per background run, glyph,
// cursor or underline, and the 48-byte uniform block shared by every draw of a pane.

#include <array>
#include <cstdint>

namespace velbrin::cell {

enum ShadingType : uint32_t {
  SHADING_BACKGROUND = 0,
  SHADING_GLYPH = 1,
  SHADING_CURSOR = 2,
  SHADING_UNDERLINE = 3,
  SHADING_LINK_UNDERLINE = 4,
  // A text decoration line (underline, strikethrough, overline) filling its quad in the style
  // that the flags' decoration bits name.
  SHADING_DECORATION = 5,
};

inline constexpr uint32_t FLAG_NO_GLYPH = 1;
inline constexpr uint32_t FLAG_CURSOR_BLOCK = 2;
inline constexpr uint32_t FLAG_CURSOR_UNDER = 4;
inline constexpr uint32_t FLAG_CURSOR_BAR = 8;
inline constexpr uint32_t FLAG_CURSOR_MASK = 14;
inline constexpr uint32_t FLAG_PREEDIT = 16;
// A glyph whose atlas texels are its own premultiplied colours (emoji), drawn without tinting.
inline constexpr uint32_t FLAG_COLOR_GLYPH = 32;

// Decoration styles, in the flags' bits 8 to 10 of a decoration quad.
enum DecorationStyle : uint32_t {
  DECORATION_SOLID = 0,
  DECORATION_DOUBLE = 2,  // two lines, each a third of the quad's height
  DECORATION_CURLY = 3,   // a wave through the quad's height
  DECORATION_DOTTED = 4,  // dots as long as the quad is high
  DECORATION_DASHED = 5,  // dashes three heights long, two apart
};
inline constexpr uint32_t kDecorationStyleShift = 8;
inline constexpr uint32_t decoration_flags(DecorationStyle style) {
  return uint32_t{style} << kDecorationStyleShift;
}

struct Quad {
  std::array<int32_t, 2> position{};     // top-left, physical pixels, may be negative
  std::array<uint32_t, 2> size{};        // physical pixels
  std::array<uint32_t, 2> texcoord{};    // top-left atlas texel
  std::array<float, 4> color{};          // straight RGBA 0..1
  std::array<uint32_t, 2> flags_kind{};  // x = flag bits, y = shading type

  // Geometry and flags compare bit for bit, the colour as floats.
  bool operator==(const Quad&) const = default;
};
static_assert(sizeof(Quad) == 48);

struct Uniforms {
  std::array<float, 2> viewport_size{1.0f, 1.0f};
  std::array<float, 2> cell_size{1.0f, 1.0f};
  std::array<float, 2> atlas_size{1024.0f, 1024.0f};
  std::array<float, 2> gamma_params{0.5f, 1.0f};  // enhanced contrast, content scale
  std::array<float, 4> gamma_ratios{0.14805442f, -0.89459455f, 1.475908f, -0.32466826f};

  bool operator==(const Uniforms&) const = default;
};
static_assert(sizeof(Uniforms) == 48);

inline constexpr float kEnhancedContrast = 0.5f;

// The block before the first frame: viewport and cell (1, 1), the atlas size, contrast 0.5,
// content scale 1 and the gamma 1.8 ratios.
inline Uniforms initial_uniforms(float atlas_width = 1024.0f, float atlas_height = 1024.0f) {
  Uniforms u;
  u.atlas_size = {atlas_width, atlas_height};
  return u;
}

}  // namespace velbrin::cell
