#pragma once

// One running helper child: requests go to its standard input, answers come from its standard
// output, both through 8 KiB buffers. The child leads a process group of its own, which the
// per-request watchdog and the close kill as a whole.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/expected.h"
#include "helper_proto/helper_errors.h"
#include "helper_wire/fd_stream.h"
#include "helper_wire/helper_request.h"

namespace velbrin::helper_proto {

inline constexpr std::chrono::seconds kDefaultRequestTimeout{30};

class HelperConnection {
 public:
  HelperConnection(HelperConnection&&) noexcept;
  HelperConnection& operator=(HelperConnection&&) noexcept;
  // Kills the child's process group and waits for the child.
  ~HelperConnection();

  pid_t pid() const { return pid_; }
  std::chrono::nanoseconds timeout = kDefaultRequestTimeout;

  expected<std::optional<helper_wire::HelperFrame>, helper_wire::FrameError> read_frame();
  helper_wire::FdWriter& writer() { return *writer_; }

 private:
  friend expected<HelperConnection, HelperError> spawn_helper_process(const std::vector<std::string>& argv);
  HelperConnection(pid_t pid, int to_child, int from_child);
  void close();

  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  std::unique_ptr<helper_wire::FdWriter> writer_;
  std::unique_ptr<helper_wire::FdReader> reader_;
};

// Starts argv[0] (looked up on PATH) with piped standard input and output; standard error is
// this process's.
expected<HelperConnection, HelperError> spawn_helper_process(const std::vector<std::string>& argv);

// Exactly one frame; the clean end of the output before a frame is Closed.
expected<helper_wire::HelperFrame, TransportError> read_helper_frame(HelperConnection& connection);
// One request as one JSON frame; nothing is written when it cannot be encoded or is too long.
expected<void, TransportError> write_helper_request(HelperConnection& connection,
                                                    const helper_wire::Request& request);
expected<void, TransportError> write_helper_binary_frame(HelperConnection& connection,
                                                         std::uint32_t stream_id, std::span<const char> data);
// One frame read as an answer; a binary frame here is a bad magic carrying its stream id bytes.
expected<helper_wire::Response, TransportError> read_helper_response(HelperConnection& connection);

}  // namespace velbrin::helper_proto
