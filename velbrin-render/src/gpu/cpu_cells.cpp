#include "gpu/cpu_cells.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace velbrin::gpu {
namespace {

using cell::Quad;
using Vec4 = std::array<float, 4>;

// What one fragment writes: the colour and the blend's per-channel weights (the dual-source
// program's two outputs), or the grayscale program's straight colour.
struct Fragment {
  Vec4 color{};
  Vec4 weights{};
  bool drawn = false;
};

// Stored as the target stores a float: to the nearest of 256 steps, halves away from zero.
std::uint32_t unorm(float v) {
  const float scaled = std::clamp(v, 0.0f, 1.0f) * 255.0f;
  const auto whole = static_cast<std::uint32_t>(scaled);
  return whole + (scaled - static_cast<float>(whole) >= 0.5f ? 1 : 0);
}

// a * b / 255, rounded: how an 8-bit target's blend multiplies.
std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// A pixel word's channels in the order red, green, blue, alpha.
constexpr std::array<std::uint32_t, 4> kShift{16, 8, 0, 24};

// A fragment as the 8-bit blend takes it: each channel becomes source + destination x (255 - weight)
// / 255, in both variants (the grayscale one weighs the colour by its alpha first).
struct PixelBlend {
  std::array<std::uint32_t, 4> source{};
  std::array<std::uint32_t, 4> keep{};  // 255 - the weight
  bool opaque() const { return keep == std::array<std::uint32_t, 4>{}; }
};

PixelBlend pixel_blend(const Fragment& f, bool dual_source) {
  PixelBlend b;
  if (dual_source) {
    for (std::size_t i = 0; i < 4; ++i) {
      b.source[i] = unorm(f.color[i]);
      b.keep[i] = 255 - unorm(f.weights[i]);
    }
    return b;
  }
  const std::uint32_t a = unorm(f.color[3]);
  for (std::size_t i = 0; i < 4; ++i) {
    b.source[i] = i == 3 ? a : mul255(unorm(f.color[i]), a);
    b.keep[i] = 255 - a;
  }
  return b;
}

// Inlined, each channel's shift a constant: it runs for every pixel of a glyph's edge.
[[gnu::always_inline]] inline std::uint32_t blend(std::uint32_t dst, const PixelBlend& b) {
  const auto channel = [&](std::size_t i, std::uint32_t shift) {
    return std::min(255u, b.source[i] + mul255((dst >> shift) & 0xff, b.keep[i])) << shift;
  };
  return channel(0, kShift[0]) | channel(1, kShift[1]) | channel(2, kShift[2]) | channel(3, kShift[3]);
}

// What an opaque blend leaves whatever was beneath.
std::uint32_t word_of(const PixelBlend& b) {
  std::uint32_t out = 0;
  for (std::size_t i = 0; i < 4; ++i) out |= std::min(255u, b.source[i]) << kShift[i];
  return out;
}

Fragment solid(const Vec4& c, bool dual_source) {
  if (!dual_source) return {c, {}, true};
  return {{c[0] * c[3], c[1] * c[3], c[2] * c[3], c[3]}, {c[3], c[3], c[3], c[3]}, true};
}

Vec4 opaque(const Vec4& c) { return {c[0], c[1], c[2], 1.0f}; }

std::uint32_t decoration_style(const Quad& q) { return (q.flags_kind[0] >> cell::kDecorationStyleShift) & 7; }

// The curly line's sine is the driver's own.
bool covered(const Quad& q) {
  return q.flags_kind[1] != cell::SHADING_DECORATION || decoration_style(q) != cell::DECORATION_CURLY;
}

// The atlas texel at the quad's texel (x, y) as red, green, blue, alpha.
Vec4 texel(const atlas::GlyphAtlas& atlas, const Quad& q, std::uint32_t x, std::uint32_t y) {
  const std::size_t at =
      std::size_t{q.texcoord[1] + y} * atlas.row_pitch() + std::size_t{q.texcoord[0] + x} * 4;
  const std::span<const std::uint8_t> pixels = atlas.pixels();
  if (at + 4 > pixels.size()) return {};
  return {pixels[at + 2] / 255.0f, pixels[at + 1] / 255.0f, pixels[at] / 255.0f, pixels[at + 3] / 255.0f};
}

// The bar's quarter and the link's dash are decided on the pixel, as the programs decide them at
// content scale 1.
bool inside_cursor(const Quad& q, std::uint32_t column, float v) {
  const std::uint32_t shape = q.flags_kind[0] & cell::FLAG_CURSOR_MASK;
  return shape == cell::FLAG_CURSOR_BLOCK || (shape == cell::FLAG_CURSOR_UNDER && v > 0.8f) ||
         (shape == cell::FLAG_CURSOR_BAR && 4 * column + 2 < q.size[0]);
}

bool inside_link_dash(const Quad& q, std::uint32_t column, std::uint32_t line) {
  return 10 * line + 5 >= 9 * q.size[1] && column % 6 < 3;
}

bool inside_decoration(const Quad& q, std::uint32_t column, std::uint32_t line) {
  const float h = static_cast<float>(std::max(q.size[1], 1u));
  const float y = static_cast<float>(line) + 0.5f;
  const float x = static_cast<float>(column);
  switch (decoration_style(q)) {
    case cell::DECORATION_DOUBLE: {
      const float t = std::max(std::floor(h / 3.0f), 1.0f);
      return y < t || y >= h - t;
    }
    case cell::DECORATION_DOTTED:
      return std::fmod(x, 2.0f * h) < h;
    case cell::DECORATION_DASHED:
      return std::fmod(x, 5.0f * h) < 3.0f * h;
    default:
      return true;
  }
}

Fragment glyph(const Quad& q, const Vec4& coverage, const cell::Uniforms& u, bool dual_source) {
  const Vec4& c = q.color;
  if ((q.flags_kind[0] & cell::FLAG_COLOR_GLYPH) != 0) {
    const Vec4 p{coverage[0] * c[3], coverage[1] * c[3], coverage[2] * c[3], coverage[3] * c[3]};
    if (dual_source) return {p, {p[3], p[3], p[3], p[3]}, true};
    if (p[3] <= 0.0f) return {};
    return {{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]}, {}, true};
  }
  const float largest = std::max({coverage[0], coverage[1], coverage[2]});
  if (!dual_source) return {{c[0], c[1], c[2], c[3] * largest}, {}, true};
  if (largest == 0.0f) return {};
  if (std::min({coverage[0], coverage[1], coverage[2]}) == 1.0f) return solid(c, true);
  const float luminance = c[0] * 0.30f + c[1] * 0.59f + c[2] * 0.11f;
  const float k = u.gamma_params[0] * std::clamp(3.0f - 4.0f * luminance, 0.0f, 1.0f);
  const auto& g = u.gamma_ratios;
  Fragment f{{}, {}, true};
  for (std::size_t i = 0; i < 3; ++i) {
    const float a = coverage[i] * (k + 1.0f) / (coverage[i] * k + 1.0f);
    const float corrected = a + a * (1.0f - a) * ((g[0] * c[i] + g[1]) * a + (g[2] * c[i] + g[3]));
    f.weights[i] = corrected * c[3];
    f.color[i] = c[i] * f.weights[i];
  }
  f.weights[3] = f.color[3] = std::max({f.weights[0], f.weights[1], f.weights[2]});
  return f;
}

