// Sealed plaintext decoder: an accepted payload encodes back and decodes to the same value.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "relay/sealed_payload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velbrin::relay;
  auto payload = decode_sealed_plaintext(std::span(data, size));
  if (!payload) return 0;
  auto plaintext = encode_sealed_plaintext(*payload);
  if (!plaintext) std::abort();
  auto again = decode_sealed_plaintext(*plaintext);
  if (!again || !(*again == *payload)) std::abort();
  return 0;
}
