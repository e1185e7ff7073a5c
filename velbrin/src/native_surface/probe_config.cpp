#include "native_surface/probe_config.h"

#include <cstdlib>
#include <utility>

#include "app_paths/app_paths.h"
#include "base/unicode_text.h"
#include "base/utf8.h"

namespace velbrin::native_surface {
namespace {

constexpr std::string_view kRendererVariable = "VELBRIN_NATIVE_PANE_PROBE_RENDERER";
constexpr std::string_view kWindowVariable = "VELBRIN_NATIVE_PANE_PROBE_WINDOW";
constexpr std::string_view kLayoutVariable = "VELBRIN_NATIVE_PANE_PROBE_LAYOUT";
constexpr std::string_view kOverlayVariable = "VELBRIN_NATIVE_PANE_PROBE_OVERLAY";
constexpr std::string_view kTransitionVariable = "VELBRIN_NATIVE_PANE_PROBE_TRANSITION";

template <typename Value>
struct Choice {
  std::string_view text;
  Value value;
};

constexpr Choice<ProbeOverlay> kOverlays[] = {{"shortcuts", ProbeOverlay::Shortcuts},
                                              {"launcher-new", ProbeOverlay::LauncherNew},
                                              {"launcher-recent", ProbeOverlay::LauncherRecent}};

// The value named exactly (letter case counts) by the variable, its default when unset, or the
// rejection naming the variable, the value and `expected`.
template <typename Value, std::size_t N>
std::variant<Value, ProbeRejected> parse_choice(const EnvLookup& lookup, std::string_view variable,
                                                Value fallback, const Choice<Value> (&choices)[N],
                                                std::string_view expected) {
  const std::optional<std::string> raw = lookup(variable);
  if (!raw) return fallback;
  for (const Choice<Value>& choice : choices) {
    if (*raw == choice.text) return choice.value;
  }
  return ProbeRejected{"invalid " + std::string(variable) + "=" + utf8_lossy(*raw) + "; expected " +
                       std::string(expected)};
}

std::optional<std::string> probe_profile(const EnvLookup& lookup) {
  const std::optional<std::string> raw = lookup("VELBRIN_NATIVE_PANE_PROBE_PROFILE");
  if (!raw || !is_valid_utf8(*raw)) return std::nullopt;
  const std::string_view trimmed = trim_unicode_white_space(*raw);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The first combination rule the configuration breaks; none when it keeps them all.
std::optional<std::string> broken_rule(const NativeProbeConfig& config) {
  const bool detached = config.window == ProbeWindow::Detached;
  const bool overlay = config.overlay != ProbeOverlay::None;
  const bool transition = config.transition != ProbeTransition::None;
  if (config.renderer == ProbeRenderer::Portable) {
    if (detached)
      return "VELBRIN_NATIVE_PANE_PROBE_RENDERER=portable requires VELBRIN_NATIVE_PANE_PROBE_WINDOW=main";
    if (!config.profile)
      return "VELBRIN_NATIVE_PANE_PROBE_RENDERER=portable requires a non-empty "
             "VELBRIN_NATIVE_PANE_PROBE_PROFILE";
    if (overlay)
      return "VELBRIN_NATIVE_PANE_PROBE_RENDERER=portable does not support VELBRIN_NATIVE_PANE_PROBE_OVERLAY";
    if (transition)
      return "VELBRIN_NATIVE_PANE_PROBE_RENDERER=portable does not support "
             "VELBRIN_NATIVE_PANE_PROBE_TRANSITION";
    return std::nullopt;
  }
  if (detached && !config.profile)
    return "VELBRIN_NATIVE_PANE_PROBE_WINDOW=detached requires a non-empty VELBRIN_NATIVE_PANE_PROBE_PROFILE";
  if (detached && config.layout != ProbeLayout::Single)
    return "VELBRIN_NATIVE_PANE_PROBE_WINDOW=detached requires VELBRIN_NATIVE_PANE_PROBE_LAYOUT=single";
  if (overlay && !config.profile)
    return "VELBRIN_NATIVE_PANE_PROBE_OVERLAY requires a non-empty VELBRIN_NATIVE_PANE_PROBE_PROFILE";
  if (overlay && transition && detached)
    return "VELBRIN_NATIVE_PANE_PROBE_TRANSITION and VELBRIN_NATIVE_PANE_PROBE_OVERLAY are mutually "
           "exclusive";
  if (transition && !detached)
    return "VELBRIN_NATIVE_PANE_PROBE_TRANSITION=redock requires VELBRIN_NATIVE_PANE_PROBE_WINDOW=detached";
  return std::nullopt;
}

}  // namespace

std::string_view probe_overlay_name(ProbeOverlay overlay) {
  for (const Choice<ProbeOverlay>& choice : kOverlays)
    if (choice.value == overlay) return choice.text;
  return "none";
}

ProbeConfigResult native_probe_config(const EnvLookup& lookup, bool isolated) {
  if (isolated || lookup("VELBRIN_NATIVE_PANE_PROBE") != "1") return ProbeDisabled{};
  NativeProbeConfig config;
  config.profile = probe_profile(lookup);
  // Each parse either fills its field or ends the reading with the rejection.
  const auto take = [](auto parsed, auto& field) -> std::optional<ProbeRejected> {
    if (auto* rejected = std::get_if<ProbeRejected>(&parsed)) return std::move(*rejected);
    field = std::get<0>(parsed);
    return std::nullopt;
  };
  static constexpr Choice<ProbeRenderer> kRenderers[] = {{"native", ProbeRenderer::Native},
                                                         {"portable", ProbeRenderer::Portable}};
  static constexpr Choice<ProbeWindow> kWindows[] = {{"main", ProbeWindow::Main},
                                                     {"detached", ProbeWindow::Detached}};
  static constexpr Choice<ProbeLayout> kLayouts[] = {
      {"single", ProbeLayout::Single}, {"split", ProbeLayout::Split}, {"split-tabs", ProbeLayout::SplitTabs}};
  static constexpr Choice<ProbeTransition> kTransitions[] = {{"redock", ProbeTransition::Redock}};
  if (auto rejected = take(
          parse_choice(lookup, kRendererVariable, ProbeRenderer::Native, kRenderers, "native or portable"),
          config.renderer))
    return *rejected;
  if (auto rejected =
          take(parse_choice(lookup, kWindowVariable, ProbeWindow::Main, kWindows, "main or detached"),
               config.window))
    return *rejected;
  // Without a profile there is nothing to arrange: the layout is not looked at.
  if (config.profile) {
    if (auto rejected = take(parse_choice(lookup, kLayoutVariable, ProbeLayout::Single, kLayouts,
                                          "single, split, or split-tabs"),
                             config.layout))
      return *rejected;
  }
  if (auto rejected = take(parse_choice(lookup, kOverlayVariable, ProbeOverlay::None, kOverlays,
                                        "shortcuts, launcher-new, or launcher-recent"),
                           config.overlay))
    return *rejected;
  if (auto rejected =
          take(parse_choice(lookup, kTransitionVariable, ProbeTransition::None, kTransitions, "redock"),
               config.transition))
    return *rejected;
  if (std::optional<std::string> broken = broken_rule(config)) return ProbeRejected{std::move(*broken)};
  return config;
}

ProbeConfigResult native_probe_config_from_env() {
  ensure_app_paths();
  const EnvLookup process = [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  return native_probe_config(process, app_paths().is_isolated());
}

}  // namespace velbrin::native_surface
