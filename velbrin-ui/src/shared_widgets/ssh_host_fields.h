#pragma once

// The mode buttons and text fields of the SSH host editor. Sizes are fixed logical sizes (no
// scale), the labels at the dialog's field size; the fields take the toolkit's stock looks, the mode
// buttons the looks the editor gives them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "element/builders.h"
#include "projects/ssh_host_form.h"
#include "shared_widgets/small_builders.h"
#include "ui_text/interface_language.h"

namespace velbrin::shared_widgets {

// The translated label, after "● " when it names the active mode.
std::string host_mode_label(std::string_view english, bool active);

// One text field the editor shows for its mode, top to bottom.
struct HostFieldRow {
  std::string_view label;
  std::string value;
  projects::SshHostField field = projects::SshHostField::Hostname;
  friend bool operator==(const HostFieldRow&, const HostFieldRow&) = default;
};

// Manual mode: host name, user and port; alias mode: the port override under the alias chooser.
std::vector<HostFieldRow> host_form_rows(const projects::SshHostForm& form);

// `look` sets the chosen side apart from the other.
template <class Msg>
element::Element<Msg> host_mode_button(std::string_view label, bool active, Msg message,
                                       element::ButtonStyleFn look) {
  using ui = element::Ui<Msg>;
  return ui::button(ui::text(host_mode_label(label, active)).size(kFormFieldTextSize).line_height(1.3f))
      .padding(element::Padding::symmetric(2, 8))
      .style(std::move(look))
      .on_press(std::move(message));
}

// A caption (10) over an input showing `value` at the dialog field size; every edit emits `on_edit(field,
// whole new text)`, and Enter `submit` when there is one.
template <class Msg>
element::Element<Msg> host_form_field(std::string_view label, std::string value, projects::SshHostField field,
                                      Msg (*on_edit)(projects::SshHostField, std::string),
                                      std::optional<Msg> submit) {
  using ui = element::Ui<Msg>;
  std::string shown = ui_text::fixed_text(label);
  element::Element<Msg> input =
      ui::text_input(shown, std::move(value))
          .size(kFormFieldTextSize)
          .padding(4)
          .on_input([field, on_edit](std::string text) { return on_edit(field, std::move(text)); });
  if (submit) input = std::move(input).on_submit(std::move(*submit));
  return ui::column(ui::text(shown).size(10).line_height(1.3f), std::move(input)).spacing(2);
}

}  // namespace velbrin::shared_widgets
