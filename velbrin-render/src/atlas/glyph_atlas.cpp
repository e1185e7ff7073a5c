/*
 * Packs glyph bitmaps onto horizontal shelves of one CPU image and lets a consumer catch up by
 * version number. An insert finds room, then the pixels are copied in and the rectangle is logged
 * under a fresh version. A consumer later hands back the version it last saw and learns whether to
 * take nothing, a list of rectangles or the whole image. Entries are not evicted: once no shelf
 * fits, inserting fails, and growing swaps in an empty atlas, so glyphs have to be inserted again.
 */
#include "atlas/glyph_atlas.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace velbrin::atlas {
namespace {

// Versions are unique across every atlas of the process and grow with time.
std::atomic<uint64_t> atlas_version_counter{1};

// Relaxed order is enough: callers need a number nobody else gets, and no other data is published
// through the counter.
uint64_t next_version() { return atlas_version_counter.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

const char* atlas_error_name(AtlasError error) {
  return error == AtlasError::Full ? "Full" : "InvalidGeometry";
}

uint32_t atlas_row_pitch(uint16_t width) {
  // 64 texels of 4 bytes fill 256 bytes exactly. Width 128 gives 512; width 100 gives (1 + 1) *
  // 256 = 512 as well.
  if (width % 64 == 0) return uint32_t{width} * 4;
  return (uint32_t{width} / 64 + 1) * 256;
}

expected<GlyphAtlas, AtlasError> GlyphAtlas::create(uint16_t width, uint16_t height) {
  if (width == 0 || height == 0) return fail(AtlasError::InvalidGeometry);
  const uint64_t pitch = atlas_row_pitch(width);
  // The product is taken in 64 bits, since a large width and height together exceed 32 bits.
  if (pitch * height > UINT32_MAX) return fail(AtlasError::InvalidGeometry);
  GlyphAtlas atlas;
  atlas.width_ = width;
  atlas.height_ = height;
  atlas.row_pitch_ = static_cast<uint32_t>(pitch);
  atlas.pixels_ = ZeroedBytes(pitch * height);
  // Starting both at a fresh number means a version remembered from an earlier atlas falls below
  // the range and yields Whole.
  atlas.version_ = atlas.oldest_version_ = next_version();
  return atlas;
}

std::optional<AtlasEntry> GlyphAtlas::lookup(const GlyphKey& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void GlyphAtlas::write_atlas_pixels(const AtlasRect& rect, std::span<const uint8_t> bytes) {
  store_pixels(rect, bytes);
  // Must follow store_pixels, which has just moved version_ to this write's number.
  rewritten_version_ = version_;
}

void GlyphAtlas::store_pixels(const AtlasRect& rect, std::span<const uint8_t> bytes) {
  const uint64_t v = next_version();
  version_ = v;
  if (change_log_.size() < kChangeLogCapacity) {
    change_log_.emplace_back(v, rect);
  } else {
    // Consumers behind this write must take the whole atlas.
    change_log_.clear();
    // This write is not logged itself: the log now serves consumers already at v, who need only
    // what comes later.
    oldest_version_ = v;
  }
  const size_t row_bytes = size_t{rect.width} * 4;
  // Guards the division below. The version has moved by now, even though no pixel is copied.
  if (row_bytes == 0) return;
  // Short input copies just the complete rows it holds.
  const size_t rows = std::min<size_t>(rect.height, bytes.size() / row_bytes);
  for (size_t r = 0; r < rows; ++r) {
    const size_t dst = size_t{rect.x} * 4 + (size_t{rect.y} + r) * row_pitch_;
    if (dst + row_bytes > pixels_.size()) break;
    std::memcpy(pixels_.data() + dst, bytes.data() + r * row_bytes, row_bytes);
    written_rows_ = std::max<uint16_t>(written_rows_, static_cast<uint16_t>(rect.y + r + 1));
  }
}

expected<AtlasEntry, AtlasError> GlyphAtlas::insert_glyph(const GlyphKey& key, uint16_t width,
                                                          uint16_t height, uint64_t placement,
                                                          std::span<const uint8_t> bytes) {
  if (auto it = entries_.find(key); it != entries_.end()) {
    if (it->second.rect.width == width && it->second.rect.height == height) {
      // Same key and size reuse the rectangle, which counts as a rewrite. Another size falls
      // through to a new place and the entry is replaced.
      write_atlas_pixels(it->second.rect, bytes);
      it->second.placement = placement;
      return it->second;
    }
  }
  if (width > width_ || height > height_) return fail(AtlasError::Full);

  std::optional<AtlasRect> rect;
  for (auto& shelf : shelves_) {
    // First fit. The sum is widened to 32 bits so that it cannot wrap past the atlas width.
    if (shelf.height >= height && uint32_t{shelf.next_x} + width <= width_) {
      rect = AtlasRect{shelf.next_x, shelf.y, width, height};
      shelf.next_x = static_cast<uint16_t>(shelf.next_x + width);
      break;
    }
  }
  if (!rect) {
    // A new shelf starts below the last one and keeps the height of its first glyph: after one at
    // y 16 of height 20, the next starts at 36.
    const uint32_t y = shelves_.empty() ? 0 : uint32_t{shelves_.back().y} + shelves_.back().height;
    if (y + height > height_) return fail(AtlasError::Full);
    shelves_.push_back(AtlasShelf{static_cast<uint16_t>(y), height, width});
    rect = AtlasRect{0, static_cast<uint16_t>(y), width, height};
  }
  // Not write_atlas_pixels: the space was unused, so pictures drawn earlier stay valid for
  // only_added_since.
  store_pixels(*rect, bytes);
  AtlasEntry entry{*rect, placement};
  entries_[key] = entry;
  return entry;
}

AtlasUpdates GlyphAtlas::atlas_updates_since(std::optional<uint64_t> version) const {
  if (!version) return Whole{};
  if (*version == version_) return UpToDate{};
  if (oldest_version_ <= *version && *version <= version_) {
    Regions regions;
    for (const auto& [v, rect] : change_log_) {
      if (v > *version) regions.rects.push_back(rect);
    }
    return regions;
  }
  return Whole{};
}

bool GlyphAtlas::only_added_since(uint64_t version) const {
  // Outside the change log, nothing is known of what changed.
  return oldest_version_ <= version && version <= version_ && rewritten_version_ <= version;
}

RegionCopy GlyphAtlas::copy_atlas_region(const AtlasRect& rect) const {
  RegionCopy copy;
  const uint32_t row_bytes = uint32_t{rect.width} * 4;
  // Rounded up to 256: 100 texels are 400 bytes and become 512, the tail staying zero.
  copy.row_length = (row_bytes + 255) / 256 * 256;
  copy.bytes.assign(size_t{copy.row_length} * rect.height, 0);
  for (uint32_t r = 0; r < rect.height; ++r) {
    const size_t src = size_t{rect.x} * 4 + (size_t{rect.y} + r) * row_pitch_;
    if (src + row_bytes > pixels_.size()) break;
    std::memcpy(copy.bytes.data() + size_t{r} * copy.row_length, pixels_.data() + src, row_bytes);
  }
  return copy;
}

bool grow_glyph_atlas(GlyphAtlas& atlas) {
  if (atlas.width() >= kMaxAtlasSide && atlas.height() >= kMaxAtlasSide) return false;
  // A side already at the limit stays while the other doubles: 4096 x 1024 becomes 4096 x 2048.
  const auto width = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{atlas.width()} * 2, kMaxAtlasSide));
  const auto height = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{atlas.height()} * 2, kMaxAtlasSide));
  auto grown = GlyphAtlas::create(width, height);
  if (!grown) return false;
  // Assigned only after creation succeeded, so a failure leaves the old atlas and its glyphs in
  // place.
  atlas = std::move(*grown);
  return true;
}

}  // namespace velbrin::atlas
