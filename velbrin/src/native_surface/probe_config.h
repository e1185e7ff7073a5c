#pragma once

// The native surface's diagnostic start-up mode ("Phase 0" in the log lines): which launch
// profile's terminals to open, in which arrangement and window, with which renderer, and which
// overlay or redock transition to exercise, read from VELBRIN_NATIVE_PANE_PROBE*.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velbrin::native_surface {

enum class ProbeRenderer : std::uint8_t { Native, Portable };
enum class ProbeWindow : std::uint8_t { Main, Detached };
enum class ProbeLayout : std::uint8_t { Single, Split, SplitTabs };
enum class ProbeOverlay : std::uint8_t { None, Shortcuts, LauncherNew, LauncherRecent };
enum class ProbeTransition : std::uint8_t { None, Redock };

// The overlay's name as the variable spells it.
std::string_view probe_overlay_name(ProbeOverlay overlay);

struct NativeProbeConfig {
  std::optional<std::string> profile;  // trimmed, never empty
  ProbeRenderer renderer = ProbeRenderer::Native;
  ProbeWindow window = ProbeWindow::Main;
  ProbeLayout layout = ProbeLayout::Single;
  ProbeOverlay overlay = ProbeOverlay::None;
  ProbeTransition transition = ProbeTransition::None;
  friend bool operator==(const NativeProbeConfig&, const NativeProbeConfig&) = default;
};

struct ProbeDisabled {
  friend bool operator==(const ProbeDisabled&, const ProbeDisabled&) = default;
};
struct ProbeRejected {
  std::string message;
  friend bool operator==(const ProbeRejected&, const ProbeRejected&) = default;
};
using ProbeConfigResult = std::variant<ProbeDisabled, ProbeRejected, NativeProbeConfig>;

// A variable's raw bytes; none when unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The configuration from the variables that `lookup` gives; always disabled in the isolated
// GUI mode.
ProbeConfigResult native_probe_config(const EnvLookup& lookup, bool isolated);

// The same from the process environment, with the per-user folders resolved first.
ProbeConfigResult native_probe_config_from_env();

}  // namespace velbrin::native_surface
