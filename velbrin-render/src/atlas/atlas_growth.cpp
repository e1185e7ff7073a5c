/*
 * Growing comes first because it can keep the existing glyphs; the replacement is assigned only
 * once its creation has succeeded.
 */
#include "atlas/atlas_growth.h"

namespace velbrin::atlas {

bool make_atlas_room(GlyphAtlas& atlas) {
  if (grow_glyph_atlas(atlas)) return true;
  auto renewed = GlyphAtlas::create(atlas.width(), atlas.height());
  if (!renewed) return false;
  atlas = std::move(*renewed);
  return true;
}

}  // namespace velbrin::atlas
