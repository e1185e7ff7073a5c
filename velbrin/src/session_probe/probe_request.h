#pragma once

// The members of the probe's JSON requests: the readers that check them one by one, the
// session name rule, and the validated members of an "open".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "manager_json/json_value.h"
#include "os/child_environment.h"

namespace velbrin::session_probe {

using manager_json::Value;

inline constexpr std::uint16_t kDefaultColumns = 120;
inline constexpr std::uint16_t kMaxColumns = 240;
inline constexpr std::uint16_t kDefaultRows = 40;
inline constexpr std::uint16_t kMaxRows = 100;
inline constexpr std::size_t kMaxSessionNameBytes = 64;

struct ProbeRequest {
  std::string program;
  std::string cwd;
  std::vector<std::string> args;
  os::EnvironmentMap env;
  std::uint16_t cols = kDefaultColumns;
  std::uint16_t rows = kDefaultRows;
  bool normalize_tabs = true;
};

// The member of that name (the last one when it is repeated); null when absent or when the
// request is not an object. A member whose value is null is present.
const Value* request_member(const Value& request, std::string_view name);

// "{name} must be a string" when absent or not text.
expected<std::string, std::string> required_string_field(const Value& request, std::string_view name);
// The default when absent; "{name} must be a boolean" when not a boolean.
expected<bool, std::string> optional_bool_field(const Value& request, std::string_view name, bool fallback);
// The default when absent; "{name} must be an integer in 1..={max}" unless an integer in 1..=max.
expected<std::uint16_t, std::string> optional_u16_field(const Value& request, std::string_view name,
                                                        std::uint16_t fallback, std::uint16_t max);

// 1 to 64 bytes, each an ASCII letter or digit, "-", "_" or ".".
bool is_valid_session_name(std::string_view name);

// The open members, checked in order; the first failing rule's text.
expected<ProbeRequest, std::string> parse_probe_request(const Value& request);

}  // namespace velbrin::session_probe
