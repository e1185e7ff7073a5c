#include "settings_dialog/about_card.h"

#include <string>
#include <utility>
#include <vector>

#include "base/program_version.h"
#include "self_update/messages.h"
#include "ui_text/interface_language.h"
#include "widget_style/button_styles.h"

namespace velbrin::settings_dialog {
namespace {

using self_update::UpdateState;

struct AboutLines {
  std::vector<runtime::AppElement> children;
  const theme::ThemeTokens& palette;

  void data(std::string text, float size, theme::ThemeSlot slot) {
    children.push_back(runtime::ui::text(std::move(text)).size(size).color(palette.color(slot)));
  }
  void fixed(std::string_view english, float size, theme::ThemeSlot slot) {
    data(ui_text::fixed_text(english), size, slot);
  }
  // The placeholder is filled first; the finished line is what gets translated.
  void formatted(std::string_view pattern, const std::string& value, float size, theme::ThemeSlot slot) {
    std::string text(pattern);
    text.replace(text.find("{}"), 2, value);
    data(ui_text::localized_text(std::move(text)), size, slot);
  }
  void button(std::string_view english, runtime::AppMessage message) {
    const element::Color fill = palette.color(theme::ThemeSlot::accent_muted);
    children.push_back(runtime::ui::button(runtime::ui::text(ui_text::fixed_text(english))
                                               .size(11)
                                               .color(palette.color(theme::ThemeSlot::text_primary)))
                           .padding(element::Padding::symmetric(5, 10))
                           .style(widget_style::two_state_button_style(
                               fill, fill, palette.color(theme::ThemeSlot::text_primary), fill, 4))
                           .on_press(std::move(message))
                           .id(kAboutUpdateButtonId));
  }
};

void add_update_state(const self_update::SelfUpdateState& self_update, AboutLines& lines) {
  const std::string& version = self_update.update_version;
  const runtime::AppMessage check = self_update::CheckForUpdates{.manual = true};
  switch (self_update.update_state) {
    case UpdateState::Unavailable:
      lines.fixed("Online updates are unavailable in this build.", 11, theme::ThemeSlot::text_muted);
      return;
    case UpdateState::StoreManaged:
      lines.fixed("Microsoft Store manages installation and updates for this build.", 11,
                  theme::ThemeSlot::text_muted);
      return;
    case UpdateState::Idle:
      lines.button("Check for updates", check);
      return;
    case UpdateState::Checking:
      lines.fixed("Checking for updates…", 11, theme::ThemeSlot::text_muted);
      return;
    case UpdateState::UpToDate:
      lines.fixed("Velbrin is up to date.", 11, theme::ThemeSlot::text_muted);
      lines.button("Check again", check);
      return;
    case UpdateState::Available:
      lines.formatted("Version {} is available.", version, 11, theme::ThemeSlot::text_primary);
      if (self_update.update_published)
        lines.formatted("Published {}", *self_update.update_published, 10, theme::ThemeSlot::text_muted);
      if (self_update.update_notes) lines.data(*self_update.update_notes, 11, theme::ThemeSlot::text_muted);
      lines.button("Download update", self_update::UpdateActionPressed{});
      return;
    case UpdateState::Downloading:
      lines.formatted("Downloading and verifying version {}…", version, 11, theme::ThemeSlot::text_muted);
      lines.fixed("Your sessions will stay open until the signed update is ready.", 10,
                  theme::ThemeSlot::text_muted);
      return;
    case UpdateState::Ready:
      lines.formatted("Version {} is ready to install.", version, 11, theme::ThemeSlot::text_primary);
      lines.fixed("The update is ready. Restart when convenient.", 10, theme::ThemeSlot::text_muted);
      lines.button("Restart and update", self_update::UpdateActionPressed{});
      return;
    case UpdateState::Confirming:
      lines.formatted("Confirming version {} is still current…", version, 11, theme::ThemeSlot::text_muted);
      return;
    case UpdateState::Installing:
      lines.formatted("Installing version {}…", version, 11, theme::ThemeSlot::text_muted);
      return;
    case UpdateState::Failed:
      lines.data(self_update.update_failure, 11, theme::ThemeSlot::error);
      lines.button("Retry", check);
      return;
  }
}

}  // namespace

runtime::AppElement about_card(const self_update::SelfUpdateState& self_update,
                               const runtime::LookState& look) {
  AboutLines lines{{}, look.theme};
  // The product name and release line stay in English in every interface language.
  lines.data("Velbrin", 14, theme::ThemeSlot::text_primary);
  lines.data("Version " + std::string(kProgramVersion), 11, theme::ThemeSlot::text_muted);
  lines.fixed("Agent-native terminal for Claude Code, Codex, and OpenCode.", 11,
              theme::ThemeSlot::text_muted);
  lines.children.push_back(runtime::ui::space(element::Length::shrink(), element::Length::fixed(8)));
  lines.fixed("Online updates", 12, theme::ThemeSlot::text_primary);
  add_update_state(self_update, lines);
  return runtime::ui::column(std::move(lines.children)).spacing(4);
}

}  // namespace velbrin::settings_dialog
