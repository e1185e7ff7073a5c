#pragma once

// Font faces on FreeType: built-in faces from memory, installed families through fontconfig,
// bold and oblique simulated where a family has no real face; and the cell metrics.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fonts/font_settings.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace velbrin::raster {

// One FreeType library per rasterizer: FreeType objects are used under the raster's lock only.
class FreeTypeLibrary {
 public:
  static std::shared_ptr<FreeTypeLibrary> create();
  ~FreeTypeLibrary();
  FT_LibraryRec_* get() const { return library_; }

 private:
  FT_LibraryRec_* library_ = nullptr;
};

enum SimulationFlags : uint8_t { kSimulateNone = 0, kSimulateBold = 1, kSimulateOblique = 2 };

struct FontFace {
  std::shared_ptr<FT_FaceRec_> face;
  uint8_t simulations = kSimulateNone;
  FT_FaceRec_* get() const { return face.get(); }
};

struct PrimaryFaces {
  FontFace regular, bold, italic, bold_italic;
  const FontFace& of(fonts::FontStyle style) const;
};

struct CellMetrics {
  float cell_width = 0;
  float cell_height = 0;
  float ascent = 0;
  bool operator==(const CellMetrics&) const = default;
};

std::optional<FontFace> open_builtin_face(const std::shared_ptr<FreeTypeLibrary>& library,
                                          std::string_view family, fonts::FontStyle style);
std::optional<FontFace> load_face_by_family(const std::shared_ptr<FreeTypeLibrary>& library,
                                            std::string_view family);
FontFace load_styled_face(const std::shared_ptr<FreeTypeLibrary>& library, std::string_view family,
                          fonts::FontStyle style, const FontFace& regular);
std::optional<PrimaryFaces> load_primary_faces(const std::shared_ptr<FreeTypeLibrary>& library,
                                               std::string_view family);

// Cell width, height and ascent in fractional pixels at `em` pixels, from the regular face.
CellMetrics measure_cell_metrics(const PrimaryFaces& faces, float em);

// Installed families standing in for families that exist only on another system.
std::optional<std::string_view> substitute_family(std::string_view family);

}  // namespace velbrin::raster
