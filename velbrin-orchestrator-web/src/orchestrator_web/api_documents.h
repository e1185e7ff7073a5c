#pragma once
// The two bodies of "/api": {"data":...,"ok":true} and {"error":"<code>","ok":false}, compact.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "manager_json/json_value.h"

namespace velbrin::orchestrator_web {

// The largest success text sent; a larger result is refused rather than sent.
inline constexpr std::size_t kSuccessTextLimit = 2'097'152;

// A result that cannot be sent at all (answered with 500 "response_unavailable").
struct ResponseUnavailable {};

// A result already written as its whole success body (a read answered as written before).
struct WrittenBody {
  std::shared_ptr<const std::string> text;
};

// A command's end: its result value, one error code (answered with 409), no answer, or the
// written success body.
using ApiOutcome = std::variant<manager_json::Value, std::string, ResponseUnavailable, WrittenBody>;

std::string failure_body(std::string_view code);

// The answer to a start code: {"data":{"key":...},"ok":true}.
std::string key_body(std::string_view key);

// None when the document cannot be written or exceeds the limit.
std::optional<std::string> success_body(const manager_json::Value& data);

}  // namespace velbrin::orchestrator_web
