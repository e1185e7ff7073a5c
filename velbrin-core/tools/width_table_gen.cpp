// Writes the source of the print path's width table (kWidths) from the character data, to
// the file named by its argument.

#include <cstdint>
#include <cstdio>

#include "vt/char_width.h"
#include "vt/char_width_data.h"
#include "vt/clusters.h"

// Returns 2 for wrong usage and 1 for a file error, so a build step can tell that no usable table
// was written.
int main(int argc, char** argv) {
  using velbrin::vt::detail::kWidthTableEnd;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// Written by velbrin_width_table_gen from the character data when building.\n"
               "#include \"vt/char_width.h\"\n\n"
               "namespace velbrin::vt::detail {\n\n"
               "constinit const std::array<std::uint8_t, kWidthTableEnd> kWidths = {\n");
  // The position in the output is the code point, so no value may be skipped. Width and join flag
  // share one number, which needs the flag's bit to be free in every width.
  for (std::uint32_t ch = 0; ch < kWidthTableEnd; ++ch)
    std::fprintf(out, "%d,%s",
                 velbrin::vt::width_from_character_data(ch) |
                     (velbrin::vt::may_continue_cluster(ch) ? velbrin::vt::detail::kMayJoin : 0),
                 ch % 64 == 63 ? "\n" : "");
  std::fprintf(out, "};\n\n}  // namespace velbrin::vt::detail\n");
  // Read before fclose, which ends the stream. Closing flushes buffered output and can fail by
  // itself, so both results count.
  const bool written = std::ferror(out) == 0;
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
