// Build tool: writes the plain font file (sfnt) that a compressed font file (WOFF2) holds, so the
// program embeds a font that FreeType reads in place instead of unpacking a copy on every start.
//
//   font_unpack <in.woff2> <out.ttf>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: font_unpack <in> <out>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<unsigned char> packed{std::istreambuf_iterator<char>(in), {}};
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (packed.empty() || FT_Init_FreeType(&library) != 0 ||
      FT_New_Memory_Face(library, packed.data(), static_cast<FT_Long>(packed.size()), 0, &face) != 0) {
    std::fprintf(stderr, "font_unpack: %s is not a font FreeType reads\n", argv[1]);
    return 1;
  }
  // FreeType keeps an unpacked font as a memory stream of the whole plain file.
  const FT_Stream stream = face->stream;
  if (stream->base == nullptr || stream->size == 0) {
    std::fprintf(stderr, "font_unpack: %s did not unpack into memory\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(stream->base), static_cast<std::streamsize>(stream->size));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return out ? 0 : 1;
}
