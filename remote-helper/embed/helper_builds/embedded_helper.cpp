/*
 * Carries the gzip streams in the executable itself and hands them out as views, so callers
 * neither load nor free anything. The begin and end labels around each stream are its only record
 * of size.
 */
#include "helper_builds/embedded_helper.h"

// The streams are placed into read-only data by the assembler, straight from the build folder.
#define VELBRIN_EMBED_STREAM(name, path)                                                            \
  __asm__(".section .rodata\n.balign 16\n" #name "_begin:\n.incbin \"" path "\"\n" #name "_end:\n." \
                                                                                         "previous\n")

VELBRIN_EMBED_STREAM(velbrin_helper_linux_x86_64_gz, VELBRIN_HELPER_GZ_PATH);
extern "C" const unsigned char velbrin_helper_linux_x86_64_gz_begin[];
extern "C" const unsigned char velbrin_helper_linux_x86_64_gz_end[];

#ifdef VELBRIN_HELPER_AARCH64_GZ_PATH
VELBRIN_EMBED_STREAM(velbrin_helper_linux_aarch64_gz, VELBRIN_HELPER_AARCH64_GZ_PATH);
extern "C" const unsigned char velbrin_helper_linux_aarch64_gz_begin[];
extern "C" const unsigned char velbrin_helper_linux_aarch64_gz_end[];
#endif

namespace velbrin::helper_builds {

// Slots keep their fixed platform index whatever is built in: without the aarch64 path, slot 1
// stays an empty span like slots 2 and 3, so callers must check for empty.
std::array<std::span<const unsigned char>, 4> embedded_helper_builds() {
  std::array<std::span<const unsigned char>, 4> builds{};
  builds[0] = {velbrin_helper_linux_x86_64_gz_begin, velbrin_helper_linux_x86_64_gz_end};
#ifdef VELBRIN_HELPER_AARCH64_GZ_PATH
  builds[1] = {velbrin_helper_linux_aarch64_gz_begin, velbrin_helper_linux_aarch64_gz_end};
#endif
  return builds;
}

}  // namespace velbrin::helper_builds
