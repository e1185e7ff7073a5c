// Sealed frame decoder and opener: a decoded frame encodes and decodes to the same envelope, its
// associated data builds, and opening it under a fixed key fails cleanly.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "relay/sealed_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velbrin::relay;
  auto envelope = decode_sealed_frame(std::span(data, size));
  if (!envelope) return 0;
  auto frame = encode_sealed_frame(*envelope);
  if (!frame) std::abort();
  auto again = decode_sealed_frame(*frame);
  if (!again || !(*again == *envelope)) std::abort();
  if (!build_sealed_aad(*envelope)) std::abort();
  RouteSequenceMap map;
  const SenderRole endpoint = std::holds_alternative<HostRole>(envelope->route.sender)
                                  ? SenderRole(JoinerRole{ShareId{}})
                                  : SenderRole(HostRole{});
  auto opened = open_sealed_envelope(RoomKey{}, envelope->route.room_id, endpoint, map, *envelope);
  if (!opened && map.lookup(envelope->route.sender, envelope->route.kind)) std::abort();
  return 0;
}
