// Buttons that take no press, painted by a real window host on Qt's offscreen platform: their
// labels come out in the theme's disabled tone, and the same buttons taking presses keep their
// own colour, so nothing that cannot be pressed looks pressable.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <functional>
#include <string>

#include "app_qt/host_tree.h"
#include "app_qt/window_host.h"
#include "live_share/join_dialog_view.h"
#include "live_share/share_dialog_view.h"
#include "offscreen_application.h"
#include "settings_dialog/row_control.h"
#include "theme/builtin_themes.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"

namespace velbrin::app_qt {
namespace {

using runtime::AppElement;
using theme::ThemeSlot;

// Built on first use and kept to the end of the program, so every view and every expected colour
// comes from the same tokens and the reference stays valid.
const theme::ThemeTokens& palette() {
  static const theme::ThemeTokens tokens = theme::default_theme_colors();
  return tokens;
}

element::Color tone(ThemeSlot slot) { return palette().color(slot); }

// With a server, the only saved one is also the selected one, so sharing can start. Without, the
// dialog is set to use another server while no address is filled in, which leaves the start button
// nothing to share through.
live_share::ShareDialog share_dialog(bool with_server) {
  live_share::ShareDialog dialog;
  dialog.label = "velbrin";
  if (with_server) {
    dialog.servers = {{"Configured server", "wss://relay.example.org/ws"}};
    dialog.selected_server = dialog.servers.front();
  } else {
    dialog.use_other_server = true;
  }
  return dialog;
}

// The one saved session is marked available, so its row and "Forget" button are there whatever the
// invite says. An empty invite turns off "Join", and `connecting` turns off "Forget".
live_share::JoinDialog join_dialog(std::string invite, bool connecting) {
  live_share::JoinDialog dialog;
  dialog.invite_text = std::move(invite);
  dialog.connecting = connecting;
  stores::RecentLiveShare record;
  record.room_id = "a";
  record.title = "Session a";
  record.broker_host = "relay.example.org";
  dialog.rows = {{{live_share::RecentShareState::Available, {}}, std::move(record)}};
  return dialog;
}

// The size goes into the editor's working settings, from which the row is built: at 96 its "+"
// takes no press, at 14 it does.
AppElement font_size_row(float size) {
  settings_dialog::SettingsEditor editor;
  editor.working.font_size = size;
  return settings_dialog::settings_row_control(
      editor, *settings::settings_row(settings::SettingField::FontSize), palette());
}

// The application is made in SetUpTestSuite because `host` is a widget and a member: it is
// constructed with each fixture, and Qt needs the application before the first widget.
class DisabledLabels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }

  DisabledLabels() {
    host.resize(1000, 800);
    host.show();
  }

  // Messages from the tree are dropped, since these tests look at paint alone and press nothing.
  // Each call puts a new tree in the same host.
  void show(AppElement view) {
    host.show_tree(
        std::make_unique<TypedHostTree<runtime::AppMessage>>(std::move(view), [](runtime::AppMessage) {}));
  }

