#pragma once

// CPU image in which every glyph bitmap a pane has drawn is packed on shelves, with a
// numbered log of written rectangles so the GPU side uploads only what changed. The image costs
// memory only where glyphs were written.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <variant>
#include <vector>

#include "atlas/zeroed_bytes.h"
#include "base/expected.h"

namespace velbrin::atlas {

struct AtlasRect {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  bool operator==(const AtlasRect&) const = default;
};

struct AtlasShelf {
  uint16_t y = 0;
  uint16_t height = 0;
  uint16_t next_x = 0;
};

struct GlyphKey {
  uint16_t code = 0;
  uint16_t font_and_style = 0;  // 0xFFFF for synthesized glyphs
  uint16_t size = 0;
  uint8_t cells = 1;
  uint8_t line = 0;  // the size of the row it is drawn for: 0 single, else a double-size variant
  bool operator==(const GlyphKey&) const = default;
};

inline constexpr uint16_t kSynthesizedFont = 0xFFFF;

struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const noexcept {
    uint64_t v = uint64_t{k.code} | (uint64_t{k.font_and_style} << 16) | (uint64_t{k.size} << 32) |
                 (uint64_t{k.cells} << 48) | (uint64_t{k.line} << 56);
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    return static_cast<size_t>(v);
  }
};

enum class AtlasError { Full, InvalidGeometry };
const char* atlas_error_name(AtlasError error);

struct AtlasEntry {
  AtlasRect rect;
  uint64_t placement = 0;
};

struct UpToDate {
  bool operator==(const UpToDate&) const = default;
};
struct Regions {
  std::vector<AtlasRect> rects;  // oldest first
  bool operator==(const Regions&) const = default;
};
struct Whole {
  bool operator==(const Whole&) const = default;
};
using AtlasUpdates = std::variant<UpToDate, Regions, Whole>;

struct RegionCopy {
  std::vector<uint8_t> bytes;
  uint32_t row_length = 0;  // bytes per row, a multiple of 256
};

inline constexpr size_t kChangeLogCapacity = 8192;
inline constexpr uint16_t kMaxAtlasSide = 4096;

class GlyphAtlas {
 public:
  static expected<GlyphAtlas, AtlasError> create(uint16_t width, uint16_t height);

  std::optional<AtlasEntry> lookup(const GlyphKey& key) const;
  expected<AtlasEntry, AtlasError> insert_glyph(const GlyphKey& key, uint16_t width, uint16_t height,
                                                uint64_t placement, std::span<const uint8_t> bytes);
  // Writes over what the rectangle held: glyphs placed there before show other pixels.
  void write_atlas_pixels(const AtlasRect& rect, std::span<const uint8_t> bytes);
  AtlasUpdates atlas_updates_since(std::optional<uint64_t> version) const;
  // True when the atlas has only gained glyphs since `version`: a picture drawn with it then
  // would look the same drawn now.
  bool only_added_since(uint64_t version) const;
  RegionCopy copy_atlas_region(const AtlasRect& rect) const;

  std::span<const uint8_t> pixels() const { return pixels_.bytes(); }
  uint32_t row_pitch() const { return row_pitch_; }
  uint16_t width() const { return width_; }
  uint16_t height() const { return height_; }
  // Rows from the top that hold written pixels; the rest of the image is still zero.
  uint16_t written_rows() const { return written_rows_; }
  uint64_t version() const { return version_; }
  uint64_t oldest_version() const { return oldest_version_; }
  size_t entry_count() const { return entries_.size(); }
  size_t change_log_size() const { return change_log_.size(); }

 private:
  GlyphAtlas() = default;
  // Records the write in the change log and copies the pixels in.
  void store_pixels(const AtlasRect& rect, std::span<const uint8_t> bytes);

  ZeroedBytes pixels_;  // pages take memory once a glyph is written into them
  std::vector<AtlasShelf> shelves_;
  std::deque<std::pair<uint64_t, AtlasRect>> change_log_;
  std::unordered_map<GlyphKey, AtlasEntry, GlyphKeyHash> entries_;
  uint64_t version_ = 0;
  uint64_t oldest_version_ = 0;
  uint64_t rewritten_version_ = 0;  // the last write over pixels already in use
  uint32_t row_pitch_ = 0;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
  uint16_t written_rows_ = 0;
};

// Replaces the atlas by an empty one of twice the width and height (at most 4096 each).
// False when it is already 4096 x 4096 or the larger atlas cannot be made.
bool grow_glyph_atlas(GlyphAtlas& atlas);

// Row pitch in bytes of an atlas of this width: width x 4 rounded up to a multiple of 256.
uint32_t atlas_row_pitch(uint16_t width);

}  // namespace velbrin::atlas
