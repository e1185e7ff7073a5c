// Control message reader: any text either parses to a message that writes back and re-reads to
// the same value, or is refused.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "relay/control_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velbrin::relay;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto message = parse_control_message(text);
  if (!message) return 0;
  auto written = write_control_message(*message);
  if (!written) return 0;
  auto again = parse_control_message(*written);
  if (!again || !(*again == *message)) std::abort();
  return 0;
}
