#include "raster/font_face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_LCD_FILTER_H

#include <array>
#include <mutex>

#include "base/log.h"
#include "raster/cell_fit.h"
#include "raster/color_glyph.h"

namespace velbrin::raster {
namespace {

constexpr std::string_view kTag = "velbrin-render";

std::shared_ptr<FT_FaceRec_> own_face(const std::shared_ptr<FreeTypeLibrary>& library, FT_Face face) {
  // The deleter keeps the library alive for as long as the face.
  return std::shared_ptr<FT_FaceRec_>(face, [library](FT_Face f) { FT_Done_Face(f); });
}

// Takes ownership of `face`. Both ways of opening, from a file and from memory, end here, so a new
// face has its box-drawing list from the start.
FontFace opened_face(const std::shared_ptr<FreeTypeLibrary>& library, FT_Face face) {
  FontFace opened{own_face(library, face), kSimulateNone};
  opened.box_drawing = box_drawing_glyphs(face);
  return opened;
}

struct Query {
  int weight;
  int slant;
};

Query query_for(fonts::FontStyle style) {
  switch (style) {
    case fonts::FontStyle::Bold:
      return {FC_WEIGHT_BOLD, FC_SLANT_ROMAN};
    case fonts::FontStyle::Italic:
      return {FC_WEIGHT_REGULAR, FC_SLANT_ITALIC};
    case fonts::FontStyle::BoldItalic:
      return {FC_WEIGHT_BOLD, FC_SLANT_ITALIC};
    case fonts::FontStyle::Regular:
      break;
  }
  return {FC_WEIGHT_REGULAR, FC_SLANT_ROMAN};
}

// What fontconfig found. `weight` and `slant` are the font's own values, not the requested ones,
// so that load_styled_face can tell a real bold or italic from a near miss.
struct Match {
  std::string file;
  int index = 0;
  int weight = 0;
  int slant = 0;
  bool may_be_color = true;
};

// fontconfig reads a font's colour flag from the font itself: a font it calls monochrome has no
// colour glyphs. Without the flag, nothing is known.
bool may_be_color(FcPattern* pattern) {
  FcBool color = FcTrue;
  // Only a flag that is present and false gives false; a missing flag counts as possible colour.
  return FcPatternGetBool(pattern, FC_COLOR, 0, &color) != FcResultMatch || color != FcFalse;
}

bool has_family(FcPattern* pattern, std::string_view family) {
  FcChar8* value = nullptr;
  // A font may list several family names, for example in different languages, so each is compared
  // until one matches.
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    if (fonts::equals_ascii_ignore_case(reinterpret_cast<const char*>(value), family)) return true;
  }
  return false;
}

void start_fontconfig() {
  // Threads that arrive during the first call wait until FcInit has finished.
  static std::once_flag init;
  std::call_once(init, [] { FcInit(); });
}

// fontconfig's best font for the pattern, which it takes; null when there is none.
FcPattern* best_match(FcPattern* pattern) {
  // fontconfig expects both substitutions before matching, the configuration's rules first and the
  // defaults for unset properties after them.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  return found;
}

// The installed font of exactly this family closest to the style; none when the family is
// not installed (fontconfig's nearest other family does not count).
std::optional<Match> match_installed(std::string_view family, fonts::FontStyle style) {
  start_fontconfig();
  const std::string name(family);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  const Query q = query_for(style);
  // These values only rank the candidates. FcFontMatch may return a font with another family,
  // weight or slant, so the family is checked below and the style by load_styled_face.
  FcPatternAddInteger(pattern, FC_WEIGHT, q.weight);
  FcPatternAddInteger(pattern, FC_SLANT, q.slant);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcPattern* found = best_match(pattern);
  if (!found) return std::nullopt;
  std::optional<Match> match;
  FcChar8* file = nullptr;
  if (has_family(found, family) && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
    // The string is copied because `file` points into `found`, which is destroyed below. A
    // property missing from the pattern leaves its zero in place.
    match = Match{reinterpret_cast<const char*>(file), 0, 0, 0};
    FcPatternGetInteger(found, FC_INDEX, 0, &match->index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &match->weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &match->slant);
    match->may_be_color = may_be_color(found);
  }
  FcPatternDestroy(found);
  return match;
}

std::optional<FontFace> open_file(const std::shared_ptr<FreeTypeLibrary>& library, const Match& match) {
  FT_Face face = nullptr;
  if (FT_New_Face(library->get(), match.file.c_str(), match.index, &face) != 0) return std::nullopt;
  return opened_face(library, face);
}

// The flags combine as bits, so BoldItalic asks for both simulations at once.
uint8_t simulation_for(fonts::FontStyle style) {
  switch (style) {
    case fonts::FontStyle::Bold:
      return kSimulateBold;
    case fonts::FontStyle::Italic:
      return kSimulateOblique;
    case fonts::FontStyle::BoldItalic:
      return kSimulateBold | kSimulateOblique;
    case fonts::FontStyle::Regular:
      break;
  }
  return kSimulateNone;
}

}  // namespace

