/*
 * Builds one row of the settings page: the label and help text, a badge while a restart is
 * pending, and the control that suits the setting's kind. settings_row_control reads the value
 * from the editor's working copy and control_for hands it to the builder for that kind. The
 * builders only read the editor; a user's action comes back as a message such as SettingChanged,
 * with the field and often the finished value fixed when the row was built. Rows therefore have to
 * be built again after the editor's state changes. Text that was refused or is still being typed
 * lives in the editor's maps, keyed by field.
 */
#include "settings_dialog/row_control.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/overloaded.h"
#include "fonts/font_settings.h"
#include "settings/setting_text.h"
#include "settings_dialog/messages.h"
#include "settings_dialog/setting_mappers.h"
#include "settings_dialog/theme_picker.h"
#include "shared_widgets/settings_number_field.h"
#include "shared_widgets/small_builders.h"
#include "textutil/utf32.h"
#include "ui_rules/settings_choices.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/input_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::settings_dialog {
namespace {

using settings::SettingField;
using settings::SettingValue;
using Palette = theme::ThemeTokens;

// The id is the prefix, the field's enum number and the part: field 7 with "-switch" ends in
// "7-switch", and an empty part names the row itself. Renumbering the enum changes the ids, so
// code that looks a control up by id must build it from the field too.
std::string row_id(SettingField field, std::string_view part) {
  return kSettingsRowIdPrefix + std::to_string(static_cast<int>(field)) + std::string(part);
}

// All the colours have the same type and are told apart only by position, so swapping two still
// compiles.
widget_style::TextInputStyleFn text_field_style(const Palette& p, bool error) {
  return widget_style::field_style(p.color(theme::ThemeSlot::error), p.color(theme::ThemeSlot::border_focus),
                                   p.color(theme::ThemeSlot::border), p.color(theme::ThemeSlot::bg_input), 4,
                                   p.color(theme::ThemeSlot::text_primary),
                                   p.color(theme::ThemeSlot::text_muted),
                                   p.color(theme::ThemeSlot::selection), error);
}

runtime::AppElement restart_badge(const Palette& p) {
  // The text and both faded tints come from this one slot, so the badge stays of one hue in every
  // theme.
  const element::Color warning = p.color(theme::ThemeSlot::warning);
  return runtime::ui::container(runtime::fixed_label("Restart to apply", 9, warning))
      .padding(element::Padding{1, 4, 1, 4})
      .style(widget_style::field_box_style(element::with_alpha(warning, 0.1f),
                                           element::with_alpha(warning, 0.35f), 1));
}

runtime::AppElement toggle_control(SettingField field, const SettingValue& value, const Palette& p) {
  // Null when the value is not a bool; the switch then shows off instead of the lookup failing.
  const auto* on = std::get_if<bool>(&value);
  const bool dark = p.appearance == theme::ThemeAppearance::dark;
  return runtime::ui::toggler(on && *on, 12)
      .on_toggle(setting_bool_message(field))
      .style(widget_style::switch_style(
          p.color(theme::ThemeSlot::accent), p.color(theme::ThemeSlot::bg_input),
          p.color(theme::ThemeSlot::border),
          p.color(dark ? theme::ThemeSlot::text_primary : theme::ThemeSlot::bg_base),
          p.color(theme::ThemeSlot::text_secondary)))
      .id(row_id(field, "-switch"));
}

// The value to set is worked out by the caller and stored in the press message, so a press sends
// that value and not a relative step.
runtime::AppElement stepper_button(std::string text, SettingField field, std::optional<SettingValue> next,
                                   std::string_view id, const Palette& p) {
  runtime::AppElement button =
      runtime::ui::button(runtime::button_label(std::move(text), 11))
          .padding(element::Padding::symmetric(1, 6))
          .style(widget_style::ghost_button_style(p.color(theme::ThemeSlot::hover),
                                                  p.color(theme::ThemeSlot::text_disabled),
                                                  p.color(theme::ThemeSlot::text_secondary), 1))
          .id(row_id(field, id));
  // Without a next value the button gets no press handler and sends nothing. This is the case at
  // the end of the range, where stepping would leave the value as it is.
  if (!next) return button;
  return std::move(button).on_press(SettingChanged{std::move(*next), static_cast<std::uint8_t>(field)});
}

// What a number field takes, said beside it while it holds a text it refuses.
std::string number_field_reason(const settings::NumberKind& number, bool fractional) {
  if (fractional) return fmt::format("Enter a number from {} to {}", number.min, number.max);
  return fmt::format("Enter a whole number from {} to {}", number.min, number.max);
}

// Shows a number field, with minus and plus buttons around it if asked for, and puts the reason in
// front while the typed text is refused. The buttons step from the value in the working copy, not
// from the draft in the field.
runtime::AppElement number_control(const SettingsEditor& editor, SettingField field,
                                   const SettingValue& value, const settings::NumberKind& number,
                                   bool steppers, const Palette& p) {
  const auto pending = editor.pending_texts.find(field);
  // None means that nothing is pending. An entry holding an empty string is still a draft, so a
  // field the user has cleared is not refilled with the saved value.
  const std::optional<std::string> draft =
      pending == editor.pending_texts.end() ? std::nullopt : std::optional(pending->second);
  runtime::AppElement input = shared_widgets::settings_number_field<runtime::AppMessage>(
                                  field, value, draft, number.min, number.max, setting_number_edited,
                                  setting_number_submitted, p, steppers ? 64.0f : 120.0f)
                                  .id(row_id(field, "-number"));
  // The finished field is moved into the new row before the row takes over the same variable, so
  // the code below wraps either form alike.
  if (steppers) {
    input =
        runtime::ui::row(
            stepper_button("\u2212", field,
                           stepped_setting_value(value, -number.step, number.min, number.max), "-minus", p),
            std::move(input),
            stepper_button("+", field, stepped_setting_value(value, number.step, number.min, number.max),
                           "-plus", p))
            .spacing(2)
            .align_y(element::Align::center);
  }
  // The type of the stored value decides whether fractions are accepted: a setting held as an
  // integer takes whole numbers only, and the reason is worded to match.
  const bool fractional = std::holds_alternative<double>(value);
  // The reason appears only for a draft that fails to parse within the range. With a range of 1 to
  // 10, a draft of "12" brings it up, while "7" or no draft at all gives the plain field.
  if (!draft || settings::parse_number_input(*draft, number.min, number.max, fractional)) return input;
  return runtime::ui::row(runtime::fixed_label(number_field_reason(number, fractional), 10,
                                               p.color(theme::ThemeSlot::error))
                              .id(row_id(field, "-reason")),
                          std::move(input))
      .spacing(6)
      .align_y(element::Align::center);
}

// A pending text is one the field refused; it is shown as typed, with an error border.
runtime::AppElement text_control(const SettingsEditor& editor, SettingField field, const SettingValue& value,
                                 bool optional, const Palette& p) {
  // The text shown is picked in three steps: a refused text first, then the text as the user typed
  // it, and otherwise the text of the saved value.
  const auto pending = editor.pending_texts.find(field);
  const bool refused = pending != editor.pending_texts.end();
  std::string shown = refused ? pending->second : settings::setting_value_text(value);
  // The typed form is used only while what it was saved as still equals the current value. If "x "
  // was saved as "x", the field keeps "x " under the cursor; once the value becomes "y" from
  // elsewhere, the old typing no longer matches and "y" is shown.
  if (const auto typed = editor.typed_texts.find(field);
      !refused && typed != editor.typed_texts.end() && typed->second.saved == shown)
    shown = typed->second.typed;
  return shared_widgets::text_input_field<runtime::AppMessage>(
             optional ? ui_text::fixed_text("(unset)") : std::string(), std::move(shown))
      .on_input(setting_text_or_optional_message(field, optional))
      .size(11)
      .padding(2)
      .width(element::Length::fixed(280))
      .style(text_field_style(p, refused))
      .id(row_id(field, "-text"));
}

// A pick list over `labels` whose entry equal to `selected` is shown chosen.
runtime::AppElement pick_list(SettingField field, std::vector<std::string> labels,
                              const std::optional<std::string>& selected, runtime::ChoiceMapper mapper) {
  // Stays empty when nothing is selected or no label matches, and the list then shows no chosen
  // entry. With equal labels the first one wins.
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < labels.size() && selected; ++i)
    if (labels[i] == *selected) {
      chosen = i;
      break;
    }
  return runtime::ui::pick_list(std::move(labels), chosen)
      .size(11)
      .padding(element::Padding::symmetric(5, 10))
      .on_select(std::move(mapper))
      .id(row_id(field, "-choice"));
}

