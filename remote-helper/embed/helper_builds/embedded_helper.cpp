#include "helper_builds/embedded_helper.h"

// The stream is placed into read-only data by the assembler, straight from the build folder.
__asm__(
    ".section .rodata\n"
    ".balign 16\n"
    "velbrin_helper_linux_x86_64_gz_begin:\n"
    ".incbin \"" VELBRIN_HELPER_GZ_PATH
    "\"\n"
    "velbrin_helper_linux_x86_64_gz_end:\n"
    ".previous\n");

extern "C" const unsigned char velbrin_helper_linux_x86_64_gz_begin[];
extern "C" const unsigned char velbrin_helper_linux_x86_64_gz_end[];

namespace velbrin::helper_builds {

std::span<const unsigned char> linux_x86_64_helper_gz() {
  return {velbrin_helper_linux_x86_64_gz_begin, velbrin_helper_linux_x86_64_gz_end};
}

}  // namespace velbrin::helper_builds
