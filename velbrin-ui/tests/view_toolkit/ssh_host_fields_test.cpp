/*
 * Exercises the SSH host form's shared pieces: the mode label and buttons, the captioned input,
 * and the list of rows for a form. Widgets are built as elements and handed to a Probe, which
 * finds nodes by text or role, simulates presses, typing and Enter, and returns the emitted
 * messages for comparison. The interface language is state shared beyond one test, so tests run
 * under a fixture that restores it.
 */
#include "shared_widgets/ssh_host_fields.h"

#include <gtest/gtest.h>

#include "element/probe.h"
#include "test_message.h"

namespace velbrin::shared_widgets {
namespace {

using element::Probe;
using element::testing::E;
using element::testing::Msg;
using projects::SshHostField;

// The tag carries the enumerator's number, so the "field3" expected below ties SshHostField::Port
// to 3; renumbering the enum changes that message.
Msg field_edit(SshHostField field, std::string text) {
  return Msg{"field" + std::to_string(static_cast<int>(field)), std::move(text)};
}

class SshHostFields : public ::testing::Test {
 protected:
  // Runs after a failed assertion too. The label test ends in Chinese, and the other tests look
  // widgets up by their English text.
  void TearDown() override { ui_text::set_active_interface_language(settings::InterfaceLanguage::English); }
};

// The label is translated first and prefixed afterwards. A label without a translation passes
// through unchanged and still gets its prefix.
TEST_F(SshHostFields, ThePrefixMarksOnlyTheActiveMode) {
  struct Case {
    settings::InterfaceLanguage language;
    const char* label;
    bool active;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {settings::InterfaceLanguage::English, "SSH config", true, "\u25CF SSH config"},
      {settings::InterfaceLanguage::English, "Manual", false, "Manual"},
      {settings::InterfaceLanguage::English, "Manual", true, "\u25CF Manual"},
      {settings::InterfaceLanguage::Chinese, "SSH config", true, "\u25CF SSH 配置"},
      {settings::InterfaceLanguage::Chinese, "Manual", false, "手动"},
      {settings::InterfaceLanguage::Chinese, "No such label", true, "\u25CF No such label"},
  };
  for (const Case& c : cases) {
    ui_text::set_active_interface_language(c.language);
    EXPECT_EQ(host_mode_label(c.label, c.active), c.shown) << c.label;
  }
}

TEST_F(SshHostFields, ModeButtonsEmitTheirMessageEvenWhenActive) {
  // Both looks ignore the status and set different members, so a button drawn with the other's
  // style fails the comparison.
  const auto filled = [](element::ButtonStatus) {
    return element::ButtonStyle{.background = element::kBlack};
  };
  const auto plain = [](element::ButtonStatus) {
    return element::ButtonStyle{.text_color = element::kWhite};
  };
  const E row = element::testing::ui::row(host_mode_button("SSH config", true, Msg{"mode", "alias"}, filled),
                                          host_mode_button("Manual", false, Msg{"mode", "manual"}, plain))
                    .spacing(4);
  Probe<Msg> probe(row);
  const auto active = probe.find_pressable("\u25CF SSH config");
  const auto other = probe.find_pressable("Manual");
  // Stops here if either lookup failed, because both optionals are dereferenced below.
  ASSERT_TRUE(active && other);
  EXPECT_EQ(probe.press(*active), (std::vector<Msg>{{"mode", "alias"}}));
  EXPECT_EQ(probe.press(*other), (std::vector<Msg>{{"mode", "manual"}}));
  EXPECT_EQ(probe.element(*active).node.layout.padding, element::Padding::symmetric(2, 8));
  // Each is drawn with the look it was given, so the chosen side stands out by more than its prefix.
  EXPECT_EQ(probe.button_style(*active), filled(element::ButtonStatus::active));
  EXPECT_EQ(probe.button_style(*other), plain(element::ButtonStatus::active));
  const auto text = probe.find_text("Manual");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_FLOAT_EQ(probe.rect(text[0]).height, kFormFieldTextSize * 1.3f) << "the dialog's field size";
}

TEST_F(SshHostFields, FieldCaptionOverAnInputThatReportsItsField) {
  const E field =
      host_form_field<Msg>("Port (optional)", "", SshHostField::Port, field_edit, Msg{"save", ""});
  Probe<Msg> probe(field);
  // An empty value shows the label twice: caption and placeholder.
  const auto shown = probe.find_text("Port (optional)");
  ASSERT_EQ(shown.size(), 2u);
  const auto inputs = probe.find_role(element::Role::text_input);
  ASSERT_EQ(inputs.size(), 1u);
  // The caption and the input both match the text. Comparing with the input's node picks the
  // caption whichever order they come in.
  const auto caption = shown[0] == inputs[0] ? shown[1] : shown[0];
  EXPECT_FLOAT_EQ(probe.rect(caption).height, 13);
  // The input's top minus the caption's bottom: a gap of 2 between them.
  EXPECT_FLOAT_EQ(probe.rect(inputs[0]).y - (probe.rect(caption).y + probe.rect(caption).height), 2);
  EXPECT_EQ(probe.element(inputs[0]).node.layout.padding, element::Padding::all(4));
  EXPECT_EQ(std::get<element::TextInputProps>(probe.tree().node(inputs[0]).props).font.size,
            kFormFieldTextSize);
  EXPECT_EQ(probe.input(inputs[0], "2222"), (std::vector<Msg>{{"field3", "2222"}}));
  EXPECT_EQ(probe.submit(inputs[0]), (std::vector<Msg>{{"save", ""}})) << "Enter submits";

  // Without a submit message, Enter in the same field emits nothing.
  const E quiet = host_form_field<Msg>("Port (optional)", "", SshHostField::Port, field_edit, std::nullopt);
  Probe<Msg> without(quiet);
  EXPECT_TRUE(without.submit(without.find_role(element::Role::text_input).at(0)).empty());
}

TEST_F(SshHostFields, RowsFollowTheMode) {
  // A default form is not in manual mode, so the filled hostname and user produce no rows.
  projects::SshHostForm form;
  form.hostname = "h";
  form.user = "u";
  form.port = "22";
  EXPECT_EQ(host_form_rows(form),
            (std::vector<HostFieldRow>{{"Port override (optional)", "22", SshHostField::Port}}));
  // Only the flag changes: the values already in the form now appear, and the port row gets a
  // different label.
  form.manual = true;
  EXPECT_EQ(host_form_rows(form), (std::vector<HostFieldRow>{{"Hostname", "h", SshHostField::Hostname},
                                                             {"User", "u", SshHostField::User},
                                                             {"Port (optional)", "22", SshHostField::Port}}));
}

}  // namespace
}  // namespace velbrin::shared_widgets
