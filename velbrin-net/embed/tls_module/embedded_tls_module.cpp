#include "tls_module/embedded_tls_module.h"

// Straight from the build folder by the assembler.
__asm__(".section .rodata\n.balign 16\nvelbrin_tls_module_begin:\n.incbin \"" VELBRIN_TLS_MODULE_PATH
        "\"\nvelbrin_tls_module_end:\n.previous\n");
extern "C" const unsigned char velbrin_tls_module_begin[];
extern "C" const unsigned char velbrin_tls_module_end[];

namespace velbrin::net::tls_module {

std::span<const unsigned char> embedded_tls_module() {
  return {velbrin_tls_module_begin, velbrin_tls_module_end};
}

}  // namespace velbrin::net::tls_module
