#pragma once

// The input of a numeric settings entry: it shows the draft the settings page keeps for the
// field while there is one (with an error border when the draft is not a number in range), else
// the saved value.

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "settings/setting_text.h"
#include "shared_widgets/small_builders.h"
#include "theme/tokens.h"
#include "widget_style/input_styles.h"

namespace velbrin::shared_widgets {

// `make_edit(field, text)` is emitted for every edit, `make_submit(field)` on Enter; the caller
// keeps the draft and decides what a submit does.
template <class Msg, class MakeEdit, class MakeSubmit>
element::Element<Msg> settings_number_field(settings::SettingField field,
                                            const settings::SettingValue& current,
                                            const std::optional<std::string>& pending, double min, double max,
                                            MakeEdit make_edit, MakeSubmit make_submit,
                                            const theme::ThemeTokens& palette, float width) {
  using theme::ThemeSlot;
  const bool fractional = std::holds_alternative<double>(current);
  const bool invalid = pending && !settings::parse_number_input(*pending, min, max, fractional);
  const auto colour = [&](ThemeSlot slot) { return palette.color(slot); };
  return text_input_field<Msg>({}, pending ? *pending : settings::setting_value_text(current))
      .on_input([field, make_edit = std::move(make_edit)](std::string text) {
        return make_edit(field, std::move(text));
      })
      .on_submit(make_submit(field))
      .size(11)
      .padding(2)
      .width(element::Length::fixed(width))
      .style(widget_style::field_style(colour(ThemeSlot::error), colour(ThemeSlot::border_focus),
                                       colour(ThemeSlot::border), colour(ThemeSlot::bg_input), 4,
                                       colour(ThemeSlot::text_primary), colour(ThemeSlot::text_muted),
                                       colour(ThemeSlot::selection), invalid));
}

}  // namespace velbrin::shared_widgets