std::shared_ptr<FreeTypeLibrary> FreeTypeLibrary::create() {
  auto library = std::shared_ptr<FreeTypeLibrary>(new FreeTypeLibrary());
  if (FT_Init_FreeType(&library->library_) != 0) return nullptr;
  // The filter is a setting of the whole library, made here before any face is opened from it.
  FT_Library_SetLcdFilter(library->library_, FT_LCD_FILTER_DEFAULT);
  return library;
}

// Each face's deleter holds a reference to this object, so this runs only after the last face is
// done.
FreeTypeLibrary::~FreeTypeLibrary() {
  if (library_) FT_Done_FreeType(library_);
}

const FontFace& PrimaryFaces::of(fonts::FontStyle style,
                                 const std::shared_ptr<FreeTypeLibrary>& library) const {
  if (style == fonts::FontStyle::Regular) return regular_;
  // Regular is handled above and has no slot, hence the minus one. The slot is filled by the first
  // request, even though the method is const, and later requests return the same face.
  std::optional<FontFace>& styled = styled_[static_cast<std::size_t>(style) - 1];
  if (!styled) styled = load_styled_face(library, family_, style, regular_);
  return *styled;
}

namespace {

// Each entry pairs a family name with the generic family to ask for, a language, a character the
// font must contain, and whether it must be a colour font.
constexpr std::array<std::pair<std::string_view, StandInQuery>, 3> kStandIns{{
    {"Microsoft YaHei", {"sans-serif", "zh-cn", U'\u6C49', false}},
    {"Segoe UI Symbol", {"sans-serif", "", U'\u2600', false}},
    {"Segoe UI Emoji", {"emoji", "", U'\U0001F600', true}},
}};

}  // namespace

std::vector<std::string_view> stand_in_names() {
  std::vector<std::string_view> names;
  for (const auto& entry : kStandIns) names.push_back(entry.first);
  return names;
}

std::optional<StandInQuery> stand_in_query(std::string_view family) {
  for (const auto& [windows_name, query] : kStandIns) {
    if (fonts::equals_ascii_ignore_case(family, windows_name)) return query;
  }
  return std::nullopt;
}

std::optional<StandIn> stand_in_family(std::string_view family) {
  const auto query = stand_in_query(family);
  if (!query) return std::nullopt;
  start_fontconfig();
  const std::string generic(query->generic);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic.c_str()));
  if (!query->lang.empty()) {
    const std::string lang(query->lang);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
  }
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, query->sample);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  // The pattern keeps its own reference to the set, so ours can be released at once.
  FcCharSetDestroy(wanted);
  if (query->color) FcPatternAddBool(pattern, FC_COLOR, FcTrue);
  FcPattern* found = best_match(pattern);
  if (!found) return std::nullopt;
  // fontconfig always answers with something: only a font that has the character stands in.
  std::optional<StandIn> stand_in;
  FcCharSet* charset = nullptr;
  FcChar8* name = nullptr;
  FcChar8* file = nullptr;
  FcBool color = FcFalse;
  FcPatternGetBool(found, FC_COLOR, 0, &color);
  if (FcPatternGetCharSet(found, FC_CHARSET, 0, &charset) == FcResultMatch &&
      FcCharSetHasChar(charset, query->sample) && (!query->color || color) &&
      FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch &&
      FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
    stand_in = StandIn{reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(file), 0,
                       may_be_color(found)};
    FcPatternGetInteger(found, FC_INDEX, 0, &stand_in->index);
  }
  FcPatternDestroy(found);
  return stand_in;
}

std::optional<FontFace> open_builtin_face(const std::shared_ptr<FreeTypeLibrary>& library,
                                          std::string_view family, fonts::FontStyle style) {
  auto builtin = fonts::builtin_font_families(family, style);
  if (!builtin) return std::nullopt;
  FT_Face face = nullptr;
  // FreeType reads from these bytes for as long as the face lives and does not copy them, so they
  // must outlive it.
  if (FT_New_Memory_Face(library->get(), builtin->bytes.data(), static_cast<FT_Long>(builtin->bytes.size()),
                         0, &face) != 0) {
    return std::nullopt;
  }
  FontFace opened = opened_face(library, face);
  // Only the symbols family is fitted to the cell; its separators are listed apart because they
  // are stretched instead.
  if (builtin->family == fonts::kSymbolsFamily) {
    opened.fit_to_cell = true;
    opened.cell_filling = cell_filling_glyphs(face);
  }
  return opened;
}

