#pragma once

// The settings editor's rules: applying one edited value to the record (kind check, clamps,
// accepted texts), normalising the relay broker address, and the rows a search selects.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/settings.h"
#include "settings/settings_schema.h"

namespace velbrin::settings {

enum class ApplyOutcome { Ignored, Invalid, Applied };

struct ApplyResult {
  ApplyOutcome outcome = ApplyOutcome::Ignored;
  SettingField field = SettingField::Language;
  friend bool operator==(const ApplyResult&, const ApplyResult&) = default;
};

// A value of a kind the row does not take is Ignored, a refused one Invalid; neither changes
// the record.
ApplyResult apply_setting_value(Settings& settings, SettingField field, SettingValue value);

struct BrokerUrlRefused {
  friend bool operator==(const BrokerUrlRefused&, const BrokerUrlRefused&) = default;
};

// None or blank gives none; "wss", or "ws" to a loopback host, gives the serialised URL.
std::variant<std::optional<std::string>, BrokerUrlRefused> normalize_broker_url(
    const std::optional<std::string>& text);

// The rows whose section title, group title, label or help text holds the trimmed query, ASCII
// case ignored; every row for an empty query. Schema order.
std::vector<SettingField> filter_settings_rows(const SettingsSchema& schema, std::string_view search);

}  // namespace velbrin::settings
