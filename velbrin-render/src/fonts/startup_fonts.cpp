/*
 * Asks the lookup for the start-up faces in table order and silently skips those it lacks.
 */
#include "fonts/startup_fonts.h"

namespace velbrin::fonts {

std::vector<BuiltinFont> startup_font_faces(const BuiltinFontLookup& lookup) {
  std::vector<BuiltinFont> faces;
  for (const StartupFace& face : kStartupFaces) {
    if (auto font = lookup(face.family, face.style)) faces.push_back(*font);
  }
  return faces;
}

}  // namespace velbrin::fonts
