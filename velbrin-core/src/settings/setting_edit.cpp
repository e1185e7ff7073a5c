#include "settings/setting_edit.h"

#include <algorithm>
#include <cmath>

#include "base/unicode_text.h"
#include "relay/invite.h"

namespace velbrin::settings {
namespace {

constexpr std::string_view kPresentModes[] = {"fifo",     "vsync",     "mailbox",
                                              "no_vsync", "immediate", "fifo_relaxed"};

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool contains(std::string_view text, const std::string& query) {
  return lowered(text).find(query) != std::string::npos;
}

ApplyOutcome clamp_count(std::uint64_t& target, const SettingValue& value, std::int64_t low,
                         std::int64_t high) {
  const auto* number = std::get_if<std::int64_t>(&value);
  if (!number) return ApplyOutcome::Ignored;
  target = static_cast<std::uint64_t>(std::clamp(*number, low, high));
  return ApplyOutcome::Applied;
}

ApplyOutcome store_bool(bool& target, const SettingValue& value) {
  const auto* flag = std::get_if<bool>(&value);
  if (!flag) return ApplyOutcome::Ignored;
  target = *flag;
  return ApplyOutcome::Applied;
}

ApplyOutcome store_text(std::string& target, SettingValue& value) {
  auto* text = std::get_if<std::string>(&value);
  if (!text) return ApplyOutcome::Ignored;
  target = std::move(*text);
  return ApplyOutcome::Applied;
}

ApplyOutcome store_optional_family(std::optional<std::string>& target, SettingValue& value) {
  auto* text = std::get_if<OptionalText>(&value);
  if (!text) return ApplyOutcome::Ignored;
  if (!text->value || text->value->empty()) {
    target.reset();
  } else {
    target = std::move(*text->value);
  }
  return ApplyOutcome::Applied;
}

ApplyOutcome apply_zoom(float& target, const SettingValue& value) {
  double number = 0;
  if (const auto* whole = std::get_if<std::int64_t>(&value)) {
    number = static_cast<double>(*whole);
  } else if (const auto* fraction = std::get_if<double>(&value)) {
    if (!std::isfinite(*fraction)) return ApplyOutcome::Invalid;
    number = *fraction;
  } else {
    return ApplyOutcome::Ignored;
  }
  target = static_cast<float>(std::clamp(number, -8.0, 8.0));
  return ApplyOutcome::Applied;
}

ApplyOutcome apply_font_size(float& target, const SettingValue& value) {
  const auto* number = std::get_if<double>(&value);
  if (!number) return ApplyOutcome::Ignored;
  if (std::isnan(*number)) return ApplyOutcome::Invalid;
  target = static_cast<float>(std::clamp(*number, 4.0, 96.0));
  return ApplyOutcome::Applied;
}

// A Text or an OptionalText as an optional text; none for any other kind.
std::optional<std::optional<std::string>> optional_text_of(SettingValue& value) {
  if (auto* text = std::get_if<std::string>(&value)) return std::optional<std::string>(std::move(*text));
  if (auto* optional = std::get_if<OptionalText>(&value)) return std::move(optional->value);
  return std::nullopt;
}

ApplyOutcome apply_broker_url(std::optional<std::string>& target, SettingValue& value) {
  std::optional<std::optional<std::string>> text = optional_text_of(value);
  if (!text) return ApplyOutcome::Ignored;
  auto normalized = normalize_broker_url(*text);
  if (std::holds_alternative<BrokerUrlRefused>(normalized)) return ApplyOutcome::Invalid;
  target = std::move(std::get<std::optional<std::string>>(normalized));
  return ApplyOutcome::Applied;
}

ApplyOutcome apply_present_mode(std::optional<std::string>& target, SettingValue& value) {
  std::optional<std::optional<std::string>> text = optional_text_of(value);
  if (!text) return ApplyOutcome::Ignored;
  if (!*text) {
    target.reset();
    return ApplyOutcome::Applied;
  }
  if (std::find(std::begin(kPresentModes), std::end(kPresentModes), **text) == std::end(kPresentModes)) {
    return ApplyOutcome::Invalid;
  }
  target = std::move(*text);
  return ApplyOutcome::Applied;
}

ApplyOutcome apply(Settings& s, SettingField field, SettingValue& value) {
  switch (field) {
    case SettingField::Language: {
      const auto* text = std::get_if<std::string>(&value);
      if (!text) return ApplyOutcome::Ignored;
      const std::optional<InterfaceLanguage> language = parse_language(*text);
      if (!language) return ApplyOutcome::Invalid;
      s.language = *language;
      return ApplyOutcome::Applied;
    }
    case SettingField::Theme:
      return store_text(s.theme, value);
    case SettingField::ZoomLevel:
      return apply_zoom(s.zoom_level, value);
    case SettingField::ConfirmOnClose:
      return store_bool(s.confirm_on_close, value);
    case SettingField::AutomaticUpdates:
      return store_bool(s.automatic_updates, value);
    case SettingField::FontFamily:
      return store_text(s.font_family, value);
    case SettingField::FontSize:
      return apply_font_size(s.font_size, value);
    case SettingField::FontFallback: {
      auto* list = std::get_if<TextList>(&value);
      if (!list) return ApplyOutcome::Ignored;
      s.font_fallback = std::move(list->items);
      return ApplyOutcome::Applied;
    }
    case SettingField::FontBoldFamily:
      return store_optional_family(s.bold_family, value);
    case SettingField::FontItalicFamily:
      return store_optional_family(s.italic_family, value);
    case SettingField::ScrollbackRows:
      return clamp_count(s.scrollback_rows, value, 1, 50000);
    case SettingField::KeepAgentPaneOnExit:
      return store_bool(s.keep_agent_pane_on_exit, value);
    case SettingField::ClaudeFullscreen:
      return store_bool(s.claude_fullscreen, value);
    case SettingField::CodexFullscreen:
      return store_bool(s.codex_fullscreen, value);
    case SettingField::CodexCapacityRetry:
      return store_bool(s.codex_auto_retry_capacity, value);
    case SettingField::LiveShareBrokerUrl:
      return apply_broker_url(s.broker_url, value);
    case SettingField::LiveShareAllowInsecureLoopback:
      return store_bool(s.allow_insecure_loopback, value);
    case SettingField::RemoteStatusSecs:
      return clamp_count(s.remote_status_secs, value, 2, 120);
    case SettingField::RemoteProbeTimeoutSecs:
      return clamp_count(s.probe_timeout_secs, value, 5, 120);
    case SettingField::ShutdownTimeoutMs:
      return clamp_count(s.shutdown_timeout_ms, value, 0, 60000);
    case SettingField::PresentMode:
      return apply_present_mode(s.present_mode, value);
    case SettingField::GraphemeClusters:
      return store_bool(s.grapheme_clusters, value);
  }
  return ApplyOutcome::Ignored;
}

}  // namespace

ApplyResult apply_setting_value(Settings& settings, SettingField field, SettingValue value) {
  // Rules change the record only when they apply, so a refusal leaves it as it was.
  return ApplyResult{apply(settings, field, value), field};
}

std::variant<std::optional<std::string>, BrokerUrlRefused> normalize_broker_url(
    const std::optional<std::string>& text) {
  if (!text) return std::optional<std::string>();
  const std::string_view trimmed = trim_unicode_white_space(*text);
  if (trimmed.empty()) return std::optional<std::string>();
  auto url = relay::parse_broker_url(trimmed, true);
  if (!url) return BrokerUrlRefused{};
  return std::optional<std::string>(url->text);
}

std::vector<SettingField> filter_settings_rows(const SettingsSchema& schema, std::string_view search) {
  const std::string query = lowered(trim_unicode_white_space(search));
  std::vector<SettingField> fields;
  for (const SettingsSection& section : schema) {
    const bool whole_section = query.empty() || contains(section.title, query);
    for (const SettingsGroup& group : section.groups) {
      const auto* rows = std::get_if<std::vector<SettingsRow>>(&group.body);
      if (!rows) continue;
      for (const SettingsRow& row : *rows) {
        if (whole_section || contains(row.label, query) || contains(row.help, query) ||
            contains(group.title, query)) {
          fields.push_back(row.field);
        }
      }
    }
  }
  return fields;
}

}  // namespace velbrin::settings
