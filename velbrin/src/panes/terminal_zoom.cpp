#include "panes/terminal_zoom.h"

#include <algorithm>

#include "panes/interface_scale.h"

namespace velbrin::panes {
namespace {

constexpr float kStepPoints = 0.5f;

}  // namespace

runtime::Task zoom_terminal_font(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                 const WindowContentView& content, std::int32_t steps,
                                 const config::OptionalPath& config_toml) {
  const float step = static_cast<float>(std::clamp(steps, -32768, 32767)) * kStepPoints;
  // Every window is laid out again at the new cell size, its panes' ptys with it.
  persist_terminal_font_size(panes, workspace, content, panes.terminal_font.size + step, config_toml);
  return {};
}

}  // namespace velbrin::panes
