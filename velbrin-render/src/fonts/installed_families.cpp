/*
 * Asks Fontconfig for the installed faces and folds them into one entry per family name, marked
 * monospace as soon as one face is. A failure before the faces are listed gives an empty result,
 * and the owning pointers release the Fontconfig objects on those early returns too.
 */
#include "fonts/installed_families.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <unordered_map>

namespace velbrin::fonts {
namespace {

struct PatternFree {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetFree {
  void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetFree {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

bool fixed_width(FcPattern* face) {
  int spacing = FC_PROPORTIONAL;
  // A face that states no spacing counts as proportional.
  if (FcPatternGetInteger(face, FC_SPACING, 0, &spacing) != FcResultMatch) return false;
  return spacing == FC_MONO || spacing == FC_DUAL || spacing == FC_CHARCELL;
}

}  // namespace

std::vector<InstalledFamily> list_font_families() {
  std::vector<InstalledFamily> families;
  if (!FcInit()) return families;
  const std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
  // Listed faces carry only the properties named here, so fixed_width depends on FC_SPACING being
  // among them.
  const std::unique_ptr<FcObjectSet, ObjectSetFree> objects(FcObjectSetBuild(FC_FAMILY, FC_SPACING, nullptr));
  if (!pattern || !objects) return families;
  const std::unique_ptr<FcFontSet, FontSetFree> faces(FcFontList(nullptr, pattern.get(), objects.get()));
  if (!faces) return families;
  std::unordered_map<std::string, std::size_t> seen;
  for (int i = 0; i < faces->nfont; ++i) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(faces->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch || !name) continue;
    const bool mono = fixed_width(faces->fonts[i]);
    // Stores an index, since push_back may move the entries. The name belongs to the face set and
    // is copied into the key.
    const auto [at, inserted] = seen.try_emplace(reinterpret_cast<const char*>(name), families.size());
    if (inserted) {
      families.push_back({at->first, mono});
    } else if (mono) {
      families[at->second].monospace = true;
    }
  }
  return families;
}

}  // namespace velbrin::fonts
