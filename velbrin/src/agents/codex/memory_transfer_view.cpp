#include "agents/codex/memory_transfer_view.h"

#include "agents/session_palette_messages.h"
#include "shared_widgets/chips.h"
#include "widget_style/container_styles.h"

namespace velbrin::agents {
namespace {

runtime::AppElement dialog_button(std::string_view english, runtime::AppMessage message, std::string id) {
  return runtime::ui::button(runtime::ui::text(ui_text::fixed_text(english)).size(10).line_height(1.3f))
      .padding(element::Padding{2, 8, 2, 8})
      .on_press(std::move(message))
      .id(std::move(id));
}

}  // namespace

std::optional<runtime::AppElement> memory_transfer_dialog_view(const agent_state::AgentsState& agents,
                                                               const runtime::WorkspaceState& workspace,
                                                               const runtime::LookState& look,
                                                               runtime::WindowId window) {
  if (!agents.memory_transfer || agents.memory_transfer->window != window || workspace.pending_shutdown)
    return std::nullopt;
  std::vector<runtime::AppElement> column;
  column.push_back(
      runtime::ui::text(ui_text::fixed_text("Codex migration checklist")).size(11).line_height(1.3f));
  for (std::size_t i = 0; i < agent_state::kMemoryTransferOptions; ++i) {
    const auto option = static_cast<MemoryTransferOption>(i);
    column.push_back(shared_widgets::checklist_item<runtime::AppMessage>(
                         std::string(kMemoryTransferLabels[i]), agents.memory_transfer->options[i], 10, 1.0f,
                         memory_transfer_toggle_message(option))
                         .id("memory-transfer-option-" + std::to_string(i)));
  }
  column.push_back(runtime::ui::row(dialog_button("Cancel", CancelMemoryTransfer{}, "memory-transfer-cancel"),
                                    dialog_button("Insert", InsertMemoryTransfer{}, "memory-transfer-insert"))
                       .spacing(4));
  runtime::AppElement card =
      runtime::ui::container(runtime::ui::column(std::move(column)).spacing(4))
          .padding(8)
          .width(360)
          .style(widget_style::plain_card_style(runtime::token(look, theme::ThemeSlot::bg_surface),
                                                runtime::token(look, theme::ThemeSlot::border), 1, 8))
          .id("memory-transfer-dialog");
  runtime::AppElement centred = runtime::ui::container(runtime::ui::opaque(std::move(card)))
                                    .width(element::Length::fill())
                                    .height(element::Length::fill())
                                    .center();
  runtime::AppElement outside =
      runtime::ui::mouse_area(runtime::ui::space(element::Length::fill(), element::Length::fill()))
          .on_press(CancelMemoryTransfer{});
  return runtime::ui::stack(std::move(outside), std::move(centred));
}

runtime::SwitchMapper memory_transfer_toggle_message(MemoryTransferOption option) {
  return [option](bool on) -> runtime::AppMessage { return SetMemoryTransferOption{on, option}; };
}

}  // namespace velbrin::agents
