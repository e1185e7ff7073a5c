/*
 * Makes the session host's token from system randomness and compares a presented token with it
 * without stopping at the first difference.
 */
#include "session_host/host_token.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "session_host/loopback_socket.h"

namespace velbrin::session_host {

expected<std::string, std::string> draw_host_token() {
  std::array<std::uint8_t, kTokenBytes> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // One call may deliver fewer bytes than asked for, so each continues at the filled offset
    // until the array is full.
    const ssize_t count = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (count < 0) {
      if (errno == EINTR) continue;
      return fail(system_error_text(errno));
    }
    filled += static_cast<std::size_t>(count);
  }
  constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  token.reserve(kTokenBytes * 2);
  for (const std::uint8_t byte : bytes) {
    // High half first: the byte 0xA7 becomes "a7".
    token.push_back(kDigits[byte >> 4]);
    token.push_back(kDigits[byte & 0x0F]);
  }
  return token;
}

bool tokens_equal(std::string_view given, std::string_view expected) {
  if (given.size() != expected.size()) return false;
  volatile std::uint8_t difference = 0;
  for (std::size_t i = 0; i < given.size(); ++i) {
    // Differing bits pile up and are judged only after the last byte; volatile keeps the compiler
    // from ending the loop early.
    difference = difference | static_cast<std::uint8_t>(given[i] ^ expected[i]);
  }
  return difference == 0;
}

}  // namespace velbrin::session_host
