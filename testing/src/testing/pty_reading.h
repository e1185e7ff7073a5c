#pragma once

#include <poll.h>

#include <chrono>
#include <string>
#include <string_view>

#include "os/pty_process.h"

// Header-only: for suites that link velbrin_platform.
namespace velbrin::os::testing {

// Reads the child's output until `needle` shows up, the stream ends or `timeout` passes;
// returns everything read.
inline std::string read_until(PtyReader& reader, std::string_view needle,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  while (output.find(needle) == std::string::npos) {
    const auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (remaining.count() <= 0) break;
    pollfd entry{reader.fd(), POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(remaining.count())) <= 0) break;
    auto count = reader.read(buffer);
    if (!count || *count == 0) break;
    output.append(buffer, *count);
  }
  return output;
}

// Reads until the stream ends.
inline std::string read_to_end(PtyReader& reader) {
  return read_until(reader, std::string_view("\x01\x02\x03"));
}

inline PtySpawnRequest shell_request(std::string script) {
  PtySpawnRequest request;
  request.program = "/bin/sh";
  request.args = {"-c", std::move(script)};
  request.environment = process_environment();
  return request;
}

}  // namespace velbrin::os::testing
