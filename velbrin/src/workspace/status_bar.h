#pragma once

// The window's bottom strip: the summary of its panes and agents, the interface scale control,
// the version and the keyboard shortcuts button.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/look_state.h"
#include "runtime/status_bar_height.h"
#include "runtime/status_notice.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"
#include "self_update/state.h"
#include "ui_text/labels.h"

namespace velbrin::workspace {

// "v" with the release number, then the commit the build was made from when it knows one.
std::string version_text();

// `pill_pressed` is what a pressable update pill sends; the application names it.
runtime::AppElement status_bar_view(const runtime::LookState& look, const runtime::StatusNoticeState& notice,
                                    const runtime::WorkspaceState& workspace,
                                    const self_update::SelfUpdateState& update,
                                    const std::vector<ui_text::StatusSegment>& segments,
                                    runtime::AppMessage pill_pressed);

// What the update pill shows for a state; none for the states without a pill.
struct UpdatePill {
  std::string text;  // already localized
  std::string tooltip;
  std::uint8_t tone = 0;
  bool pressable = true;
};
std::optional<UpdatePill> update_pill(self_update::UpdateState state, const std::string& version);

// 100 × 1.2^level, rounded: "100%" at level 0.
std::string interface_scale_percent(float level);

}  // namespace velbrin::workspace
