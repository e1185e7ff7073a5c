/*
 * Serialises a store's JSON in one place and catches nlohmann's exceptions, so callers get an
 * absent result instead of a throw.
 */
#include "stores/store_json.h"

#include "base/log.h"

namespace velbrin::stores {

std::optional<std::string> dump_store_json(const nlohmann::ordered_json& value, std::string_view what) {
  try {
    return value.dump(2);
  } catch (const nlohmann::json::exception& error) {
    log::info(log::kPlatform, "{} serialize failed: {}", what, error.what());
    return std::nullopt;
  }
}

}  // namespace velbrin::stores
