#include "remote/gzip_digest.h"

#include <sodium.h>
#include <zlib.h>

#include <algorithm>

#include "remote/helper_commands.h"

namespace velbrin::remote {

expected<std::string, std::string> gunzip_sha256_hex(std::span<const unsigned char> gzip_stream) {
  constexpr std::size_t kInput = 32 * 1024;
  constexpr std::size_t kOutput = 8 * 1024;
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return fail(std::string("corrupt deflate stream"));
  crypto_hash_sha256_state digest;
  crypto_hash_sha256_init(&digest);
  unsigned char input[kInput];
  unsigned char output[kOutput];
  std::size_t offset = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (zs.avail_in == 0) {
      std::size_t take = std::min(kInput, gzip_stream.size() - offset);
      if (take == 0) break;
      std::copy_n(gzip_stream.data() + offset, take, input);
      offset += take;
      zs.next_in = input;
      zs.avail_in = static_cast<uInt>(take);
    }
    zs.next_out = output;
    zs.avail_out = kOutput;
    status = inflate(&zs, Z_NO_FLUSH);
    crypto_hash_sha256_update(&digest, output, kOutput - zs.avail_out);
    if (status == Z_DATA_ERROR) {
      bool checksum = zs.msg && std::string_view(zs.msg).find("check") != std::string_view::npos;
      inflateEnd(&zs);
      return fail(std::string(checksum ? "corrupt gzip stream does not have a matching checksum"
                                       : "corrupt deflate stream"));
    }
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      inflateEnd(&zs);
      return fail(std::string("corrupt deflate stream"));
    }
  }
  inflateEnd(&zs);
  if (status != Z_STREAM_END) return fail(std::string("incomplete deflate stream"));
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&digest, hash);
  return hex_lower(hash);
}

}  // namespace velbrin::remote
