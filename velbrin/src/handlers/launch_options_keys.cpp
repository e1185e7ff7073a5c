/*
 * Lets Escape close the launch options while they are open; an empty result leaves other keys
 * unclaimed.
 */
#include "handlers/launch_options_keys.h"

namespace velbrin::handlers {

PickerKey launch_options_key(const app::App& app, const app::KeyPressed& press) {
  if (!app.launch_options || press.key != app::LogicalKey(app::NamedKey::Escape)) return {};
  return {true, app::AppMessage(app::CloseLaunchOptions{})};
}

}  // namespace velbrin::handlers