// None stands both for an unset optional text and for a value that is not text at all, so callers
// that must tell these apart check the value's type themselves.
std::optional<std::string> current_text(const SettingValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* optional = std::get_if<settings::OptionalText>(&value)) return optional->value;
  return std::nullopt;
}

runtime::AppElement choice_control(SettingField field, const SettingValue& value,
                                   const settings::ChoiceKind& kind) {
  // Labels and values are filled in step, so an index into one is an index into the other; the
  // list shows the labels and the mapper looks up the values.
  std::vector<std::string> labels;
  std::vector<std::string> values;
  std::optional<std::string> selected;
  const bool optional = std::holds_alternative<settings::OptionalText>(value);
  // An unset optional setting is the choice whose value is empty ("Auto").
  const std::optional<std::string> current =
      optional ? std::optional(current_text(value).value_or(std::string())) : current_text(value);
  for (const settings::SettingChoice& choice : kind.choices) {
    labels.push_back(ui_text::fixed_text(choice.label));
    values.push_back(choice.value);
    // Compares by value but keeps the label, because pick_list searches the labels. The first
    // match is kept, and an empty current never equals a choice.
    if (!selected && current == choice.value) selected = labels.back();
  }
  // The mapper runs long after this function has returned, so it keeps its own copy of the values
  // instead of a reference.
  runtime::ChoiceMapper mapper = [field, values, optional](std::size_t i) -> runtime::AppMessage {
    // An index past the end becomes an empty text, which for an optional setting is the same as
    // unset.
    std::string chosen = i < values.size() ? values[i] : std::string();
    // The empty choice has to turn back into "no value" here, the reverse of the mapping above:
    // picking the entry with value "" stores an unset OptionalText, while picking "a" stores one
    // holding "a". A setting that is not optional stores the string as it is, even when empty.
    SettingValue next = optional ? SettingValue(settings::OptionalText{
                                       chosen.empty() ? std::nullopt : std::optional(std::move(chosen))})
                                 : SettingValue(std::move(chosen));
    return SettingChanged{std::move(next), static_cast<std::uint8_t>(field)};
  };
  return pick_list(field, std::move(labels), selected, std::move(mapper));
}

