/*
 * Turns a runtime event into a short text: its name, then its fields in parentheses. The name
 * comes from a table indexed by the variant's active alternative, and the fields come from a
 * visitor with one handler for each event type that has details to show. Events without such a
 * handler yield empty fields and print as the bare name.
 */
#include "app/runtime_event_text.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace velbrin::app {
namespace {

// Joins the lambdas into one callable by inheriting every call operator. For a type with its own
// lambda, overload resolution prefers that one to the generic `const auto&` fallback, which is
// equally good a match but a template.
template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};

// The order must follow the alternatives of `RuntimeEvent`, as the lookup goes by index. The array
// size rejects too many names at compile time, but a swapped pair would compile and mislabel
// events.
constexpr std::array<std::string_view, std::variant_size_v<RuntimeEvent>> kNames = {
    "KeyPressed",       "KeyReleased",   "ModifiersChanged", "CursorEntered",  "CursorLeft",
    "CursorMoved",      "ButtonPressed", "ButtonReleased",   "WheelScrolled",  "WindowOpened",
    "WindowClosed",     "WindowMoved",   "WindowResized",    "WindowRescaled", "RedrawRequested",
    "CloseRequested",   "WindowFocused", "WindowUnfocused",  "FileHovered",    "FileDropped",
    "FilesHoveredLeft", "Touch",         "ImeOpened",        "ImePreedit",     "ImeCommit",
    "ImeClosed",
};

std::string key_text(const LogicalKey& key) {
  // The debug format quotes and escapes the text, so a line break shows as \n and does not split
  // the output.
  if (const auto* text = std::get_if<std::string>(&key)) return fmt::format("{:?}", *text);
  if (const auto* named = std::get_if<NamedKey>(&key))
    return fmt::format("Named({})", static_cast<int>(*named));
  return "Unidentified";
}

std::string point_text(Point point) { return fmt::format("({}, {})", point.x, point.y); }

}  // namespace

std::string runtime_event_text(const RuntimeEvent& event) {
  const std::string_view name = kNames[event.index()];
  const std::string fields = std::visit(
      Overloaded{
          [](const KeyPressed& e) {
            return fmt::format("key={} modifiers={}", key_text(e.key), e.modifiers);
          },
          [](const KeyReleased& e) {
            return fmt::format("key={} modifiers={}", key_text(e.key), e.modifiers);
          },
          [](const ModifiersChanged& e) { return fmt::format("modifiers={}", e.modifiers); },
          [](const CursorMoved& e) { return point_text(e.position); },
          [](const ButtonPressed& e) { return fmt::format("button={}", e.button); },
          [](const ButtonReleased& e) { return fmt::format("button={}", e.button); },
          [](const WheelScrolled& e) {
            return fmt::format("dx={} dy={} {}", e.delta_x, e.delta_y, e.in_lines ? "lines" : "pixels");
          },
          [](const WindowMovedEvent& e) { return point_text(e.position); },
          [](const WindowResizedEvent& e) { return fmt::format("{}x{}", e.size.width, e.size.height); },
          [](const WindowRescaledEvent& e) { return fmt::format("scale={}", e.scale_factor); },
          [](const TouchEvent& e) { return point_text(e.position); },
          [](const auto&) { return std::string(); },
      },
      event);
  // A cursor moved to 3, 4 gives CursorMoved((3, 4)), with double parentheses because the point's
  // text brings its own pair.
  return fields.empty() ? std::string(name) : fmt::format("{}({})", name, fields);
}

}  // namespace velbrin::app