// Only the contrast and the gamma ratios go into a tint's blends.
bool same_gamma(const cell::Uniforms& a, const cell::Uniforms& b) {
  return a.gamma_params[0] == b.gamma_params[0] && a.gamma_ratios == b.gamma_ratios;
}

}  // namespace

// A tinted glyph's blend for each coverage byte of one colour, worked out the first time the byte
// is met: a frame of text meets a few colours thousands of times, and its glyphs' edges would
// otherwise each redo the gamma maths.
class TintBlend {
 public:
  TintBlend(const Vec4& color, const cell::Uniforms& uniforms, bool dual_source) {
    renew(color, uniforms, dual_source);
  }

  // The blends of another colour, in the room of this one's: the words kept for this colour
  // are left behind by a new age, and cleared only once the ages come round again.
  void renew(const Vec4& color, const cell::Uniforms& uniforms, bool dual_source) {
    color_ = color;
    uniforms_ = uniforms;
    dual_source_ = dual_source;
    for (auto& channel : weight_) channel.fill(kUnknown);
    age_ = (age_ + 1) & kAges;
    if (age_ == 0) std::fill(pairs_.begin(), pairs_.end(), Pair{});
  }

  const Vec4& color() const { return color_; }

  // The word a texel's blend leaves over `under` (`t` holds `texel`'s bytes, blue first). A
  // glyph's edges meet a few backgrounds with the same few coverages paint after paint: each
  // pair's word is kept, in a table where a newer pair takes the place of an older one of the
  // same hash.
  [[gnu::always_inline]] std::uint32_t over(std::uint32_t under, std::uint32_t texel, const std::uint8_t* t) {
    const std::uint64_t key =
        kKnownPair | std::uint64_t{age_} << 56 | std::uint64_t{under} << 24 | (texel & 0xFFFFFF);
    Pair& pair = pairs_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kPairBits)];
    if (pair.key != key) pair = {key, blended(under, t)};
    return pair.word;
  }

 private:
  // The texel's blend (blue, green, red bytes, as the atlas keeps them) over `under`, each channel
  // as `blend` makes it: a pair not kept costs this, so it reads each channel's tables once.
  [[gnu::noinline]] std::uint32_t blended(std::uint32_t under, const std::uint8_t* t) {
    const auto channel = [&](std::uint32_t source, std::uint32_t weight, std::uint32_t shift) {
      return std::min(255u, source + mul255((under >> shift) & 0xff, 255 - weight)) << shift;
    };
    if (!dual_source_) {
      const std::uint8_t coverage = std::max({t[0], t[1], t[2]});
      const std::uint32_t a = weight(0, coverage);
      return channel(source_[0][coverage], a, kShift[0]) | channel(source_[1][coverage], a, kShift[1]) |
             channel(source_[2][coverage], a, kShift[2]) | channel(a, a, kShift[3]);
    }
    const std::uint32_t red = weight(0, t[2]), green = weight(1, t[1]), blue = weight(2, t[0]);
    // The alpha is the largest of the weights, which rounding to a byte keeps largest.
    const std::uint32_t largest = std::max({red, green, blue});
    return channel(source_[0][t[2]], red, kShift[0]) | channel(source_[1][t[1]], green, kShift[1]) |
           channel(source_[2][t[0]], blue, kShift[2]) | channel(largest, largest, kShift[3]);
  }

  static constexpr std::int16_t kUnknown = -1;
  static constexpr std::uint64_t kKnownPair = std::uint64_t{1} << 63;  // no pair is all zeros
  static constexpr std::uint32_t kAges = 0x7F;                         // the bits below it
  static constexpr unsigned kPairBits = 12;
  struct Pair {
    std::uint64_t key = 0;
    std::uint32_t word = 0;
  };

  // Channel i's weight for a coverage byte (the grayscale program's alpha in channel 0), its
  // colour times the weight kept beside it (every channel's beside the grayscale alpha).
  [[gnu::always_inline]] std::uint32_t weight(std::size_t i, std::uint8_t coverage) {
    const std::int16_t known = weight_[i][coverage];
    return known != kUnknown ? static_cast<std::uint32_t>(known) : first_weight(i, coverage);
  }

  // Met for the first time since the colour took this room: worked out and kept.
  [[gnu::noinline]] std::uint32_t first_weight(std::size_t i, std::uint8_t coverage) {
    std::int16_t& known = weight_[i][coverage];
    Vec4 cover{};
    cover.fill(coverage / 255.0f);
    const Fragment f = glyph(Quad{.color = color_}, cover, uniforms_, dual_source_);
    if (dual_source_) {
      known = static_cast<std::int16_t>(unorm(f.weights[i]));
      source_[i][coverage] = static_cast<std::uint8_t>(unorm(f.color[i]));
    } else {
      known = static_cast<std::int16_t>(unorm(f.color[3]));
      for (std::size_t c = 0; c < 3; ++c)
        source_[c][coverage] =
            static_cast<std::uint8_t>(mul255(unorm(color_[c]), static_cast<std::uint32_t>(known)));
    }
    return static_cast<std::uint32_t>(known);
  }

  Vec4 color_{};
  cell::Uniforms uniforms_{};
  bool dual_source_ = false;
  std::uint32_t age_ = 0;
  std::array<std::array<std::int16_t, 256>, 3> weight_{};
  std::array<std::array<std::uint8_t, 256>, 3> source_{};
  std::vector<Pair> pairs_ = std::vector<Pair>(std::size_t{1} << kPairBits);
};