// Also false while the font list has not been loaded, so a false result means "not installed" only
// once it has.
bool font_listed(const SettingsEditor& editor, const std::string& family) {
  return editor.font_families &&
         std::ranges::any_of(*editor.font_families,
                             [&](const ui_rules::FontFamily& f) { return f.name == family; });
}

// The family the terminal draws with for `family` when that is another one: the installed
// stand-in of a family from another system, else for the primary family the bundled one.
std::optional<std::string> font_in_use(const SettingsEditor& editor, const std::string& family,
                                       bool primary) {
  // No result means that there is no other family to report. An unloaded font list counts every
  // family as missing, so ask about the primary family only after loading, as font_picker does by
  // returning early.
  if (family.empty() || font_listed(editor, family)) return std::nullopt;
  if (const auto found = editor.font_stand_ins.find(family); found != editor.font_stand_ins.end())
    return found->second;
  if (primary) return std::string(fonts::kBundledFamily);
  return std::nullopt;
}

// The options holding the typed text, ignoring ASCII case; every option for an empty query.
std::vector<std::string> options_matching(const std::vector<std::string>& options, std::string_view query) {
  if (query.empty()) return options;
  // Both sides are lowered, so "mono" finds "DejaVu Sans Mono" anywhere in the name. Letters
  // outside ASCII have to match exactly, and the order of the options is kept.
  const std::string wanted = textutil::ascii_lower(query);
  std::vector<std::string> out;
  for (const std::string& option : options)
    if (textutil::ascii_lower(option).find(wanted) != std::string::npos) out.push_back(option);
  return out;
}

