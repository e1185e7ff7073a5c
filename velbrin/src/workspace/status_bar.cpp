/*
 * Builds the bottom bar of a window and the texts it shows. status_bar_view lines up the status
 * segments and the scale control on the left, then a flexible space, then the update pill if there
 * is one, the version and the shortcuts button. The pill's content comes from update_pill, which
 * maps an update state to text, tooltip, tone and whether it can be pressed, and
 * update_pill_button makes an element of it. Nothing is kept between calls, and presses leave as
 * messages.
 */
#include "workspace/status_bar.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/program_version.h"
#include "build_commit/build_commit.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"
#include "workspace/view_icons.h"
#include "workspace/window_messages.h"

namespace velbrin::workspace {
namespace {

// At the ends of this range interface_scale_percent gives 23% and 430%.
constexpr float kMinScaleLevel = -8;
constexpr float kMaxScaleLevel = 8;

runtime::AppElement segment_row(const runtime::LookState& look, const runtime::StatusNoticeState& notice,
                                const std::vector<ui_text::StatusSegment>& segments) {
  // The index of the notice, or the segment count when there is none, which the loop never
  // reaches. With a notice and three segments this is 2, so segments 0 and 1 are counts. The test
  // for an empty list keeps the unsigned subtraction from wrapping round when a notice is set but
  // no segments came.
  const std::size_t counts = segments.size() - (notice.status_notice && !segments.empty() ? 1 : 0);
  std::vector<runtime::AppElement> items;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    // Localized once, since the notice needs the text twice: for the label that may be cut and for
    // the tooltip that holds it whole.
    std::string text = ui_text::localized_text(segments[i].text);
    runtime::AppElement segment =
        runtime::label(text, 10, shared_widgets::status_dot_color(segments[i].tone, look.theme));
    // The notice is the last segment and takes its room first, cut to what is left (the tooltip
    // holds the rest), so that a long notice is read whole when the window is wide enough.
    if (i == counts) {
      items.push_back(
          runtime::ui::tooltip(std::move(segment).wrapping(element::Wrapping::elide),
                               shared_widgets::tooltip_tip<runtime::AppMessage>(text, look.theme, 1),
                               element::TooltipPosition::top, 5, 0));
      continue;
    }
    // A count in the room the notice leaves shows whole or not at all, with the dot after it, so
    // the bar never shows half a count or a dot on its own.
    std::vector<runtime::AppElement> count;
    count.push_back(std::move(segment));
    // The dot depends on any segment following, the notice included: two counts and a notice give
    // "A ·", "B ·" and then the notice without a dot.
    if (i + 1 < segments.size())
      count.push_back(runtime::label("·", 10, runtime::token(look, theme::ThemeSlot::text_muted)));
    items.push_back(
        runtime::ui::row(std::move(count)).spacing(4).align_y(element::Align::center).whole_or_none());
  }
  return runtime::ui::row(std::move(items)).spacing(4).align_y(element::Align::center);
}

// The middle button shows the current scale and resets it. The level itself is only read here; the
// three messages ask for the change.
runtime::AppElement scale_control(const runtime::LookState& look, const runtime::WorkspaceState& workspace) {
  const float level = workspace.zoom_level;
  using Maybe = std::optional<runtime::AppMessage>;
  // An empty message marks a button that has nothing to do: minus at the lowest level, plus at the
  // highest, and reset at level 0.
  const auto button = [&](std::string text, const char* tip, Maybe message, float width) {
    return shared_widgets::interface_scale_button<runtime::AppMessage>(std::move(text), tip,
                                                                       std::move(message), width, look.theme);
  };
  // Zero is tested with a tolerance, so a level that differs from 0 by less than the float epsilon
  // counts as already reset. The limits are strict: at level 8 plus has no message, while at 7 it
  // still has one.
  runtime::AppElement group = runtime::ui::row(
      button("−", "Decrease interface scale",
             level > kMinScaleLevel ? Maybe(InterfaceScaleDown{}) : std::nullopt, 18),
      button(interface_scale_percent(level), "Reset interface scale to 100%",
             std::fabs(level) >= std::numeric_limits<float>::epsilon() ? Maybe(InterfaceScaleReset{})
                                                                       : std::nullopt,
             36),
      button("+", "Increase interface scale",
             level < kMaxScaleLevel ? Maybe(InterfaceScaleUp{}) : std::nullopt, 18));
  const element::Color border = runtime::token(
      look, runtime::theme_is_dark(look) ? theme::ThemeSlot::window_border : theme::ThemeSlot::border);
  return runtime::ui::row(runtime::fixed_label("UI", 10, runtime::token(look, theme::ThemeSlot::text_muted)),
                          runtime::ui::container(std::move(group))
                              .style(widget_style::bordered_card_style(element::kTransparent, border, 1))
                              .id("interface-scale-group"))
      .spacing(2)
      .align_y(element::Align::center);
}

runtime::AppElement shortcuts_button(const runtime::LookState& look) {
  runtime::AppElement icon =
      runtime::ui::svg(element::SvgHandle{kKeyboardSvg}, 11, 11)
          .style(widget_style::svg_tint(runtime::token(look, theme::ThemeSlot::text_muted)));
  runtime::AppElement button =
      runtime::ui::button(std::move(icon))
          .padding(element::Padding{0, 4, 0, 4})
          .style(widget_style::hover_button_style(runtime::token(look, theme::ThemeSlot::hover),
                                                  runtime::token(look, theme::ThemeSlot::text_muted), 1))
          .on_press(ToggleShortcutOverlay{})
          .id("keyboard-shortcuts");
  return shared_widgets::attach_tooltip(std::move(button), "Keyboard shortcuts", look.theme, 1);
}

// Gives no element at all for a state without a pill, so the caller adds nothing to the row and no
// gap is left for it.
std::optional<runtime::AppElement> update_pill_button(const runtime::LookState& look,
                                                      const self_update::SelfUpdateState& update,
                                                      runtime::AppMessage pressed) {
  const std::optional<UpdatePill> pill = update_pill(update.update_state, update.update_version);
  if (!pill) return std::nullopt;
  runtime::AppElement button =
      runtime::ui::button(
          runtime::label(pill->text, 10, shared_widgets::status_dot_color(pill->tone, look.theme)))
          .padding(element::Padding{2, 4, 2, 4})
          .style(widget_style::hover_button_style(runtime::token(look, theme::ThemeSlot::hover),
                                                  runtime::token(look, theme::ThemeSlot::text_primary), 1))
          .id("update-pill");
  // A pill that cannot be pressed gets no press message and `pressed` is dropped, but it keeps its
  // tooltip.
  if (pill->pressable) button = std::move(button).on_press(std::move(pressed));
  return shared_widgets::attach_tooltip(std::move(button), pill->tooltip, look.theme, 1);
}

// The pattern is localized before the version goes in, so the lookup sees the fixed text with its
// "{}" and a translation may put the version anywhere. This is a plain replacement of the first
// "{}": other braces stay as they are, and a translation without the mark is shown without a
// version.
std::string with_version(std::string_view pattern, const std::string& version) {
  std::string text = ui_text::localized_text(std::string(pattern));
  if (const auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, version);
  return text;
}

}  // namespace

