#pragma once

// The broker configuration as a TOML file: one key per `BrokerConfig` field under its own name,
// the three rate limits as tables with `per_minute` and `burst`. `listen` is required; every
// other key falls back to the default record. Unknown keys and values of the wrong type are
// refused, so that a misspelt setting never goes unnoticed.

#include <filesystem>
#include <string_view>

#include "base/expected.h"
#include "broker/config.h"

namespace velbrin::broker {

// Io when the file cannot be read; otherwise as `parse_broker_config`.
expected<BrokerConfig, BrokerConfigError> read_broker_config_file(const std::filesystem::path& path);

// Parse for text that is not TOML or a document that does not fit the record (its source names
// the line and the key); Invalid for a record that `validate_broker_config` refuses.
expected<BrokerConfig, BrokerConfigError> parse_broker_config(std::string_view text);

}  // namespace velbrin::broker