// A searchable family list: a field that narrows `options` as the user types, with a menu of
// the matching ones.
runtime::AppElement family_list(std::vector<std::string> options, std::string query, std::string selection,
                                std::string_view placeholder,
                                element::InlineFunction<runtime::AppMessage(std::string)> typed,
                                runtime::ChoiceMapper picked, std::string id, const Palette& p) {
  // The options arrive already filtered, and a pick or a hover reports an index into this very
  // list. The callers' handlers must hold the same filtered list, or an index would name a
  // different family.
  return runtime::ui::combo_box(std::move(options), std::move(query), std::move(selection))
      .placeholder(ui_text::fixed_text(placeholder))
      .size(11)
      .width(280)
      .style(text_field_style(p, false))
      .style(widget_style::dropdown_menu_style(
          p.color(theme::ThemeSlot::bg_elevated), p.color(theme::ThemeSlot::border),
          p.color(theme::ThemeSlot::text_primary), p.color(theme::ThemeSlot::text_primary),
          p.color(theme::ThemeSlot::accent_muted), 4))
      .on_input(std::move(typed))
      .on_select(std::move(picked))
      .id(std::move(id));
}

// Builds the family list for the primary, bold or italic font. The optional pickers get the list
// alone; the primary one also gets a preview, a sample line and the switch that widens the lists.
runtime::AppElement font_picker(const SettingsEditor& editor, SettingField field, const SettingValue& value,
                                bool optional, const Palette& p) {
  const auto found = editor.font_choices.find(field);
  // Both the installed families and this field's choices are needed; until both are there a label
  // takes the place of the list, and the code below may rely on them.
  if (!editor.font_families || found == editor.font_choices.end())
    return runtime::fixed_label("Loading fonts…", 11, p.color(theme::ThemeSlot::text_muted));
  std::optional<std::string> selected = current_text(value);
  // An unset bold or italic family is shown as this named choice, so the field isn't left blank.
  if (optional && !selected) selected = ui_text::fixed_text(ui_rules::kSynthesizedDefaultChoice);
  const auto typed = editor.font_queries.find(field);
  std::string query = typed == editor.font_queries.end() ? std::string() : typed->second;
  // Filtering reads the query, so it has to come before the query is moved into the list below.
  std::vector<std::string> options = options_matching(found->second, query);
  // The field names the family the terminal draws with; the stored family stays as written.
  const std::optional<std::string> drawn =
      optional || !selected ? std::nullopt : font_in_use(editor, *selected, true);
  // The options are copied here, not moved, because the pick and hover handlers below need the
  // same list in the same order.
  runtime::AppElement list = family_list(
      options, std::move(query), drawn.value_or(selected.value_or("")), "Select font…",
      [field](std::string text) {
        return runtime::AppMessage(FontPickerQueryChanged{static_cast<std::uint8_t>(field), std::move(text)});
      },
      setting_host_choice_message(field, options, optional), row_id(field, "-choice"), p);
  if (optional) return list;
  // The primary family previews the option the pointer or the arrow keys reach.
  list = std::move(list)
             .on_option_hovered([options](std::size_t i) -> runtime::AppMessage {
               // An index beyond the captured list is dropped instead of being read out of range.
               if (i >= options.size()) return runtime::Ignored{};
               return FontPreviewChanged{options[i]};
             })
             .on_close(FontPreviewChanged{});
  // It also shows a sample in that family and widens the lists on request.
  std::vector<runtime::AppElement> below;
  // The hovered family goes before the selected one, so the sample follows the pointer and falls
  // back to the setting when the preview ends.
  const std::string family = editor.hovered_font.value_or(selected.value_or(""));
  if (!family.empty()) {
    std::vector<runtime::AppElement> sample;
    // The sample shows what the terminal really draws with.
    const std::optional<std::string> in_use = font_in_use(editor, family, true);
    sample.push_back(
        runtime::label("Ag 0O 1lI {} -> != 汉字 ❯", 14.3f, p.color(theme::ThemeSlot::text_primary))
            .font_family(in_use.value_or(family)));
    // A missing family is named here because neither the field nor the sample shows it: if "A" is
    // set and "B" is drawn, the field and the sample use "B", and these notes say that "A" is not
    // installed and "B" is used.
    if (!font_listed(editor, family)) {
      // The field names the family drawn, so the note names the one that is missing.
      sample.push_back(
          runtime::ui::row(
              runtime::label(family, 9, p.color(theme::ThemeSlot::text_muted)).id(row_id(field, "-missing")),
              runtime::fixed_label("(not installed)", 9, p.color(theme::ThemeSlot::text_muted)))
              .spacing(3));
      if (in_use) {
        sample.push_back(runtime::label(ui_text::fixed_text("Drawn with") + " " + *in_use, 9,
                                        p.color(theme::ThemeSlot::text_muted))
                             .id(row_id(field, "-in-use")));
      }
    }
    below.push_back(runtime::ui::column(std::move(sample)).spacing(4));
  }
  const bool dark = p.appearance == theme::ThemeAppearance::dark;
  below.push_back(
      runtime::ui::row(runtime::ui::toggler(editor.show_all_fonts, 11)
                           .on_toggle([](bool on) { return runtime::AppMessage(ShowAllFontsToggled{on}); })
                           .style(widget_style::switch_style(
                               p.color(theme::ThemeSlot::accent), p.color(theme::ThemeSlot::bg_input),
                               p.color(theme::ThemeSlot::border),
                               p.color(dark ? theme::ThemeSlot::text_primary : theme::ThemeSlot::bg_base),
                               p.color(theme::ThemeSlot::text_secondary)))
                           .id(row_id(field, "-show-all")),
                       runtime::fixed_label("Show all fonts (not just monospace)", 9,
                                            p.color(theme::ThemeSlot::text_muted)))
          .spacing(2)
          .align_y(element::Align::center));
  return runtime::ui::column(std::move(list), runtime::ui::column(std::move(below)).spacing(2)).spacing(4);
}

