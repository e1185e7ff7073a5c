#pragma once

// The terminal font raster shared by the pane drawing code and the renderer: resolver,
// rasterizer and glyph atlas behind one lock.

#include <memory>
#include <mutex>

#include "atlas/glyph_atlas.h"
#include "raster/rasterizer.h"

namespace velbrin::raster {

struct FontRaster {
  explicit FontRaster(atlas::GlyphAtlas initial) : atlas(std::move(initial)) {}
  std::mutex mutex;
  std::unique_ptr<GlyphResolver> resolver;  // none when no font could be loaded
  atlas::GlyphAtlas atlas;
};

}  // namespace velbrin::raster
