#pragma once

// Window, keyboard, mouse, touch and input-method events as the runtime reports them, each
// with the window it came from and whether a widget already consumed it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "runtime/ids.h"

namespace velbrin::runtime {

enum class NamedKey : std::uint8_t {
  Escape,
  Enter,
  Tab,
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  Begin,  // the keypad's middle key without Num Lock
  PageUp,
  PageDown,
  ArrowUp,
  ArrowDown,
  ArrowLeft,
  ArrowRight,
  Space,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  F13,
  F14,
  F15,
  F16,
  F17,
  F18,
  F19,
  F20,
  F21,
  F22,
  F23,
  F24,
  Menu,
};

struct UnidentifiedKey {
  friend bool operator==(const UnidentifiedKey&, const UnidentifiedKey&) = default;
};

// A character text, a named key, or unidentified.
using LogicalKey = std::variant<std::string, NamedKey, UnidentifiedKey>;

// Where the key sits on the keyboard, independent of the layout (only what the program reads).
enum class PhysicalKey : std::uint8_t { Other, Escape };

enum class KeyLocation : std::uint8_t { Standard, Left, Right, Numpad };

enum Modifier : std::uint32_t { kShift = 1u << 0, kCtrl = 1u << 1, kAlt = 1u << 2, kLogo = 1u << 3 };
using Modifiers = std::uint32_t;

struct KeyPressed {
  LogicalKey key;
  PhysicalKey physical = PhysicalKey::Other;
  KeyLocation location = KeyLocation::Standard;
  Modifiers modifiers = 0;
  std::optional<std::string> text;
  // A focused text field had the key first and let it pass (Enter, Tab, a chord it has no use
  // for): the key is its dialog's or a shortcut's, never the terminal's.
  bool from_field = false;
  friend bool operator==(const KeyPressed&, const KeyPressed&) = default;
};
struct KeyReleased {
  LogicalKey key;
  PhysicalKey physical = PhysicalKey::Other;
  KeyLocation location = KeyLocation::Standard;
  Modifiers modifiers = 0;
  friend bool operator==(const KeyReleased&, const KeyReleased&) = default;
};
struct ModifiersChanged {
  Modifiers modifiers = 0;
  friend bool operator==(const ModifiersChanged&, const ModifiersChanged&) = default;
};

// Mouse buttons are 16-bit codes; 0 is the left button.
inline constexpr std::uint16_t kLeftButton = 0;
inline constexpr std::uint16_t kRightButton = 1;
inline constexpr std::uint16_t kMiddleButton = 2;

struct CursorEntered {
  friend bool operator==(const CursorEntered&, const CursorEntered&) = default;
};
struct CursorLeft {
  friend bool operator==(const CursorLeft&, const CursorLeft&) = default;
};
struct CursorMoved {
  Point position;
  friend bool operator==(const CursorMoved&, const CursorMoved&) = default;
};
struct ButtonPressed {
  std::uint16_t button = kLeftButton;
  friend bool operator==(const ButtonPressed&, const ButtonPressed&) = default;
};
struct ButtonReleased {
  std::uint16_t button = kLeftButton;
  friend bool operator==(const ButtonReleased&, const ButtonReleased&) = default;
};
struct WheelScrolled {
  float delta_x = 0;
  float delta_y = 0;
  bool in_lines = true;  // else pixels
  friend bool operator==(const WheelScrolled&, const WheelScrolled&) = default;
};

// Each geometry event also names the free area of the screen the window is on, when known.
struct WindowOpenedEvent {
  std::optional<Point> position;
  Size size;
  std::optional<Rect> screen_area;
  friend bool operator==(const WindowOpenedEvent&, const WindowOpenedEvent&) = default;
};
struct WindowClosedEvent {
  friend bool operator==(const WindowClosedEvent&, const WindowClosedEvent&) = default;
};
struct WindowMovedEvent {
  Point position;
  std::optional<Rect> screen_area;
  friend bool operator==(const WindowMovedEvent&, const WindowMovedEvent&) = default;
};
struct WindowResizedEvent {
  Size size;
  std::optional<Rect> screen_area;
  friend bool operator==(const WindowResizedEvent&, const WindowResizedEvent&) = default;
};
struct WindowRescaledEvent {
  float scale_factor = 1;
  friend bool operator==(const WindowRescaledEvent&, const WindowRescaledEvent&) = default;
};
struct RedrawRequested {
  friend bool operator==(const RedrawRequested&, const RedrawRequested&) = default;
};
struct CloseRequested {
  friend bool operator==(const CloseRequested&, const CloseRequested&) = default;
};
struct WindowFocusedEvent {
  friend bool operator==(const WindowFocusedEvent&, const WindowFocusedEvent&) = default;
};
struct WindowUnfocusedEvent {
  friend bool operator==(const WindowUnfocusedEvent&, const WindowUnfocusedEvent&) = default;
};
// The window system changed one of the window's states.
enum class WindowStateFlag : std::uint8_t { Minimized, Maximized, Fullscreen };
struct WindowStateChangedEvent {
  WindowStateFlag flag = WindowStateFlag::Minimized;
  bool on = false;
  friend bool operator==(const WindowStateChangedEvent&, const WindowStateChangedEvent&) = default;
};
// The window manager set its word on the window's states anew (hidden, minimised, ...), whether
// or not the toolkit takes it for a change.
struct WindowManagerStateEvent {
  friend bool operator==(const WindowManagerStateEvent&, const WindowManagerStateEvent&) = default;
};
struct FileHovered {
  std::string path;
  friend bool operator==(const FileHovered&, const FileHovered&) = default;
};
struct FileDropped {
  std::string path;
  friend bool operator==(const FileDropped&, const FileDropped&) = default;
};
struct FilesHoveredLeft {
  friend bool operator==(const FilesHoveredLeft&, const FilesHoveredLeft&) = default;
};

enum class TouchPhase : std::uint8_t { Pressed, Moved, Lifted, Lost };
struct TouchEvent {
  std::uint64_t finger = 0;
  TouchPhase phase = TouchPhase::Pressed;
  Point position;
  friend bool operator==(const TouchEvent&, const TouchEvent&) = default;
};

struct ImeOpened {
  friend bool operator==(const ImeOpened&, const ImeOpened&) = default;
};
struct ImePreedit {
  std::string text;
  std::optional<std::pair<std::size_t, std::size_t>> cursor;
  friend bool operator==(const ImePreedit&, const ImePreedit&) = default;
};
struct ImeCommit {
  std::string text;
  friend bool operator==(const ImeCommit&, const ImeCommit&) = default;
};
struct ImeClosed {
  friend bool operator==(const ImeClosed&, const ImeClosed&) = default;
};

using RuntimeEvent =
    std::variant<KeyPressed, KeyReleased, ModifiersChanged, CursorEntered, CursorLeft, CursorMoved,
                 ButtonPressed, ButtonReleased, WheelScrolled, WindowOpenedEvent, WindowClosedEvent,
                 WindowMovedEvent, WindowResizedEvent, WindowRescaledEvent, RedrawRequested, CloseRequested,
                 WindowFocusedEvent, WindowUnfocusedEvent, WindowStateChangedEvent, FileHovered, FileDropped,
                 FilesHoveredLeft, TouchEvent, ImeOpened, ImePreedit, ImeCommit, ImeClosed,
                 WindowManagerStateEvent>;

enum class Capture : std::uint8_t { Ignored, Captured };

}  // namespace velbrin::runtime