// The index goes into the remove message and the ids, so two chips of the same family remain
// distinct and each removes its own entry.
runtime::AppElement fallback_chip(const std::string& family, const std::optional<std::string>& in_use,
                                  std::size_t index, const Palette& p) {
  runtime::AppElement remove =
      runtime::ui::button(runtime::label("×", 11, p.color(theme::ThemeSlot::text_muted)))
          .padding(element::Padding::symmetric(0, 2))
          .style(widget_style::hover_fill_button_style(p.color(theme::ThemeSlot::hover),
                                                       p.color(theme::ThemeSlot::text_muted), 4))
          .on_press(RemoveFontFallback{index})
          .id(row_id(SettingField::FontFallback, "-remove-" + std::to_string(index)));
  std::vector<runtime::AppElement> parts;
  parts.push_back(runtime::label(family, 11, p.color(theme::ThemeSlot::text_primary)));
  if (in_use) {
    parts.push_back(runtime::label("→ " + *in_use, 11, p.color(theme::ThemeSlot::text_muted))
                        .id(row_id(SettingField::FontFallback, "-in-use-" + std::to_string(index))));
  }
  parts.push_back(std::move(remove));
  return runtime::ui::container(runtime::ui::row(std::move(parts)).spacing(4).align_y(element::Align::center))
      .padding(element::Padding::symmetric(2, 4))
      .style(widget_style::fill_radius3_style(p.color(theme::ThemeSlot::bg_input), 1));
}

runtime::AppElement fallback_control(const SettingsEditor& editor, const Palette& p) {
  std::vector<runtime::AppElement> chips;
  const std::vector<std::string>& list = editor.working.font_fallback;
  for (std::size_t i = 0; i < list.size(); ++i)
    chips.push_back(fallback_chip(list[i], font_in_use(editor, list[i], false), i, p));
  std::vector<runtime::AppElement> column;
  column.push_back(runtime::ui::row(std::move(chips)).spacing(2).wrap(2));
  const auto choices = editor.font_choices.find(SettingField::FontFallback);
  // The chips above show even before the fonts are loaded, so entries can be removed at once; only
  // the field for adding waits for the list.
  if (editor.font_families && choices != editor.font_choices.end()) {
    std::string query = editor.fallback_input.value_or("");
    // This filtered copy is both shown and captured by the pick handler, which keeps the picked
    // index and the family in step. The selection passed below is empty because a pick adds an
    // entry and does not choose a current one.
    std::vector<std::string> families = options_matching(choices->second, query);
    column.push_back(family_list(
        families, std::move(query), "", "Add fallback…",
        [](std::string text) { return runtime::AppMessage(FallbackInputChanged{std::move(text)}); },
        [families](std::size_t i) -> runtime::AppMessage {
          if (i >= families.size()) return runtime::Ignored{};
          return AddFontFallback{families[i]};
        },
        row_id(SettingField::FontFallback, "-add"), p));
  }
  return runtime::ui::column(std::move(column)).spacing(2);
}

