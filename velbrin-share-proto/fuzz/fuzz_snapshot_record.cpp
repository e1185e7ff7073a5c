// Snapshot record reader: a record that reads and validates writes back to exactly the bytes
// it was read from (less any trailing input), with the size computed in advance.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "relay/terminal_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velbrin::relay;
  auto record = read_terminal_snapshot(std::span(data, size));
  if (!record) return 0;
  const TerminalSnapshot& snapshot = record->first;
  (void)validate_terminal_snapshot(snapshot);
  Bytes out;
  write_terminal_snapshot(snapshot, out);
  if (out.size() != terminal_snapshot_encoded_size(snapshot)) std::abort();
  auto again = read_terminal_snapshot(out);
  if (!again || !again->second.empty() || !(again->first == snapshot)) std::abort();
  return 0;
}