std::optional<FaceSource> find_face_by_family(std::string_view family) {
  if (auto builtin = fonts::builtin_font_families(family, fonts::FontStyle::Regular))
    return FaceSource{std::string(family), true, {}, 0, may_hold_color_glyphs(builtin->bytes)};
  if (auto match = match_installed(family, fonts::FontStyle::Regular))
    return FaceSource{std::string(family), false, std::move(match->file), match->index, match->may_be_color};
  if (auto stand_in = stand_in_family(family)) {
    log::info(kTag, "{} is not installed, using {}", family, stand_in->family);
    return FaceSource{std::string(family), false, std::move(stand_in->file), stand_in->index,
                      stand_in->may_be_color};
  }
  return std::nullopt;
}

std::optional<FontFace> open_face_source(const std::shared_ptr<FreeTypeLibrary>& library,
                                         const FaceSource& source) {
  // open_file uses only the file and the index, so weight and slant can stay zero.
  if (!source.builtin) return open_file(library, Match{source.file, source.index, 0, 0});
  auto face = open_builtin_face(library, source.family, fonts::FontStyle::Regular);
  if (face) log::info(kTag, "loaded bundled font family {}", source.family);
  return face;
}

std::optional<FontFace> load_face_by_family(const std::shared_ptr<FreeTypeLibrary>& library,
                                            std::string_view family) {
  const std::optional<FaceSource> source = find_face_by_family(family);
  if (!source) return std::nullopt;
  return open_face_source(library, *source);
}

// Tries a bundled face, an installed one, a simulation on the regular face and finally the regular
// face unchanged, so the caller gets a result in every case.
FontFace load_styled_face(const std::shared_ptr<FreeTypeLibrary>& library, std::string_view family,
                          fonts::FontStyle style, const FontFace& regular) {
  const char* style_name = fonts::font_style_name(style);
  if (auto face = open_builtin_face(library, family, style)) {
    log::info(kTag, "{} {}: bundled face", family, style_name);
    return *face;
  }
  const Query q = query_for(style);
  if (auto match = match_installed(family, style);
      match && match->weight == q.weight && match->slant == q.slant) {
    if (auto face = open_file(library, *match)) {
      log::info(kTag, "{} {}: real face", family, style_name);
      return *face;
    }
  }
  if (regular.face) {
    const uint8_t sim = simulation_for(style);
    log::info(kTag, "{} {}: simulated (sim=FONT_SIMULATIONS({}))", family, style_name, sim);
    // The simulated style shares the regular FT_Face, so glyph indices are the same and the
    // box-drawing list can be reused. A size set on one applies to the other too.
    return FontFace{regular.face, sim, false, {}, regular.box_drawing};
  }
  log::info(kTag, "{} {}: simulation failed, using regular face", family, style_name);
  return regular;
}

std::optional<PrimaryFaces> load_primary_faces(const std::shared_ptr<FreeTypeLibrary>& library,
                                               std::string_view family) {
  std::string name(family);
  // Runs at most twice: a failure replaces the name with the bundled family, and a failure under
  // that name ends the loop with no faces.
  for (;;) {
    if (auto regular = load_face_by_family(library, name))
      return PrimaryFaces(std::move(name), std::move(*regular));
    if (fonts::equals_ascii_ignore_case(name, fonts::kBundledFamily)) return std::nullopt;
    log::info(kTag, "primary family {} not found, using bundled {}", name, fonts::kBundledFamily);
    name = std::string(fonts::kBundledFamily);
  }
}

CellMetrics measure_cell_metrics(const PrimaryFaces& faces, float em) {
  FT_Face face = faces.regular().get();
  // A face without an em size reports zero here; 1 avoids the division by zero.
  const float units = face->units_per_EM ? static_cast<float>(face->units_per_EM) : 1.0f;
  const float k = em / units;
  const float ascent = static_cast<float>(face->ascender) * k;
  // FreeType's descender is negative below the baseline, so it is negated into a positive
  // distance.
  const float descent = static_cast<float>(-face->descender) * k;
  // The gap is what the line height has beyond ascent and descent. With em 16, 1000 units,
  // ascender 800, descender -200 and height 1100, the parts are 12.8, 3.2 and 1.6, and the cell is
  // 17.6 high.
  const float line_gap = static_cast<float>(face->height - (face->ascender - face->descender)) * k;
  const float cell_height = ascent + descent + line_gap;
  // Used when the face has no M or its advance cannot be read.
  float cell_width = 0.6f * em;
  FT_Fixed advance = 0;
  if (FT_UInt m = FT_Get_Char_Index(face, 'M');
      m != 0 && FT_Get_Advance(face, m, FT_LOAD_NO_SCALE, &advance) == 0) {
    cell_width = em / units * static_cast<float>(advance);
  }
  log::info(kTag, "metrics: size={} ascent={} descent={} lineGap={} cell={}x{}", em, ascent, descent,
            line_gap, cell_width, cell_height);
  // The third value is the baseline below the cell's top; as it is the ascent alone, the line gap
  // falls at the bottom of the cell.
  return {cell_width, cell_height, ascent};
}

}  // namespace velbrin::raster