runtime::AppElement control_for(const SettingsEditor& editor, const settings::SettingsRow& row,
                                const SettingValue& value, const Palette& p) {
  // The visit has to cover every alternative of the row's kind, so a new kind without a branch
  // here fails to compile.
  return std::visit(
      Overloaded{
          [&](const settings::ToggleKind&) { return toggle_control(row.field, value, p); },
          [&](const settings::NumberKind& number) {
            // Only these two number settings get step buttons; the others get the wider plain
            // field.
            const bool steppers = row.field == SettingField::ZoomLevel || row.field == SettingField::FontSize;
            return number_control(editor, row.field, value, number, steppers, p);
          },
          [&](const settings::FreeTextKind&) {
            return text_control(editor, row.field, value,
                                std::holds_alternative<settings::OptionalText>(value), p);
          },
          [&](const settings::ChoiceKind& choice) { return choice_control(row.field, value, choice); },
          [&](const settings::ThemePickerKind&) { return settings_theme_picker(editor, row, p); },
          [&](const settings::FontPickerKind& picker) {
            return font_picker(editor, row.field, value, picker.optional, p);
          },
          [&](const settings::FontListKind&) { return fallback_control(editor, p); },
      },
      row.kind);
}

}  // namespace

// Gives the value one step away, held within the range, or none when the step changes nothing or
// the value is not a number. A value outside the range is pulled back in: 50 with a maximum of 40
// goes to 40 even on a step up.
std::optional<SettingValue> stepped_setting_value(const SettingValue& current, double delta, double min,
                                                  double max) {
  if (const auto* whole = std::get_if<std::int64_t>(&current)) {
    // The sum is taken in double, which is exact for whole numbers up to 2^53. In a range of 1 to
    // 10, 10 plus 1 is held at 10, equals the old value and gives none.
    const double c = std::min(max, std::max(min, static_cast<double>(*whole) + delta));
    std::int64_t next = 0;
    if (std::isnan(c)) {
      next = 0;
    } else if (c >= 9.2233720368547758e18) {
      next = std::numeric_limits<std::int64_t>::max();
    } else if (c <= -9.2233720368547758e18) {
      next = std::numeric_limits<std::int64_t>::min();
    } else {
      // Halves round away from zero, so a step of 0.5 works unevenly on an integer: 2 goes up to
      // 3, but going down gives 1.5, which rounds back to 2 and counts as no change.
      next = static_cast<std::int64_t>(std::round(c));
    }
    if (next == *whole) return std::nullopt;
    return next;
  }
  if (const auto* fraction = std::get_if<double>(&current)) {
    // A NaN value steps to the minimum, because std::max returns its first argument when the
    // comparison is false.
    const double c = std::min(max, std::max(min, *fraction + delta));
    // An exact comparison is enough, since holding a value at the limit returns the limit itself:
    // 2.0 plus 0.1 with a maximum of 2.0 is 2.0 again.
    if (c == *fraction) return std::nullopt;
    return c;
  }
  return std::nullopt;
}

runtime::AppElement settings_row_control(const SettingsEditor& editor, const settings::SettingsRow& row,
                                         const theme::ThemeTokens& palette) {
  const SettingValue value = settings::setting_value(editor.working, row.field);
  // The theme picker stands as the whole row, so it returns before the label, help text, badge and
  // row id are added.
  if (std::holds_alternative<settings::ThemePickerKind>(row.kind))
    return settings_theme_picker(editor, row, palette);
  std::vector<runtime::AppElement> parts;
  // This column fills the spare width, which pushes the badge and the control to the far end of
  // the row.
  parts.push_back(
      runtime::ui::column(runtime::fixed_label(row.label, 11, palette.color(theme::ThemeSlot::text_primary)),
                          runtime::fixed_label(row.help, 9, palette.color(theme::ThemeSlot::text_muted)))
          .spacing(1)
          .width(element::Length::fill()));
  // The badge depends on the editor's set of pending fields and not on the kind of setting, so it
  // goes away once the field leaves that set and the row is built again.
  if (editor.restart_pending.contains(row.field)) parts.push_back(restart_badge(palette));
  parts.push_back(control_for(editor, row, value, palette));
  return runtime::ui::container(runtime::ui::row(std::move(parts)).spacing(8).align_y(element::Align::center))
      .padding(element::Padding{4, 0, 4, 0})
      .id(row_id(row.field, ""));
}

}  // namespace velbrin::settings_dialog
