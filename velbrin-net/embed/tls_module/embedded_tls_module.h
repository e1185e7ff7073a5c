#pragma once

// The TLS module's file as the build made it, placed into the program's read-only data.

#include <span>

namespace velbrin::net::tls_module {

std::span<const unsigned char> embedded_tls_module();

}  // namespace velbrin::net::tls_module
