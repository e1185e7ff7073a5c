#include "helper_proto/helper_errors.h"

#include <type_traits>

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

}  // namespace velbrin::helper_proto
