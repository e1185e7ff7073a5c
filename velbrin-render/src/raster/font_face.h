#pragma once

// Font faces on FreeType: built-in faces from memory, installed families through fontconfig,
// bold and oblique simulated where a family has no real face; and the cell metrics.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // The built-in symbols face's glyphs are placed into the cell (raster/cell_fit.h); these of its
  // glyphs fill it.
  bool fit_to_cell = false;
  std::vector<uint32_t> cell_filling;
  // Its box-drawing glyphs, drawn across their cells and cut to them (raster/cell_fit.h).
  std::vector<uint32_t> box_drawing;
  FT_FaceRec_* get() const { return face.get(); }
};

// The primary family: its regular face, and its bold, italic and bold italic faces opened when a
// glyph is first drawn in that style (each face costs hundreds of kilobytes of FreeType state).
class PrimaryFaces {
 public:
  PrimaryFaces() = default;
  PrimaryFaces(std::string family, FontFace regular)
      : family_(std::move(family)), regular_(std::move(regular)) {}

  const FontFace& regular() const { return regular_; }
  const FontFace& of(fonts::FontStyle style, const std::shared_ptr<FreeTypeLibrary>& library) const;

 private:
  std::string family_;
  FontFace regular_;
  mutable std::array<std::optional<FontFace>, 3> styled_;  // bold, italic, bold italic
};

struct CellMetrics {
  float cell_width = 0;
  float cell_height = 0;
  float ascent = 0;
  bool operator==(const CellMetrics&) const = default;
};

std::optional<FontFace> open_builtin_face(const std::shared_ptr<FreeTypeLibrary>& library,
                                          std::string_view family, fonts::FontStyle style);
// Where a family's regular face is, found without opening it: opening maps the file and reads its
// tables, a megabyte or more for a large collection that may never be drawn from.
struct FaceSource {
  std::string family;  // as asked
  bool builtin = false;
  std::string file;  // an installed font or a stand-in; empty for a built-in family
  int index = 0;
  // False when the font is known to have no colour glyphs (from fontconfig, or the built-in
  // file's tables): it need not be opened to ask.
  bool may_be_color = true;
};
std::optional<FaceSource> find_face_by_family(std::string_view family);
std::optional<FontFace> open_face_source(const std::shared_ptr<FreeTypeLibrary>& library,
                                         const FaceSource& source);
std::optional<FontFace> load_face_by_family(const std::shared_ptr<FreeTypeLibrary>& library,
                                            std::string_view family);
FontFace load_styled_face(const std::shared_ptr<FreeTypeLibrary>& library, std::string_view family,
                          fonts::FontStyle style, const FontFace& regular);
std::optional<PrimaryFaces> load_primary_faces(const std::shared_ptr<FreeTypeLibrary>& library,
                                               std::string_view family);

// Cell width, height and ascent in fractional pixels at `em` pixels, from the regular face.
CellMetrics measure_cell_metrics(const PrimaryFaces& faces, float em);

// What fontconfig is asked for in place of a family that exists only on another system: a
// generic family, a language and one character the stand-in must have, and whether it must be
// a colour font.
struct StandInQuery {
  std::string_view generic;
  std::string_view lang;
  char32_t sample = 0;
  bool color = false;
  bool operator==(const StandInQuery&) const = default;
};
std::optional<StandInQuery> stand_in_query(std::string_view family);
// Every family name that has a stand-in query.
std::vector<std::string_view> stand_in_names();

// The installed font that stands in for the family here; none when the family has no stand-in or
// nothing installed answers the query.
struct StandIn {
  std::string family;
  std::string file;
  int index = 0;
  bool may_be_color = true;
};
std::optional<StandIn> stand_in_family(std::string_view family);

}  // namespace velbrin::raster
