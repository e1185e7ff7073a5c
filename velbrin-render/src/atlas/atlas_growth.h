#pragma once

// Building a frame's glyphs into an atlas that may be too small: grow it and build again.

#include "atlas/glyph_atlas.h"

namespace velbrin::atlas {

inline constexpr int kMaxAtlasGrowthsPerBuild = 2;

// Makes room for a build that did not fit: twice the size, or, at the largest size, an empty
// atlas of the same size (glyphs of earlier frames come back on their next use; otherwise a full
// atlas at the largest size would leave new characters undrawn for good). False when no new
// atlas could be made.
bool make_atlas_room(GlyphAtlas& atlas);

// Runs `build` (any callable returning a value with a boolean `atlas_full`) and, while the atlas
// was full, makes room and builds again, at most `kMaxAtlasGrowthsPerBuild` times. A build made
// before the atlas changed refers to places in the old atlas and is discarded; when no room can
// be made the last build is kept with the glyphs that fitted.
template <class Build>
auto build_with_atlas_room(GlyphAtlas& atlas, Build&& build) {
  auto built = build();
  for (int growth = 0; built.atlas_full && growth < kMaxAtlasGrowthsPerBuild; ++growth) {
    if (!make_atlas_room(atlas)) break;
    built = build();
  }
  return built;
}

}  // namespace velbrin::atlas
