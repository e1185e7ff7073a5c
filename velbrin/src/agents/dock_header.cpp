#include "agents/dock_header.h"

#include <algorithm>

#include "agents/launcher/messages.h"
#include "agents/schedule_requests.h"
#include "stores/repeat_plan_rules.h"
#include "widget_style/button_styles.h"

namespace velbrin::agents {
namespace {

runtime::AppElement header_button(const runtime::LookState& look, std::string text,
                                  runtime::AppMessage message) {
  return runtime::ui::button(
             runtime::label(std::move(text), 10, runtime::token(look, theme::ThemeSlot::text_primary)))
      .padding(element::Padding{2, 4, 2, 4})
      .style(widget_style::selectable_button_style(
          runtime::token(look, theme::ThemeSlot::accent),
          runtime::token(look, theme::ThemeSlot::text_primary), runtime::token(look, theme::ThemeSlot::hover),
          runtime::token(look, theme::ThemeSlot::text_muted), 4, false))
      .on_press(std::move(message));
}

runtime::AppElement launcher_button(const runtime::LookState& look, std::string_view english,
                                    bool new_session) {
  return header_button(look, ui_text::fixed_text(english), ToggleLauncherOverlay{new_session});
}

// Round records belong to their plan, and a cancelled input waits for nothing.
std::size_t pending_scheduled_inputs(const std::vector<stores::ScheduledInput>& inputs) {
  return static_cast<std::size_t>(std::ranges::count_if(inputs, [](const stores::ScheduledInput& record) {
    return record.state != stores::ScheduledInputState::Cancelled && stores::is_top_level(record);
  }));
}

}  // namespace

runtime::AppElement agent_dock_header(const runtime::LookState& look,
                                      const schedule_state::ScheduledInputState& scheduled_input,
                                      runtime::WindowId window) {
  std::vector<runtime::AppElement> buttons;
  buttons.push_back(launcher_button(look, "Recent \u25be", false));
  buttons.push_back(launcher_button(look, "+ New \u25be", true));
  if (const std::size_t pending = pending_scheduled_inputs(scheduled_input.scheduled_inputs); pending > 0)
    buttons.push_back(header_button(look, "\u23f1 " + std::to_string(pending), OpenSchedulePanel{window}));
  return runtime::ui::row(std::move(buttons)).spacing(4).align_y(element::Align::center);
}

}  // namespace velbrin::agents