TintBlends::TintBlends() = default;
TintBlends::~TintBlends() = default;

TintBlend& TintBlends::of(const Vec4& color, const cell::Uniforms& uniforms, bool dual_source) {
  if (dual_source != dual_source_ || !same_gamma(uniforms, uniforms_)) {
    tints_.clear();
    next_ = 0;
    uniforms_ = uniforms;
    dual_source_ = dual_source;
  }
  for (TintBlend& tint : tints_)
    if (tint.color() == color) return tint;
  if (tints_.size() < kKept) return tints_.emplace_back(color, uniforms_, dual_source_);
  TintBlend& oldest = tints_[std::exchange(next_, (next_ + 1) % kKept)];
  oldest.renew(color, uniforms_, dual_source_);
  return oldest;
}

namespace {

// The fragment the programs give the quad's pixel (column, line), counted from its top-left.
Fragment fragment(const Quad& q, std::uint32_t column, std::uint32_t line, const atlas::GlyphAtlas& atlas,
                  const cell::Uniforms& u, bool dual_source) {
  const float vv = (static_cast<float>(line) + 0.5f) / static_cast<float>(q.size[1]);
  switch (q.flags_kind[1]) {
    case cell::SHADING_CURSOR:
      return inside_cursor(q, column, vv) ? solid(q.color, dual_source) : Fragment{};
    case cell::SHADING_UNDERLINE:
      return vv >= 0.88f ? solid(opaque(q.color), dual_source) : Fragment{};
    case cell::SHADING_LINK_UNDERLINE:
      return inside_link_dash(q, column, line) ? solid(opaque(q.color), dual_source) : Fragment{};
    case cell::SHADING_DECORATION:
      return inside_decoration(q, column, line) ? solid(q.color, dual_source) : Fragment{};
    case cell::SHADING_GLYPH:
      if ((q.flags_kind[0] & cell::FLAG_NO_GLYPH) != 0) return {};
      return glyph(q, texel(atlas, q, column, line), u, dual_source);
    default:
      return {};
  }
}

struct Span {
  std::int64_t left, right, top, bottom;
  bool empty() const { return left >= right || top >= bottom; }
};

Span reach(const Quad& q, const CpuRows& rows) {
  return {std::max<std::int64_t>(q.position[0], rows.left),
          std::min<std::int64_t>(std::int64_t{q.position[0]} + q.size[0], std::min(rows.right, rows.width)),
          std::max<std::int64_t>(q.position[1], rows.first),
          std::min<std::int64_t>(std::int64_t{q.position[1]} + q.size[1], rows.end)};
}

std::uint32_t word(const std::array<float, 4>& c) {
  return unorm(c[0]) << kShift[0] | unorm(c[1]) << kShift[1] | unorm(c[2]) << kShift[2] |
         unorm(c[3]) << kShift[3];
}

// Fixed counts the compiler turns into vector stores: a cell or two of a row is a block of 16 and
// what is left of it, seldom more.
constexpr std::size_t kFillBlock = 16;

template <std::size_t N>
[[gnu::always_inline]] inline void fill_block(std::uint32_t*& from, std::uint32_t word) {
  for (std::size_t i = 0; i < N; ++i) from[i] = word;
  from += N;
}

void fill_words(std::uint32_t* from, std::uint32_t* to, std::uint32_t word) {
  while (to - from >= std::ptrdiff_t{kFillBlock}) fill_block<kFillBlock>(from, word);
  if (to - from >= 8) fill_block<8>(from, word);
  if (to - from >= 4) fill_block<4>(from, word);
  for (; from < to; ++from) *from = word;
}

// What a quad is painted with: the programs' uniforms and atlas, the blend variant, the alpha every
// painted word carries (whole for a picture shown opaque, else none) and the colours' blends met.
struct QuadPaint {
  const cell::Uniforms& uniforms;
  const atlas::GlyphAtlas& atlas;
  bool dual_source;
  std::uint32_t alpha;
  TintBlends& tints;
};

void paint_quad(const Quad& q, const Span& span, const CpuRows& rows, const QuadPaint& paint) {
  const std::span<const std::uint8_t> texels = paint.atlas.pixels();
  const bool dual_source = paint.dual_source;
  const std::uint32_t alpha = paint.alpha;
  const std::uint32_t kind = q.flags_kind[1];
  const bool glyph = kind == cell::SHADING_GLYPH;
  const bool tinted = glyph && (q.flags_kind[0] & (cell::FLAG_COLOR_GLYPH | cell::FLAG_NO_GLYPH)) == 0;
  const bool line = kind == cell::SHADING_UNDERLINE || kind == cell::SHADING_LINK_UNDERLINE;
  // What every drawn pixel of a plain quad gets, and every fully covered one of a glyph.
  const PixelBlend whole = pixel_blend(solid(line ? opaque(q.color) : q.color, dual_source), dual_source);
  const bool opaque_whole = whole.opaque();
  const std::uint32_t whole_word = word_of(whole) | alpha;
  TintBlend* tint = tinted ? &paint.tints.of(q.color, paint.uniforms, dual_source) : nullptr;
  const auto put_whole = [&](std::uint32_t& pixel) {
    pixel = opaque_whole ? whole_word : blend(pixel, whole) | alpha;
  };
  // A background and a block cursor give every pixel of their box the same fragment.
  const bool same_everywhere =
      kind == cell::SHADING_BACKGROUND ||
      (kind == cell::SHADING_CURSOR && (q.flags_kind[0] & cell::FLAG_CURSOR_MASK) == cell::FLAG_CURSOR_BLOCK);
  if (same_everywhere) {
    for (std::int64_t y = span.top; y < span.bottom; ++y) {
      std::uint32_t* row = rows.row(static_cast<std::uint32_t>(y));
      if (opaque_whole) {
        fill_words(row + span.left, row + span.right, whole_word);
        continue;
      }
      for (std::int64_t x = span.left; x < span.right; ++x) put_whole(row[x]);
    }
    return;
  }
  if (tinted) {
    // Most of a glyph's box carries no ink, and the cores of its strokes are fully covered: each
    // texel is read as one word, along a row of the box that stops where the atlas ends.
    for (std::int64_t y = span.top; y < span.bottom; ++y) {
      std::uint32_t* out = rows.row(static_cast<std::uint32_t>(y)) + span.left;
      const std::size_t first =
          std::size_t{q.texcoord[1] + static_cast<std::uint32_t>(y - q.position[1])} *
              paint.atlas.row_pitch() +
          std::size_t{q.texcoord[0] + static_cast<std::uint32_t>(span.left - q.position[0])} * 4;
      const std::size_t room = first < texels.size() ? (texels.size() - first) / 4 : 0;
      const std::uint8_t* t = texels.data() + std::min(first, texels.size());
      const std::int64_t right =
          std::min<std::int64_t>(span.right, span.left + static_cast<std::int64_t>(room));
      for (std::int64_t x = span.left; x < right; ++x, ++out, t += 4) {
        std::uint32_t texel = 0;
        std::memcpy(&texel, t, sizeof(texel));
        const std::uint32_t coverage = texel & 0xFFFFFF;
        if (coverage == 0) continue;
        if (coverage == 0xFFFFFF) {
          put_whole(*out);
          continue;
        }
        *out = tint->over(*out, texel, t) | alpha;
      }
    }
    return;
  }
  for (std::int64_t y = span.top; y < span.bottom; ++y) {
    std::uint32_t* row = rows.row(static_cast<std::uint32_t>(y));
    const auto quad_line = static_cast<std::uint32_t>(y - q.position[1]);
    for (std::int64_t x = span.left; x < span.right; ++x) {
      const auto column = static_cast<std::uint32_t>(x - q.position[0]);
      const Fragment f = fragment(q, column, quad_line, paint.atlas, paint.uniforms, dual_source);
      if (!f.drawn) continue;
      if (glyph) {
        row[x] = blend(row[x], pixel_blend(f, dual_source)) | alpha;
      } else {
        put_whole(row[x]);
      }
    }
  }
}

}  // namespace

bool paint_cells(std::span<const Quad> quads, const cell::Uniforms& uniforms,
                 const std::array<float, 4>& background, const atlas::GlyphAtlas& atlas, bool dual_source,
                 const CpuRows& rows, TintBlends& tints) {
  const std::uint32_t right = std::min(rows.right, rows.width);
  if (rows.first >= rows.end || rows.left >= right) return true;
  for (const Quad& q : quads)
    if (!covered(q) && !reach(q, rows).empty()) return false;
  const std::uint32_t alpha = rows.opaque ? 0xff000000u : 0;
  const std::uint32_t clear = word(background) | alpha;
  const QuadPaint paint{uniforms, atlas, dual_source, alpha, tints};
  for (std::uint32_t y = rows.first; y < rows.end; ++y)
    fill_words(rows.row(y) + rows.left, rows.row(y) + right, clear);
  for (const Quad& q : quads)
    if (const Span span = reach(q, rows); !span.empty()) paint_quad(q, span, rows, paint);
  return true;
}

}  // namespace velbrin::gpu