  // The colour the button showing `text` paints its label in: of the label's pixels, the one
  // furthest from the button's own fill beside it.
  std::optional<QColor> label_ink(const std::string& text) {
    const element::FlatTree& flat = host.tree()->flat();
    for (std::uint32_t i = 0; i < flat.size(); ++i) {
      const auto* props = std::get_if<element::TextProps>(&flat.node(i).props);
      if (props == nullptr || props->content != text) continue;
      std::uint32_t button = flat[i].parent;
      while (button != element::kNoNode &&
             !std::holds_alternative<element::ButtonProps>(flat.node(button).props))
        button = flat[button].parent;
      // The same words may also stand outside a button, as in a heading. Such a text is passed
      // over and the search goes on to the next match.
      if (button == element::kNoNode) continue;
      const QImage shot = host.grab().toImage();
      const element::Rect box = host.current_layout()[button].bounds;
      // Taken three pixels in from the left edge at half height, so the button needs that much
      // plain fill beside its label. Layout coordinates serve directly as image pixels, which
      // holds while one widget pixel is one image pixel.
      const QColor fill =
          shot.pixelColor(static_cast<int>(box.x) + 3, static_cast<int>(box.y + box.height / 2));
      const element::Rect area = host.current_layout()[i].bounds;
      QColor ink = fill;
      // Starts below any real distance, so the first pixel is taken even when it equals the fill;
      // a label painted in the fill's colour then gives the fill back. Smoothed glyph edges blend
      // ink and fill, so the furthest pixel is the nearest to the pure ink.
      int furthest = -1;
      for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y) {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
          const QColor c = shot.pixelColor(x, y);
          const int distance = std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) +
                               std::abs(c.blue() - fill.blue());
          if (distance > furthest) {
            furthest = distance;
            ink = c;
          }
        }
      }
      return ink;
    }
    return std::nullopt;
  }

  WindowHost host;
};

// Theme channels run from 0 to 1 and are rounded to 0 to 255, so 0.5 becomes 128. Each channel may
// be off by 24, because thin smoothed strokes may never reach the full ink; alpha is not compared.
bool near(const QColor& c, const element::Color& expected) {
  const auto channel = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  return std::abs(c.red() - channel(expected.r)) <= 24 && std::abs(c.green() - channel(expected.g)) <= 24 &&
         std::abs(c.blue() - channel(expected.b)) <= 24;
}

// The cases come in pairs, the same button without and with presses, so a label that was disabled
// in every state would fail too.
TEST_F(DisabledLabels, AButtonThatTakesNoPressPaintsItsLabelInTheDisabledTone) {
  struct Case {
    std::string name;
    // A function, so each view is built only when its turn in the loop comes.
    std::function<AppElement()> view;
    std::string label;
    element::Color colour;
  };
  // The enabled start button is filled with the accent, so its label is expected in the accent's
  // contrast colour and not in a text slot of the theme.
  const element::Color on_accent = widget_style::contrast_text(tone(ThemeSlot::accent));
  const std::string forget = ui_text::fixed_text("Forget");
  const Case cases[] = {
      {"share: no server to share through",
       [] { return live_share::live_share_share_dialog(share_dialog(false), palette()); }, "Start sharing",
       tone(ThemeSlot::text_disabled)},
      {"share: a saved server",
       [] { return live_share::live_share_share_dialog(share_dialog(true), palette()); }, "Start sharing",
       on_accent},
      {"join: no invite pasted",
       [] { return live_share::live_share_join_dialog(join_dialog("", false), palette(), {}); }, "Join",
       tone(ThemeSlot::text_disabled)},
      {"join: an invite pasted",
       [] {
         return live_share::live_share_join_dialog(join_dialog("velbrin://join?x", false), palette(), {});
       },
       "Join", tone(ThemeSlot::text_primary)},
      {"join: a saved session while connecting",
       [] {
         return live_share::live_share_join_dialog(join_dialog("velbrin://join?x", true), palette(), {});
       },
       forget, tone(ThemeSlot::text_disabled)},
      {"join: a saved session at rest",
       [] { return live_share::live_share_join_dialog(join_dialog("", false), palette(), {}); }, forget,
       tone(ThemeSlot::text_muted)},
      {"settings: font size at its largest", [] { return font_size_row(96); }, "+",
       tone(ThemeSlot::text_disabled)},
      {"settings: font size below its largest", [] { return font_size_row(14); }, "+",
       tone(ThemeSlot::text_secondary)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.view());
    const std::optional<QColor> ink = label_ink(c.label);
    // Must stop the test here, as the next check reads the optional's value.
    ASSERT_TRUE(ink) << "no button shows " << c.label;
    EXPECT_TRUE(near(*ink, c.colour)) << "label painted " << ink->name().toStdString();
  }
}

}  // namespace
}  // namespace velbrin::app_qt
