#pragma once

// The message catalogue: every message name in their fixed order (the order gives each
// its number) and the statistics class of each number.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velbrin::runtime {

inline constexpr std::uint16_t kMessageCount = 340;

enum class MessageClass : std::uint8_t {
  Repaint,
  Event,
  Terminal,
  Dock,
  LiveStatus,
  AutoScroll,
  ProjectLoad,
  Reap,
  Shutdown,
  Watchdog,
  TestLoop,
  Window,
  Drag,
  Other,
};
inline constexpr std::size_t kMessageClassCount = 14;

// The statistics key of a class ("repaint", "live_status", ...).
std::string_view message_class_name(MessageClass message_class);

// Name and class of a message number; numbers past the catalogue have no name and count as other.
std::optional<std::string_view> message_name(std::uint16_t number);
MessageClass message_class(std::uint16_t number);

}  // namespace velbrin::runtime
