#include "agents/codex/memory_transfer_view.h"

#include "agents/session_palette_messages.h"
#include "shared_widgets/chips.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

AppElement dialog_button(std::string_view english, app::AppMessage message, std::string id) {
  return ui::button(ui::text(ui_text::fixed_text(english)).size(10).line_height(1.3f))
      .padding(Padding{2, 8, 2, 8})
      .on_press(std::move(message))
      .id(std::move(id));
}

}  // namespace

std::optional<AppElement> memory_transfer_dialog_view(const app::AgentsState& agents,
                                                      const app::WorkspaceState& workspace,
                                                      const app::LookState& look, app::WindowId window) {
  if (!agents.memory_transfer || agents.memory_transfer->window != window || workspace.pending_shutdown)
    return std::nullopt;
  std::vector<AppElement> column;
  column.push_back(ui::text(ui_text::fixed_text("Codex migration checklist")).size(11).line_height(1.3f));
  for (std::size_t i = 0; i < app::kMemoryTransferOptions; ++i) {
    const auto option = static_cast<app::MemoryTransferOption>(i);
    column.push_back(shared_widgets::checklist_item<app::AppMessage>(
                         std::string(kMemoryTransferLabels[i]), agents.memory_transfer->options[i], 10, 1.0f,
                         memory_transfer_toggle_message(option))
                         .id("memory-transfer-option-" + std::to_string(i)));
  }
  column.push_back(ui::row(dialog_button("Cancel", app::CancelMemoryTransfer{}, "memory-transfer-cancel"),
                           dialog_button("Insert", app::InsertMemoryTransfer{}, "memory-transfer-insert"))
                       .spacing(4));
  AppElement card = ui::container(ui::column(std::move(column)).spacing(4))
                        .padding(8)
                        .width(360)
                        .style(widget_style::plain_card_style(token(look, ThemeSlot::bg_surface),
                                                              token(look, ThemeSlot::border), 1, 8))
                        .id("memory-transfer-dialog");
  AppElement centred =
      ui::container(ui::opaque(std::move(card))).width(Length::fill()).height(Length::fill()).center();
  AppElement outside =
      ui::mouse_area(ui::space(Length::fill(), Length::fill())).on_press(app::CancelMemoryTransfer{});
  return ui::stack(std::move(outside), std::move(centred));
}

SwitchMapper memory_transfer_toggle_message(app::MemoryTransferOption option) {
  return [option](bool on) -> app::AppMessage { return app::SetMemoryTransferOption{on, option}; };
}

}  // namespace velbrin::view
