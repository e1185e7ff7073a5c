#pragma once

// Failures of the helper transport and of the helper client operations, with their texts.

#include <string>
#include <variant>

#include "base/io_error.h"
#include "helper_wire/frame_codec.h"
#include "helper_wire/wire_records.h"

namespace velbrin::helper_proto {

namespace transport_error {
struct Frame {
  helper_wire::FrameError error;
  friend bool operator==(const Frame&, const Frame&) = default;
};
struct Json {
  std::string text;
  friend bool operator==(const Json&, const Json&) = default;
};
struct Closed {
  friend bool operator==(const Closed&, const Closed&) = default;
};
}  // namespace transport_error
using TransportError = std::variant<transport_error::Frame, transport_error::Json, transport_error::Closed>;

namespace helper_error {
struct Transport {
  TransportError error;
  friend bool operator==(const Transport&, const Transport&) = default;
};
struct Remote {
  helper_wire::HelperErrorCode code = helper_wire::HelperErrorCode::Internal;
  std::string message;
  friend bool operator==(const Remote&, const Remote&) = default;
};
struct Spawn {
  IoError error;
  friend bool operator==(const Spawn&, const Spawn&) = default;
};
struct Io {
  IoError error;
  friend bool operator==(const Io&, const Io&) = default;
};
}  // namespace helper_error
using HelperError =
    std::variant<helper_error::Transport, helper_error::Remote, helper_error::Spawn, helper_error::Io>;

// "frame: ...", "json: ...", "helper closed the connection".
std::string transport_error_text(const TransportError& error);
// "transport: ...", "<code text>: <message>", "spawn: ...", "io: ...".
std::string helper_error_text(const HelperError& error);

inline HelperError remote_error(helper_wire::HelperErrorCode code, std::string message) {
  return helper_error::Remote{code, std::move(message)};
}

// A download that would go past `limit` bytes (the caller's maximum or the announced size), with
// the size or running total that did.
HelperError download_limit_error(std::uint64_t limit, std::uint64_t size);
// The running total of a download overflowed its counter: it is stated as the largest value.
HelperError download_limit_overflow_error(std::uint64_t limit);

}  // namespace velbrin::helper_proto
