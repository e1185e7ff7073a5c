#include "helper_proto/helper_errors.h"

#include <limits>
#include <type_traits>

#include <fmt/format.h>

namespace velbrin::helper_proto {

std::string transport_error_text(const TransportError& error) {
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, transport_error::Frame>) {
          return "frame: " + helper_wire::frame_error_text(e.error);
        } else if constexpr (std::is_same_v<E, transport_error::Json>) {
          return "json: " + e.text;
        } else {
          return "helper closed the connection";
        }
      },
      error);
}

std::string helper_error_text(const HelperError& error) {
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, helper_error::Transport>) {
          return "transport: " + transport_error_text(e.error);
        } else if constexpr (std::is_same_v<E, helper_error::Remote>) {
          return std::string(helper_wire::display_text(e.code)) + ": " + e.message;
        } else if constexpr (std::is_same_v<E, helper_error::Spawn>) {
          return "spawn: " + e.error.message;
        } else {
          return "io: " + e.error.message;
        }
      },
      error);
}

HelperError download_limit_error(std::uint64_t limit, std::uint64_t size) {
  return remote_error(helper_wire::HelperErrorCode::BadRequest,
                      fmt::format("download exceeds {} byte limit ({} bytes)", limit, size));
}

HelperError download_limit_overflow_error(std::uint64_t limit) {
  return download_limit_error(limit, std::numeric_limits<std::uint64_t>::max());
}

}  // namespace velbrin::helper_proto
