/*
 * Turns environment variables into the native surface's settings and counts down to an injected
 * failure. The parsers take the value as an argument, while thin wrappers read the variable and
 * call them. Bad text for the terminal switch turns the feature off with a message, whereas bad
 * probe content or failpoint text comes back as an error. One table maps stage names both ways,
 * for parsing and for messages.
 */
#include "native_pane/native_switches.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "base/log.h"
#include "base/utf8.h"

namespace velbrin::native_pane {
namespace {

// The error text in `parse_failpoint` lists these names by hand, so a new stage must be added
// there too.
constexpr std::array<std::pair<std::string_view, FailStage>, 6> kStages{{
    {"init", FailStage::Init},
    {"resize-buffers", FailStage::ResizeBuffers},
    {"present", FailStage::Present},
    {"commit", FailStage::Commit},
    {"wait", FailStage::Wait},
    {"device-lost", FailStage::DeviceLost},
}};

// `occurrence_error` spells this limit out in its text; change both together.
constexpr std::uint32_t kMaxOccurrence = 10000;

EnvValue env(const char* name) {
  const char* raw = std::getenv(name);
  if (!raw) return std::nullopt;
  // Copied, as a later change to the environment may invalidate the pointer. A variable set to
  // nothing gives an empty string, not none.
  return std::string(raw);
}

std::string occurrence_error(std::string_view shown) {
  return fmt::format("invalid VELBRIN_NATIVE_PANE_PROBE_FAILPOINT occurrence {}; expected 1..=10000", shown);
}

// An unsigned decimal of at most 32 bits with an optional leading "+"; none otherwise.
std::optional<std::uint32_t> occurrence_number(std::string_view text) {
  // `from_chars` accepts no plus sign. One is dropped, so "+5" is 5, while "+" and "++5" give
  // none.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Digits alone can still overflow: 4294967296 is refused here.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

std::string_view fail_stage_name(FailStage stage) {
  for (const auto& [name, value] : kStages) {
    if (value == stage) return name;
  }
  return "unknown";
}

TerminalSwitch terminal_switch(const EnvValue& value) {
  // A default-built switch is enabled. A variable set to an empty string matches neither case and
  // ends in the message.
  if (!value || *value == "1") return {};
  if (*value == "0") return {false, std::nullopt};
  return {false, fmt::format("invalid VELBRIN_NATIVE_TERMINAL={}; expected 0 or 1; native terminal disabled",
                             utf8_lossy(*value))};
}

bool native_terminal_enabled() {
  const TerminalSwitch choice = terminal_switch(env("VELBRIN_NATIVE_TERMINAL"));
  if (choice.message) log::write_line(log::kPlatform, *choice.message);
  return choice.enabled;
}

bool pane_probe_switch(const EnvValue& value) { return value && *value == "1"; }

bool native_pane_probe_enabled() { return pane_probe_switch(env("VELBRIN_NATIVE_PANE_PROBE")); }

expected<SurfaceContent, std::string> probe_content(const EnvValue& value) {
  if (!value || *value == "diagnostic") return SurfaceContent::Diagnostic;
  if (*value == "terminal") return SurfaceContent::Terminal;
  return fail(fmt::format("invalid VELBRIN_NATIVE_PANE_PROBE_CONTENT={}; expected diagnostic or terminal",
                          utf8_lossy(*value)));
}

expected<std::optional<NativeFailpoint>, std::string> parse_failpoint(const EnvValue& value) {
  if (!value) return std::optional<NativeFailpoint>{};
  // Checked first so that the messages below can quote the text as it stands.
  if (!is_valid_utf8(*value))
    return fail(
        std::string("VELBRIN_NATIVE_PANE_PROBE_FAILPOINT must contain valid Unicode diagnostic text"));
  const std::string_view whole = *value;
  // Splits at the first colon: "present" counts as 1 and "present:3" as 3, while "present:" and
  // "present:2:3" leave a count that `occurrence_number` refuses.
  const std::size_t colon = whole.find(':');
  const std::string_view stage_text = whole.substr(0, colon);
  const std::string_view count_text = colon == std::string_view::npos ? "1" : whole.substr(colon + 1);
  std::optional<FailStage> stage;
  for (const auto& [name, named] : kStages) {
    if (stage_text == name) stage = named;
  }
  if (!stage)
    return fail(
        fmt::format("invalid VELBRIN_NATIVE_PANE_PROBE_FAILPOINT={}; expected init, resize-buffers, "
                    "present, commit, wait, or device-lost, optionally followed by :N",
                    whole));
  const std::optional<std::uint32_t> count = occurrence_number(count_text);
  if (!count) return fail(occurrence_error(count_text));
  if (*count < 1 || *count > kMaxOccurrence) return fail(occurrence_error(std::to_string(*count)));
  return std::optional<NativeFailpoint>{NativeFailpoint{*count, *stage}};
}

expected<std::optional<NativeFailpoint>, std::string> failpoint_from_env() {
  return parse_failpoint(env("VELBRIN_NATIVE_PANE_PROBE_FAILPOINT"));
}

expected<SurfaceContent, std::string> probe_content_from_env() {
  return probe_content(env("VELBRIN_NATIVE_PANE_PROBE_CONTENT"));
}

bool failpoint_hit(std::optional<NativeFailpoint>& point, FailStage stage) {
  if (!point || point->stage != stage) return false;
  // Only visits to the point's own stage count. With "present:3" the count goes 3 to 2, 2 to 1,
  // then 1 to 0, and the third present fails; a count of 0 fires at once.
  const std::uint32_t before = point->remaining;
  point->remaining = before == 0 ? 0 : before - 1;
  if (before > 1) return false;
  // `init` is reached once per surface, so its point is left as it is.
  if (stage != FailStage::Init) point->stage.reset();
  log::info(log::kPlatform, "injecting native terminal surface failure at {}", fail_stage_name(stage));
  return true;
}

std::string injected_failure_text(FailStage stage) {
  if (stage == FailStage::DeviceLost) return "the GL device was lost (injected)";
  return fmt::format("unexpected failure (injected at {})", fail_stage_name(stage));
}

}  // namespace velbrin::native_pane