// The wording, tone and tooltip for each state are decided here, apart from the drawing. The
// version is used just for states whose text names it; a failed update does not.
std::optional<UpdatePill> update_pill(self_update::UpdateState state, const std::string& version) {
  using S = self_update::UpdateState;
  const std::string details = ui_text::localized_text("Open update details");
  switch (state) {
    case S::Available:
      return UpdatePill{with_version("Update {} available", version), details, 0};
    case S::Downloading:
      return UpdatePill{with_version("Downloading update {}", version), details, 6};
    case S::Ready:
      return UpdatePill{with_version("Restart to update {}", version), details, 0};
    case S::Confirming:
      return UpdatePill{with_version("Verifying update {}", version), details, 6};
    case S::Installing:
      // The one pill that cannot be pressed. The others leave out the last field and take its
      // default of true, and their tooltip offers the details that a press opens.
      return UpdatePill{with_version("Installing update {}", version),
                        ui_text::localized_text("Update installation in progress"), 6, false};
    case S::Failed:
      return UpdatePill{ui_text::localized_text("Update failed"), details, 4};
    // States without a pill are listed by name instead of under a default, so a compiler that
    // checks enumerators can flag a state added later.
    case S::Unavailable:
    case S::StoreManaged:
    case S::Idle:
    case S::Checking:
    case S::UpToDate:
      break;
  }
  return std::nullopt;
}

// Level 1 gives 120%, level 2 gives 144% and level -1 gives 83%, rounded from 83.33. The rounding
// affects the text alone, not the level.
std::string interface_scale_percent(float level) {
  return std::to_string(static_cast<long>(std::lround(100.0 * std::pow(1.2, static_cast<double>(level))))) +
         "%";
}

std::string version_text() {
  // An empty commit means the build does not know it; the text then ends after the version,
  // without a trailing space.
  const std::string_view commit = build_commit::build_commit();
  return commit.empty() ? fmt::format("v{}", kProgramVersion)
                        : fmt::format("v{} {}", kProgramVersion, commit);
}

runtime::AppElement status_bar_view(const runtime::LookState& look, const runtime::StatusNoticeState& notice,
                                    const runtime::WorkspaceState& workspace,
                                    const self_update::SelfUpdateState& update,
                                    const std::vector<ui_text::StatusSegment>& segments,
                                    runtime::AppMessage pill_pressed) {
  std::vector<runtime::AppElement> items;
  items.push_back(segment_row(look, notice, segments));
  items.push_back(scale_control(look, workspace));
  // Takes the spare width, so what is pushed before it stays left and what comes after it stays
  // right.
  items.push_back(runtime::ui::horizontal_space());
  if (std::optional<runtime::AppElement> pill = update_pill_button(look, update, std::move(pill_pressed)))
    items.push_back(std::move(*pill));
  items.push_back(runtime::label(version_text(), 10, runtime::token(look, theme::ThemeSlot::text_muted)));
  items.push_back(shortcuts_button(look));
  runtime::AppElement row = runtime::ui::row(std::move(items))
                                .spacing(4)
                                .width(element::Length::fill())
                                .height(element::Length::fill())
                                .align_y(element::Align::center);
  const bool dark = runtime::theme_is_dark(look);
  // The container fixes the height at kStatusBarHeight and the row fills it, so the content cannot
  // make the bar taller.
  return runtime::ui::container(std::move(row))
      .width(element::Length::fill())
      .height(runtime::kStatusBarHeight)
      .padding(element::Padding{0, 8, 0, 8})
      .style(widget_style::bar_style(
          runtime::token(look, theme::ThemeSlot::bg_base),
          runtime::token(look, dark ? theme::ThemeSlot::window_border : theme::ThemeSlot::border_subtle),
          dark ? 2 : 1));
}

}  // namespace velbrin::workspace
