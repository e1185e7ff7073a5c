#include "testing/resident_parts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "testing/process_usage.h"

namespace velbrin::testing_support {
namespace {

constexpr std::string_view kProgram = "/opt/velbrin/bin/velbrin";

struct Case {
  const char* name;
  const char* header;
  ResidentPart part;
};

TEST(ResidentParts, EachMappingCountsInItsPart) {
  const Case cases[] = {
      {"the compiler",
       "7f1c54e00000-7f1c5b57d000 r-xp 00000000 08:01 123 /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1",
       ResidentPart::compiler},
      {"the driver",
       "7f1c78490000-7f1c794d9000 r-xp 00000000 08:01 124 /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
       ResidentPart::gl_driver},
      {"the GL dispatch",
       "7f1c78000000-7f1c78010000 r-xp 00000000 08:01 125 /usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0",
       ResidentPart::gl_driver},
      {"Qt", "7f1c9df0b000-7f1c9e37a000 r-xp 00000000 08:01 126 /usr/lib/x86_64-linux-gnu/libQt6Gui.so.6.4.2",
       ResidentPart::qt},
      {"the program", "56201d1f2000-56201e150000 r-xp 005d6000 08:01 127 /opt/velbrin/bin/velbrin",
       ResidentPart::own_code},
      {"another library",
       "7f1c9d645000-7f1c9d796000 r-xp 00026000 08:01 128 /usr/lib/x86_64-linux-gnu/libc.so.6",
       ResidentPart::other_files},
      {"a font",
       "7f1c92c00000-7f1c93e96000 r--p 00000000 08:01 129 "
       "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
       ResidentPart::other_files},
      {"the main heap", "56203eba3000-5620437a1000 rw-p 00000000 00:00 0                          [heap]",
       ResidentPart::heaps},
      {"an anonymous mapping", "7f1c40000000-7f1c41c6b000 rw-p 00000000 00:00 0 ", ResidentPart::heaps},
      {"the main stack", "7fff9163c000-7fff9165d000 rw-p 00000000 00:00 0                          [stack]",
       ResidentPart::stacks},
      {"a System V segment", "7f1c28665000-7f1c28e8d000 rw-s 00000000 00:01 32 /SYSV00000000 (deleted)",
       ResidentPart::shared},
      {"a memfd", "7f1c05de2000-7f1c0657e000 rw-s 00000000 00:01 1025 /memfd:xorg (deleted)",
       ResidentPart::shared},
  };
  for (const Case& c : cases) {
    std::istringstream smaps(std::string(c.header) + "\nSize:  64 kB\nRss:   40 kB\nPss:   20 kB\n");
    const ResidentParts parts = resident_parts(smaps, kProgram);
    EXPECT_EQ(parts.of(c.part), 40) << c.name;
    EXPECT_EQ(parts.total(), 40) << c.name;
  }
}

TEST(ResidentParts, ThisProcessAddsUpToItsResidentSize) {
  const ResidentParts parts = resident_parts(::getpid());
  const long resident = process_usage(::getpid()).resident_kib;
  EXPECT_GT(parts.of(ResidentPart::own_code), 0);
  EXPECT_GT(parts.of(ResidentPart::heaps), 0);
  EXPECT_GT(parts.of(ResidentPart::other_files), 0) << "the C library";
  // Read a moment apart: within a few pages of each other.
  EXPECT_NEAR(static_cast<double>(parts.total()), static_cast<double>(resident), 512.0);
}

}  // namespace
}  // namespace velbrin::testing_support
