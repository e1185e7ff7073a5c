#pragma once

// The SHA-256 of what a gzip stream decompresses to, computed while decompressing with small
// fixed buffers; the stream's CRC-32 and length trailer are checked.

#include <span>
#include <string>

#include "base/expected.h"

namespace velbrin::remote {

// 64 lower-case hexadecimal digits, or "corrupt deflate stream", "incomplete deflate stream"
// or "corrupt gzip stream does not have a matching checksum".
expected<std::string, std::string> gunzip_sha256_hex(std::span<const unsigned char> gzip_stream);

}  // namespace velbrin::remote
