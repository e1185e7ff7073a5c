#pragma once

// The native terminal surface's switches: the terminal switch, the pane probe switch, the probe
// surface's content, and the failure injection point that makes one step of a surface fail on
// purpose so that the fall-back to the portable renderer can be exercised.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin::native_pane {

enum class SurfaceContent : std::uint8_t { Terminal, Diagnostic };

// The steps a failure can be injected before.
enum class FailStage : std::uint8_t { Init, ResizeBuffers, Present, Commit, Wait, DeviceLost };

std::string_view fail_stage_name(FailStage stage);

// One surface's injection point; `stage` none once it fired.
struct NativeFailpoint {
  std::uint32_t remaining = 0;
  std::optional<FailStage> stage;
  friend bool operator==(const NativeFailpoint&, const NativeFailpoint&) = default;
};

// A variable's value as read; none when unset.
using EnvValue = std::optional<std::string>;

// The terminal switch: on when unset or "1", off for "0"; any other value is off with `message`.
struct TerminalSwitch {
  bool enabled = true;
  std::optional<std::string> message;
  friend bool operator==(const TerminalSwitch&, const TerminalSwitch&) = default;
};
TerminalSwitch terminal_switch(const EnvValue& value);

// VELBRIN_NATIVE_TERMINAL from the environment; the message of an invalid value is logged.
bool native_terminal_enabled();

// True only for exactly "1".
bool pane_probe_switch(const EnvValue& value);
bool native_pane_probe_enabled();

// VELBRIN_NATIVE_PANE_PROBE_CONTENT: unset or "diagnostic", or "terminal".
expected<SurfaceContent, std::string> probe_content(const EnvValue& value);

// VELBRIN_NATIVE_PANE_PROBE_FAILPOINT: "stage" or "stage:count"; none when unset.
expected<std::optional<NativeFailpoint>, std::string> parse_failpoint(const EnvValue& value);

// Read anew for each surface.
expected<std::optional<NativeFailpoint>, std::string> failpoint_from_env();
expected<SurfaceContent, std::string> probe_content_from_env();

// Reaching `stage`: true when the failure is to be injected now (the guarded call is then not
// made); the injection is logged and, but for `init`, clears the point.
bool failpoint_hit(std::optional<NativeFailpoint>& point, FailStage stage);

// The error a guarded step fails with when its failure is injected.
std::string injected_failure_text(FailStage stage);

}  // namespace velbrin::native_pane
