#pragma once

// The probe's requests: their validation, the limits on sessions, and what each op does to
// the session table.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "base/expected.h"
#include "manager_json/json_value.h"
#include "session_probe/probe_session.h"

namespace velbrin::session_probe {

inline constexpr std::size_t kMaxOpenSessions = 8;
inline constexpr std::uint64_t kMaxLifetimeOpens = 32;
inline constexpr std::size_t kMaxSendTextBytes = 16384;

using ProbeSessionTable = std::map<std::string, ProbeSession, std::less<>>;

// Owned by the request loop.
struct ProbeState {
  ProbeSessionTable sessions;
  std::uint64_t opens = 0;  // successful opens since the mode started
};

struct ProbeOutcome {
  Value id;  // the request's, whatever its type; null when it has none
  expected<Value, std::string> result;
  bool shutdown = false;  // the loop ends once this reply is written
};

ProbeOutcome handle_probe_request(ProbeState& state, const Value& request);

// Releases every session; {"close_requested": <how many there were>}.
Value close_all_probe_sessions(ProbeSessionTable& sessions);

}  // namespace velbrin::session_probe
