// The settings editor's dialog as an element tree, and the keys that open, close and capture.

#include "app/message_families.h"
#include "settings_dialog/dialog_view.h"

#include <gtest/gtest.h>

#include <deque>

#include "../../support/message_printer.h"
#include "app/dialog_layers.h"
#include "element/probe.h"
#include "settings_dialog/cards.h"
#include "settings_dialog/fonts.h"
#include "settings_dialog/keys.h"
#include "settings_dialog/row_control.h"
#include "shortcuts/shortcuts.h"
#include "theme/builtin_themes.h"
#include "theme/terminal_colors.h"

namespace velbrin::settings_dialog {
namespace {

using element::Probe;
using settings::SettingField;
using settings::SettingValue;
using Messages = std::vector<runtime::AppMessage>;

// The window that with_editor gives the editor; WindowId{2} stands for a window the editor is not
// in.
constexpr runtime::WindowId kWindow{1};

// Gives the message list expected from a control that sends a finished value. SettingChanged
// carries the field as a byte, hence the cast, and the list form lets a probe's result be compared
// with it directly.
Messages changed(SettingField field, SettingValue value) {
  return {SettingChanged{std::move(value), static_cast<std::uint8_t>(field)}};
}
// The counterpart of changed for number fields, which send the text as typed and not a parsed
// value. It returns a bare message, so a caller wraps it in Messages.
runtime::AppMessage edited(SettingField field, std::string text) {
  return SettingTextEdited{std::move(text), static_cast<std::uint8_t>(field)};
}

// Builds an element id from the row prefix, the field's number and a suffix such as "-choice" or
// "-plus". An empty part gives the id of the row's own frame, which tests use to ask whether the
// row is drawn.
std::string row_part(SettingField field, std::string_view part) {
  return kSettingsRowIdPrefix + std::to_string(static_cast<int>(field)) + std::string(part);
}

// Puts an open editor straight into the App, without sending OpenSettings. No config file is read
// this way, the working values are the defaults, and the font families stay unset until a test
// fills them in.
app::App with_editor(std::uint8_t section = 0) {
  app::App app;
  SettingsEditor editor;
  editor.window = kWindow;
  editor.section = section;
  // Tests choose themes by position, so this order matters: 1 is light_plus and 2 is mine. The
  // third holds nord's colours under another name, which lets a test tell the theme's name from
  // its tokens.
  editor.themes = {{"dark_plus", theme::resolve_theme("dark_plus", std::nullopt)},
                   {"light_plus", theme::resolve_theme("light_plus", std::nullopt)},
                   {"mine", theme::resolve_theme("nord", std::nullopt)}};
  // The names come from this App's own bindings, so the shortcut rows agree with them until a test
  // overwrites an entry.
  editor.key_names = shortcuts::keybindings_to_names(app.keybindings);
  app.settings_editor = std::move(editor);
  return app;
}

// Owns the element trees that the probes look into. Each call to show adds a root and keeps the
// earlier ones, so a Dialog has to outlive the probes it returned.
struct Dialog {
  // A deque keeps references to its elements valid when one is added at the end. A vector could
  // move the earlier roots while a probe from a previous show is still in use.
  std::deque<runtime::AppElement> roots;
  Probe<runtime::AppMessage> show(const app::App& app) {
    // The view takes four state arguments before the window; one App serves for all of them here.
    std::optional<runtime::AppElement> view = settings_dialog_view(app, app, app, app, kWindow);
    EXPECT_TRUE(view);
    // The googletest ASSERT macros need a function returning void, so a missing view is recorded
    // with EXPECT and an empty element takes its place. The test then fails in its lookups instead
    // of reading an empty optional.
    roots.push_back(view ? std::move(*view) : runtime::ui::space());
    // The layout is computed for this size, so the rectangles compared in the geometry tests
    // depend on it.
    return Probe<runtime::AppMessage>(roots.back(), {1400, 1000});
  }
};

// Finds an element by id and names the id in the failure when it is absent. It then returns 0, so
// a failed lookup goes on with node 0, and errors reported after it may only be consequences.
std::uint32_t node(const Probe<runtime::AppMessage>& probe, const std::string& id) {
  const std::optional<std::uint32_t> found = probe.find_id(id);
  EXPECT_TRUE(found) << id;
  return found.value_or(0);
}

// The dialog shows when settings_editor is filled and its window is the one asked for. The view
// and the list of open layers are checked together, because they have to agree on this.
TEST(SettingsDialogView, DrawnOnlyInTheEditorsWindow) {
  app::App app = with_editor();
  EXPECT_TRUE(settings_dialog_view(app, app, app, app, kWindow));
  EXPECT_FALSE(settings_dialog_view(app, app, app, app, runtime::WindowId{2}));
  EXPECT_EQ(app::open_dialog_layers(app, kWindow),
            std::vector<app::DialogLayer>{app::DialogLayer::SettingsEditor});
  EXPECT_TRUE(app::open_dialog_layers(app, runtime::WindowId{2}).empty());
  // An empty settings_editor is what closed means, so the same window now gets no view.
  app.settings_editor.reset();
  EXPECT_FALSE(settings_dialog_view(app, app, app, app, kWindow));
}

// Covers the controls around the rows. The probe returns the messages a control emits without
// applying them to the App, so the presses do not influence one another.
TEST(SettingsDialogView, FrameControlsEmitTheirMessages) {
  Dialog d;
  Probe<runtime::AppMessage> probe = d.show(with_editor());
  EXPECT_EQ(probe.press(node(probe, kSettingsCloseId)), Messages{CloseSettings{}});
  EXPECT_EQ(probe.input(node(probe, kSettingsSearchId), "font"), Messages{SettingsSearchChanged{"font"}});
  // A section button's id ends in its section number, and the message has to carry that same
  // number.
  EXPECT_EQ(probe.press(node(probe, std::string(kSettingsSectionIdPrefix) + "4")),
            Messages{SelectSettingsSection{4}});
  EXPECT_EQ(probe.press(node(probe, "velbrin-settings-open-file")), Messages{OpenSettingsFile{}});
  EXPECT_FALSE(probe.find_text("Appearance").empty()) << "section 0's title heads the content";
}

TEST(SettingsDialogView, TheLinesBetweenGroupsAreSnappedToPixelsInTheBorderColour) {
  Dialog d;
  const app::App app = with_editor();
  Probe<runtime::AppMessage> probe = d.show(app);
  std::vector<element::RuleStyle> rules;
  // The walk goes over the whole tree and picks out rules by the type of their properties, so a
  // rule anywhere in the dialog is held to the same style.
  for (std::uint32_t i = 0; i < probe.tree().size(); ++i) {
    if (const auto* rule = std::get_if<element::RuleProps>(&probe.tree().node(i).props))
      rules.push_back(rule->style);
  }
  // Without this check the loop below would pass on a tree that has no rules at all.
  ASSERT_FALSE(rules.empty()) << "section 0 has more than one group";
  // The whole style is compared, so the fields not named here have to keep their default values
  // too.
  for (const element::RuleStyle& rule : rules)
    EXPECT_EQ(rule, (element::RuleStyle{.color = app.theme.color(theme::ThemeSlot::border), .snap = true}));
}

// The nearest enclosing container drawn with a border: for the settings' scrolled content, the card.
std::optional<std::uint32_t> bordered_ancestor(const Probe<runtime::AppMessage>& probe, std::uint32_t i) {
  // The walk starts at the parent, so the node itself is not considered even if it has a border.
  // It ends at kNoNode, which stands for the parent of the root.
  for (std::uint32_t at = probe.tree()[i].parent; at != element::kNoNode; at = probe.tree()[at].parent) {
    const auto* box = std::get_if<element::ContainerProps>(&probe.tree().node(at).props);
    // A container may have no style, and a border of width 0 is not drawn, so both are passed over
    // and the walk goes on outwards.
    if (box && box->style && box->style->border.width > 0) return at;
  }
  return std::nullopt;
}

// A row scrolled to the top or bottom is drawn to the scrolled area's edge: that area keeps clear
// of the card's border and rounded corners there, so no row is drawn over them. Its scroll bar,
// drawn at its right edge, keeps clear of the border there.
TEST(SettingsDialogView, TheScrolledContentKeepsClearOfTheCardsBorderAndCorners) {
  Dialog d;
  const app::App app = with_editor();
  Probe<runtime::AppMessage> probe = d.show(app);
  const std::vector<std::uint32_t> scrolled = probe.find_role(element::Role::scrollable);
  ASSERT_FALSE(scrolled.empty());
  // The first scrollable found is taken as the section's content. The height check near the end of
  // the test would fail if this were some small list.
  const std::uint32_t content = scrolled.front();
  const std::optional<std::uint32_t> card = bordered_ancestor(probe, content);
  ASSERT_TRUE(card);
  const element::Border& border =
      std::get<element::ContainerProps>(probe.tree().node(*card).props).style->border;
  // The largest of the corner radii is used, so the distance checked is enough at each corner.
  const float corner = std::ranges::max(border.radius.corners);
  // With a radius of 0 the two checks below would merely ask that the content lies inside the
  // card.
  ASSERT_GT(corner, 0);
  const element::Rect outer = probe.rect(*card);
  const element::Rect inner = probe.rect(content);
  EXPECT_GE(inner.y, outer.y + corner);
  EXPECT_LE(inner.y + inner.height, outer.y + outer.height - corner);
  // The bar's rail ends its margin inside the scrolled area's right edge.
  const float margin = std::get<element::ScrollableProps>(probe.tree().node(content).props).bar.margin;
  // The comparison is strict. If the card's right edge were at 1000 with a border 1 wide, the rail
  // would have to end before 999; ending exactly there would fail.
  EXPECT_LT(inner.x + inner.width - margin, outer.x + outer.width - border.width)
      << "the scroll bar lies on the border";
  // Keeps the distance from being won by shrinking: content with a tiny height would satisfy the
  // checks above.
  EXPECT_GT(inner.height, outer.height / 2) << "the content still fills the card";
  // The page's top margin still counts from the card's edge.
  EXPECT_EQ(probe.rect(node(probe, kSettingsCloseId)).y, outer.y + 16);
}

TEST(SettingsDialogView, TheSearchChoosesSectionsAndRows) {
  // A case sets the stored section and the search text, then names the section buttons and the
  // heading that should result.
  struct Case {
    std::string search;
    std::uint8_t section;
    std::vector<int> sections;  // the section buttons shown
    std::string heading;        // the shown section's title; empty: no section shown
  };
  // With an empty search the stored section wins and all eight buttons show. With a search, a
  // section without a match loses its button, and when nothing matches there is no heading either.
  const std::vector<Case> cases = {
      {"", 1, {0, 1, 2, 3, 4, 5, 6, 7}, "Terminal"},
      {"scrollback", 1, {1}, "Terminal"},
      {"scrollback", 0, {1}, "Terminal"},  // the selected section is hidden: the first matching one
      {"providers", 0, {3}, "Providers"},
      {"zzz-nothing", 0, {}, ""},
  };
  for (const Case& c : cases) {
    app::App app = with_editor(c.section);
    app.settings_editor->search_text = c.search;
    Dialog d;
    Probe<runtime::AppMessage> probe = d.show(app);
    // Each id from 0 to 7 is probed, so a button that should be hidden is checked as well as one
    // that should show. A new section needs this bound and the first case extended.
    for (int id = 0; id < 8; ++id) {
      const bool shown = std::ranges::find(c.sections, id) != c.sections.end();
      EXPECT_EQ(probe.find_id(std::string(kSettingsSectionIdPrefix) + std::to_string(id)).has_value(), shown)
          << "'" << c.search << "' section " << id;
    }
    // The close button belongs to the shown section's page, so it goes away together with the
    // heading when no section matches. The search field stays, which leaves a way back.
    EXPECT_EQ(probe.find_id(kSettingsCloseId).has_value(), !c.heading.empty()) << c.search;
    EXPECT_TRUE(probe.find_id(kSettingsSearchId)) << "the search can always be changed again";
    if (!c.heading.empty()) {
      EXPECT_FALSE(probe.find_text(c.heading).empty()) << c.search;
    }
  }
  // The second half looks inside a matching section: rows are filtered one by one, while the card
  // around a matching row keeps its title.
  app::App app = with_editor(1);
  app.settings_editor->search_text = "scrollback";
  Dialog d;
  Probe<runtime::AppMessage> probe = d.show(app);
  EXPECT_TRUE(probe.find_id(row_part(SettingField::ScrollbackRows, "")));
  EXPECT_FALSE(probe.find_id(row_part(SettingField::ClaudeFullscreen, "")))
      << "rows the search misses are hidden";
  EXPECT_FALSE(probe.find_text("Behavior").empty()) << "the card keeps its title";
}

// A search shows only the cards that hold a row it matches: no card stands there with its title alone.
TEST(SettingsDialogView, ASearchShowsNoCardWithoutAMatchingRow) {
  app::App app = with_editor(4);  // Remote: "Live Sessions" and "SSH Polling"
  // The word matches the broker address row in the first card and no row in the second, so the
  // second card has to vanish together with its title.
  app.settings_editor->search_text = "broker";
  Dialog d;
  Probe<runtime::AppMessage> probe = d.show(app);
  EXPECT_TRUE(probe.find_id(row_part(SettingField::LiveShareBrokerUrl, "")));
  EXPECT_FALSE(probe.find_text("Live Sessions").empty());
  EXPECT_TRUE(probe.find_text("SSH Polling").empty()) << "an empty card's title shows";

  // The App is changed in place and shown again through the same Dialog, which keeps the first
  // tree alive beside the new one.
  app.settings_editor->search_text = "";
  Probe<runtime::AppMessage> all = d.show(app);
  EXPECT_FALSE(all.find_text("SSH Polling").empty()) << "without a search every card shows";
}

// Checks for each kind of row control that it sends the right message type and payload: choices
// and switches send a finished value, number fields send text, and list buttons send an index.
TEST(SettingsDialogView, RowControlsEmitTheirChanges) {
  app::App app = with_editor(0);
  // Chinese is stored so that the chosen entry is 1 and picking entry 0 is a real change.
  app.settings_editor->working.language = settings::InterfaceLanguage::Chinese;
  Dialog d;
  Probe<runtime::AppMessage> appearance = d.show(app);
  const std::uint32_t language = node(appearance, row_part(SettingField::Language, "-choice"));
  // The message holds the language's code, not the label shown in the list.
  EXPECT_EQ(appearance.select(language, 0), changed(SettingField::Language, std::string("en")));
  const auto& pick = std::get<element::PickListProps>(appearance.tree().node(language).props);
  // The selection above was only reported and not applied to the App, so entry 1 is still the
  // chosen one.
  EXPECT_EQ(pick.selected, 1u) << "the stored language is shown chosen";
  // Index 1 is the second theme of with_editor, and the message carries its id "light_plus" and
  // not its display name.
  EXPECT_EQ(appearance.select(node(appearance, row_part(SettingField::Theme, "-choice")), 1),
            changed(SettingField::Theme, std::string("light_plus")));
  EXPECT_EQ(appearance.press(node(appearance, row_part(SettingField::Theme, "-folder"))),
            Messages{OpenThemesFolder{}});
  EXPECT_EQ(appearance.input(node(appearance, row_part(SettingField::FontSize, "-number")), "13"),
            Messages{edited(SettingField::FontSize, "13")});
  // The button works out the new value itself and sends it as a finished number. It counts from
  // the stored size, since the "13" typed above never reached the App.
  EXPECT_EQ(appearance.press(node(appearance, row_part(SettingField::FontSize, "-plus"))),
            changed(SettingField::FontSize, 14.5));
  // The index at the end of the id is the position in the fallback list, so this needs at least
  // two families in the default list.
  EXPECT_EQ(appearance.press(node(appearance, row_part(SettingField::FontFallback, "-remove-1"))),
            Messages{RemoveFontFallback{1}});

  app::App advanced = with_editor(6);
  Dialog d6;
  Probe<runtime::AppMessage> six = d6.show(advanced);
  EXPECT_EQ(six.toggle(node(six, row_part(SettingField::ConfirmOnClose, "-switch"))),
            changed(SettingField::ConfirmOnClose, true));

  app::App remote = with_editor(4);
  Dialog d4;
  Probe<runtime::AppMessage> four = d4.show(remote);
  // Clearing the text sends an unset OptionalText and not an empty string, so "no broker" has a
  // single form.
  EXPECT_EQ(four.input(node(four, row_part(SettingField::LiveShareBrokerUrl, "-text")), ""),
            changed(SettingField::LiveShareBrokerUrl, settings::OptionalText{}));
}

// An optional choice left unset shows its empty-valued choice, as a stored one shows itself.
TEST(SettingsDialogView, AnUnsetPresentModeShowsAutoChosen) {
  // A case pairs a stored present mode, where nullopt means never set, with the label that has to
  // be shown as chosen.
  struct Case {
    std::optional<std::string> stored;
    std::string shown;
  };
  const Case cases[] = {{std::nullopt, "Auto (backend default)"}, {"fifo", "fifo"}, {"mailbox", "mailbox"}};
  for (const Case& c : cases) {
    app::App app = with_editor(6);
    app.settings_editor->working.present_mode = c.stored;
    Dialog d;
    Probe<runtime::AppMessage> probe = d.show(app);
    const std::uint32_t choice = node(probe, row_part(SettingField::PresentMode, "-choice"));
    const auto& pick = std::get<element::PickListProps>(probe.tree().node(choice).props);
    // This has to stop the test, because the next line reads the optional. An unset value that
    // matched no entry would leave it empty.
    ASSERT_TRUE(pick.selected) << c.stored.value_or("(unset)") << " shows no choice";
    EXPECT_EQ(pick.labels.at(*pick.selected), c.shown);
  }
}

TEST(SettingsDialogView, InvalidTypedNumbersShowTheErrorBorderAndRestartRowsTheirBadge) {
  app::App app = with_editor(4);
  // Both rows get typed text, but 500 lies above the 120 this field allows while 60 is accepted by
  // the other. That separates "has typed text" from "has refused text".
  app.settings_editor->pending_texts[SettingField::RemoteStatusSecs] = "500";
  app.settings_editor->pending_texts[SettingField::RemoteProbeTimeoutSecs] = "60";
  // Only this field is marked, so exactly one badge is expected below although two rows hold typed
  // text.
  app.settings_editor->restart_pending.insert(SettingField::RemoteProbeTimeoutSecs);
  Dialog d;
  Probe<runtime::AppMessage> probe = d.show(app);
  // Looks up a field's number input, checks that it shows the pending text and not the stored
  // value, and returns its border colour.
  const auto border = [&](SettingField field) {
    const std::uint32_t input = node(probe, row_part(field, "-number"));
    const auto& props = std::get<element::TextInputProps>(probe.tree().node(input).props);
    EXPECT_EQ(props.value, app.settings_editor->pending_texts.at(field)) << "typed text is shown";
    // The style is a function of the input's state; a value-initialised state is passed, so focus
    // or hover plays no part in the colour.
    return props.style({}).border.color;
  };
  EXPECT_EQ(border(SettingField::RemoteStatusSecs), app.theme.color(theme::ThemeSlot::error));
  // Accepted text keeps the normal border even while it is still waiting to be applied.
  EXPECT_EQ(border(SettingField::RemoteProbeTimeoutSecs), app.theme.color(theme::ThemeSlot::border));
  EXPECT_EQ(probe.find_text("Restart to apply").size(), 1u);
}

// A refused number says beside its field what the field takes; a number it takes says nothing.
TEST(SettingsDialogView, ARefusedNumberSaysBesideItsFieldWhatTheFieldTakes) {
  // An empty reason means the element must not exist at all, which is stricter than asking for an
  // empty text.
  struct Case {
    std::uint8_t section;
    SettingField field;
    std::string typed;
    std::optional<std::string> reason;
  };
  // The wording follows the field: one that stores integers asks for a whole number, one that
  // stores fractions for a number. "ten" gets the same text as 500, so text that is no number and
  // a number out of range are answered alike.
  const Case cases[] = {
      {4, SettingField::RemoteStatusSecs, "500", "Enter a whole number from 2 to 120"},
      {4, SettingField::RemoteStatusSecs, "ten", "Enter a whole number from 2 to 120"},
      {4, SettingField::RemoteStatusSecs, "12", std::nullopt},
      {0, SettingField::ZoomLevel, "9.5", "Enter a number from -8 to 8"},
      {0, SettingField::ZoomLevel, "1.5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    app::App app = with_editor(c.section);
    app.settings_editor->pending_texts[c.field] = c.typed;
    Dialog d;
    Probe<runtime::AppMessage> probe = d.show(app);
    const std::optional<std::uint32_t> reason = probe.find_id(row_part(c.field, "-reason"));
    // Stops the case when just one side has a reason, so reading the element below cannot fail on
    // an empty optional.
    ASSERT_EQ(reason.has_value(), c.reason.has_value());
    if (!c.reason) continue;
    const auto& text = std::get<element::TextProps>(probe.tree().node(*reason).props);
    EXPECT_EQ(text.content, *c.reason);
    EXPECT_EQ(text.color, app.theme.color(theme::ThemeSlot::error));
    const element::Rect said = probe.rect(*reason);
    const element::Rect field = probe.rect(node(probe, row_part(c.field, "-number")));
    EXPECT_GT(said.width, 0) << "shown, not squeezed out";
    EXPECT_LE(said.x + said.width, field.x) << "before the field, not over it";
    // Together with the check above, the gap between the reason's right end and the field's left
    // edge has to be from 0 up to, but not including, 60.
    EXPECT_LT(field.x - (said.x + said.width), 60) << "beside the field";
    // Compares vertical centres, since the two differ in height. A text at y 100 with height 14
    // has its centre at 107, and a field at y 96 with height 24 at 108; the difference of 1
    // passes.
    EXPECT_LT(std::abs((said.y + said.height / 2) - (field.y + field.height / 2)), 4)
        << "on the field's line";
  }
}

TEST(SettingsDialogView, ThemePickerShowsNamesAndPreviewsTheCurrentTheme) {
  struct Case {
    std::string current;
    std::optional<std::size_t> selected;
  };
  // "deleted" is in no entry of the editor's theme list, so nothing is chosen and there is no
  // preview to draw. The list itself stays usable, as the selection of entry 2 shows.
  for (const Case& c : {Case{"mine", 2}, Case{"light_plus", 1}, Case{"deleted", std::nullopt}}) {
    app::App app = with_editor(0);
    app.settings_editor->working.theme = c.current;
    // Marks the theme as waiting for a restart on purpose: the entry must show no badge even then.
    app.settings_editor->restart_pending.insert(SettingField::Theme);
    Dialog d;
    Probe<runtime::AppMessage> probe = d.show(app);
    const std::uint32_t choice = node(probe, row_part(SettingField::Theme, "-choice"));
    const auto& pick = std::get<element::PickListProps>(probe.tree().node(choice).props);
    // Built-in themes appear under a display name, while a theme of the user's appears under its
    // id.
    EXPECT_EQ(pick.labels, (std::vector<std::string>{"Dark+", "Light+", "mine"}));
    EXPECT_EQ(pick.selected, c.selected) << c.current;
    EXPECT_EQ(probe.select(choice, 2), changed(SettingField::Theme, std::string("mine")));
    EXPECT_EQ(probe.find_id("velbrin-settings-theme-preview").has_value(), c.selected.has_value())
        << c.current;
    EXPECT_FALSE(probe.find_id(row_part(SettingField::Theme, ""))) << "the theme entry has no row frame";
    EXPECT_TRUE(probe.find_text("Restart to apply").empty());
  }
  // The App itself keeps its default theme here while the editor's choice is "mine", whose tokens
  // are nord's. A preview drawn with the App's colours would therefore differ.
  app::App app = with_editor(0);
  app.settings_editor->working.theme = "mine";
  Dialog d;
  Probe<runtime::AppMessage> probe = d.show(app);
  const std::uint32_t preview = node(probe, "velbrin-settings-theme-preview");
  const theme::ThemeTokens nord = theme::resolve_theme("nord", std::nullopt);
  const auto& box = std::get<element::ContainerProps>(probe.tree().node(preview).props);
  ASSERT_TRUE(box.style);
  EXPECT_EQ(box.style->background, nord.color(theme::ThemeSlot::bg_base))
      << "the preview uses the previewed theme";
}

TEST(SettingsDialogView, FontControlsWaitForTheFamiliesThenPickPreviewAndAdd) {
  // font_families is still unset in this App, which is the state of waiting for the list of
  // installed families.
  app::App app = with_editor(0);
  {
    Dialog d;
    Probe<runtime::AppMessage> loading = d.show(app);
    EXPECT_EQ(loading.find_text("Loading fonts…").size(), 3u) << "primary, bold and italic";
    EXPECT_FALSE(loading.find_id(row_part(SettingField::FontFallback, "-add"))) << "no add control yet";
    EXPECT_TRUE(loading.find_id(row_part(SettingField::FontFallback, "-remove-0"))) << "chips show at once";
  }
  // The families are written straight into the editor here, so the choice lists derived from them
  // have to be rebuilt by the call that follows.
  app.settings_editor->font_families = std::vector<ui_rules::FontFamily>{
      {"DejaVu Sans", false}, {"JetBrains Mono", true}, {"Symbols Nerd Font Mono", true}};
  refresh_font_choices(*app.settings_editor);
  Dialog d;
  Probe<runtime::AppMessage> probe = d.show(app);
  EXPECT_TRUE(probe.find_text("Loading fonts…").empty());
  EXPECT_EQ(probe.find_text("(not installed)").size(), 1u)
      << "the default primary family is not installed here";
  EXPECT_EQ(probe.toggle(node(probe, row_part(SettingField::FontFamily, "-show-all"))),
            Messages{ShowAllFontsToggled{true}});
  // The first entry of the bold list stands for no family of its own, so choosing it sends an
  // unset value.
  EXPECT_EQ(probe.select(node(probe, row_part(SettingField::FontBoldFamily, "-choice")), 0),
            changed(SettingField::FontBoldFamily, settings::OptionalText{}));
  // Entry 0 is the current family, kept in the list although it is not installed, so the first
  // installed monospace family is entry 1.
  EXPECT_EQ(probe.select(node(probe, row_part(SettingField::FontFamily, "-choice")), 1),
            changed(SettingField::FontFamily, std::string("JetBrains Mono")));
  // The fallback control offers DejaVu Sans as well, which is not monospace and is therefore
  // missing from the primary list.
  const std::uint32_t add = node(probe, row_part(SettingField::FontFallback, "-add"));
  EXPECT_EQ(std::get<element::ComboBoxProps>(probe.tree().node(add).props).labels.size(), 3u)
      << "every family, proportional ones too";
  EXPECT_EQ(probe.select(add, 0), Messages{AddFontFallback{"DejaVu Sans"}});
  EXPECT_EQ(probe.input(add, "Dej"), Messages{FallbackInputChanged{"Dej"}});
}

// The family lists narrow to what is typed; the primary one previews the family it points at.
TEST(SettingsDialogView, FamilyListsNarrowAsTypedAndThePrimaryPreviewsWhatItPointsAt) {
  app::App app = with_editor(0);
  app.settings_editor->font_families = std::vector<ui_rules::FontFamily>{
      {"DejaVu Sans Mono", true}, {"JetBrains Mono", true}, {"Symbols Nerd Font Mono", true}};
  refresh_font_choices(*app.settings_editor);
  // Returns a copy of the combo box's properties, so two calls give two separate label vectors.
  const auto combo = [](Probe<runtime::AppMessage>& probe, std::uint32_t at) {
    return std::get<element::ComboBoxProps>(probe.tree().node(at).props);
  };
  {
    Dialog d;
    Probe<runtime::AppMessage> probe = d.show(app);
    const std::uint32_t primary = node(probe, row_part(SettingField::FontFamily, "-choice"));
    EXPECT_EQ(combo(probe, primary).placeholder, "Select font…");
    // States the premise of the next check: the default primary family is not among the three
    // installed here.
    ASSERT_EQ(app.settings_editor->working.font_family, "Consolas");
    EXPECT_EQ(combo(probe, primary).selection, "JetBrains Mono")
        << "the family drawn in the missing one's place";
    const FontPickerQueryChanged typed{static_cast<std::uint8_t>(SettingField::FontFamily), "mono"};
    EXPECT_EQ(probe.input(primary, "mono"), Messages{typed});
    // The labels are kept in a named vector so that begin and end belong to the same object.
    // Calling combo once for each would mix iterators of different vectors.
    const std::vector<std::string> offered = combo(probe, primary).labels;
    const auto jetbrains = std::ranges::find(offered, "JetBrains Mono");
    ASSERT_NE(jetbrains, offered.end());
    // The position is worked out from the list instead of written down, because entries may stand
    // before this family.
    EXPECT_EQ(probe.hover_option(primary, static_cast<std::size_t>(jetbrains - offered.begin())),
              Messages{FontPreviewChanged{"JetBrains Mono"}});
    // Closing the list sends an empty preview, which takes the pointed-at family away again.
    EXPECT_EQ(probe.close_menu(primary), Messages{FontPreviewChanged{}});
    const std::uint32_t bold = node(probe, row_part(SettingField::FontBoldFamily, "-choice"));
    EXPECT_EQ(combo(probe, bold).selection, "Default (synthesized)");
    EXPECT_EQ(probe.hover_option(bold, 1), Messages{}) << "only the primary family previews";
  }
  // The upper-case query has to match "JetBrains Mono", so the narrowing ignores case.
  app.settings_editor->font_queries[SettingField::FontFamily] = "JETB";
  app.settings_editor->fallback_input = "sym";
  app.settings_editor->hovered_font = "JetBrains Mono";
  Dialog d;
  Probe<runtime::AppMessage> probe = d.show(app);
  const std::uint32_t primary = node(probe, row_part(SettingField::FontFamily, "-choice"));
  EXPECT_EQ(combo(probe, primary).labels, std::vector<std::string>{"JetBrains Mono"});
  // Index 0 counts in the narrowed list. In the full list that place belongs to another family, so
  // a mix-up of the two lists would send the wrong name.
  EXPECT_EQ(probe.select(primary, 0), changed(SettingField::FontFamily, std::string("JetBrains Mono")));
  const std::uint32_t add = node(probe, row_part(SettingField::FontFallback, "-add"));
  EXPECT_EQ(combo(probe, add).labels, std::vector<std::string>{"Symbols Nerd Font Mono"});
  EXPECT_EQ(probe.select(add, 0), Messages{AddFontFallback{"Symbols Nerd Font Mono"}});
  // The sample has no id and is found by its exact text, so a change of the sample line has to be
  // made here too.
  const auto samples = probe.find_text("Ag 0O 1lI {} -> != 汉字 ❯");
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(std::get<element::TextProps>(probe.tree().node(samples[0]).props).font.family, "JetBrains Mono");
  // The stored family is still a missing one, so the note has to follow the pointed-at family and
  // not the setting.
  EXPECT_TRUE(probe.find_text("(not installed)").empty()) << "the previewed family is installed";
}

// Families of another system show the installed family the terminal draws with in their place.
TEST(SettingsDialogView, FontRowsShowTheFamiliesReallyUsed) {
  app::App app = with_editor(0);
  app.settings_editor->font_families = std::vector<ui_rules::FontFamily>{
      {"DejaVu Sans", false}, {"JetBrains Mono", true}, {"Noto Sans CJK SC", false}};
  app.settings_editor->font_stand_ins = {{"Microsoft YaHei", "Noto Sans CJK SC"},
                                         {"Segoe UI Emoji", "Noto Color Emoji"}};
  app.settings_editor->working.font_fallback = {"Microsoft YaHei", "Missing Family", "DejaVu Sans",
                                                "Segoe UI Emoji"};
  refresh_font_choices(*app.settings_editor);
  struct Case {
    std::string primary;
    std::optional<std::string> drawn_with;
  };
  const Case cases[] = {
      {"Consolas", "Drawn with JetBrains Mono"},
      {"Microsoft YaHei", "Drawn with Noto Sans CJK SC"},
      {"DejaVu Sans", std::nullopt},
  };
  for (const Case& c : cases) {
    // The choice lists are not rebuilt after this change, so the note, the sample and the field
    // all have to follow from the working value at the time of drawing.
    app.settings_editor->working.font_family = c.primary;
    Dialog d;
    Probe<runtime::AppMessage> probe = d.show(app);
    const auto in_use = probe.find_id(row_part(SettingField::FontFamily, "-in-use"));
    ASSERT_EQ(in_use.has_value(), c.drawn_with.has_value()) << c.primary;
    if (c.drawn_with) {
      EXPECT_EQ(std::get<element::TextProps>(probe.tree().node(*in_use).props).content, *c.drawn_with);
      EXPECT_EQ(probe.find_text("(not installed)").size(), 1u) << c.primary;
      const std::uint32_t missing = node(probe, row_part(SettingField::FontFamily, "-missing"));
      EXPECT_EQ(std::get<element::TextProps>(probe.tree().node(missing).props).content, c.primary)
          << "the note names the family that is not installed, not the one drawn";
    }
    // Cuts off the leading words to get the bare family name: "Drawn with JetBrains Mono" gives
    // "JetBrains Mono". Without a note, the family drawn is the stored one.
    const std::string drawn =
        c.drawn_with ? c.drawn_with->substr(std::string("Drawn with ").size()) : c.primary;
    const auto samples = probe.find_text("Ag 0O 1lI {} -> != 汉字 ❯");
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(std::get<element::TextProps>(probe.tree().node(samples[0]).props).font.family, drawn)
        << "the sample is drawn in the family really used";
    const std::uint32_t field = node(probe, row_part(SettingField::FontFamily, "-choice"));
    EXPECT_EQ(std::get<element::ComboBoxProps>(probe.tree().node(field).props).selection, drawn)
        << "the field names it too";
    EXPECT_EQ(app.settings_editor->working.font_family, c.primary) << "the setting stays as written";
  }
  Dialog d;
  Probe<runtime::AppMessage> probe = d.show(app);
  // Reads the note on the chip at the given place in the fallback list, or nullopt when that chip
  // has none.
  auto chip_note = [&](int index) -> std::optional<std::string> {
    const auto id = probe.find_id(row_part(SettingField::FontFallback, "-in-use-" + std::to_string(index)));
    if (!id) return std::nullopt;
    return std::get<element::TextProps>(probe.tree().node(*id).props).content;
  };
  EXPECT_EQ(chip_note(0), "→ Noto Sans CJK SC");
  EXPECT_EQ(chip_note(1), std::nullopt) << "nothing stands in: the chain goes on without it";
  EXPECT_EQ(chip_note(2), std::nullopt) << "installed";
  EXPECT_EQ(chip_note(3), "→ Noto Color Emoji");
  EXPECT_EQ(app.settings_editor->working.font_fallback[0], "Microsoft YaHei") << "the stored value stays";
}

// Tests the stepping rule by itself, without drawing a dialog. No next value means that the step
// would change nothing.
TEST(SettingsDialogView, SteppersStayWithinTheRange) {
  struct Case {
    SettingValue current;
    double delta, min, max;
    std::optional<SettingValue> next;
  };
  // A step past the limit lands on it: 7.8 + 0.5 is 8.3 and becomes 8.0, and 49950 + 100 becomes
  // 50000. When the value is already at the limit, as with 1 - 100 and a minimum of 1, the result
  // is none. Integers stay integers.
  const std::vector<Case> cases = {
      {8.0, 0.5, -8, 8, std::nullopt},
      {8.0, -0.5, -8, 8, 7.5},
      {7.8, 0.5, -8, 8, 8.0},
      {std::int64_t{1}, -100, 1, 50000, std::nullopt},
      {std::int64_t{1}, 100, 1, 50000, std::int64_t{101}},
      {std::int64_t{49950}, 100, 1, 50000, std::int64_t{50000}},
  };
  for (const Case& c : cases) EXPECT_EQ(stepped_setting_value(c.current, c.delta, c.min, c.max), c.next);
}

TEST(SettingsDialogView, ShortcutRowsShowCaptureDisabledAndTheNotice) {
  app::App app = with_editor(5);
  // An empty name marks an action without a shortcut and is shown as "Disabled".
  app.settings_editor->key_names["new_tab"] = "";
  app.settings_editor->capturing_action = "command_palette";
  app.settings_editor->shortcut_notice = "Ctrl+W is already assigned to Close focused";
  Dialog d;
  Probe<runtime::AppMessage> probe = d.show(app);
  EXPECT_EQ(probe.find_text("Press shortcut…").size(), 1u);
  EXPECT_EQ(probe.find_text("Disabled").size(), 1u);
  EXPECT_EQ(probe.find_text(*app.settings_editor->shortcut_notice).size(), 1u);
  const std::string prefix = kShortcutRowIdPrefix;
  // A disabled action can still be given a new shortcut, so pressing its button starts a capture
  // as usual.
  EXPECT_EQ(probe.press(node(probe, prefix + "new_tab")), Messages{BeginShortcutCapture{"new_tab"}});
  EXPECT_EQ(probe.press(node(probe, prefix + "new_tab-disable")), Messages{DisableShortcut{"new_tab"}});
  EXPECT_EQ(probe.press(node(probe, prefix + "new_tab-reset")), Messages{ResetShortcut{"new_tab"}});
}

TEST(SettingsDialogView, ShortcutButtonsFillUnderThePointerAndTheCapturingOneStaysFilled) {
  app::App app = with_editor(5);
  // The capturing button needs a mark that does not depend on the pointer, so its fill differs
  // from the hover colour.
  app.settings_editor->capturing_action = "command_palette";
  Dialog d;
  Probe<runtime::AppMessage> probe = d.show(app);
  const std::string prefix = kShortcutRowIdPrefix;
  const element::Color hover = app.theme.color(theme::ThemeSlot::hover);
  const element::Color pinned = app.theme.color(theme::ThemeSlot::accent_muted);
  const std::uint32_t idle = node(probe, prefix + "new_tab");
  const std::uint32_t capturing = node(probe, prefix + "command_palette");
  EXPECT_EQ(probe.button_style(idle).background, std::nullopt);
  EXPECT_EQ(probe.button_style(capturing).background, pinned);
  EXPECT_EQ(probe.button_style(capturing).border.radius, element::Radius::all(4));
  probe.hover(idle);
  EXPECT_EQ(probe.button_style(idle).background, hover);
  // The second argument asks for the style while pressed.
  EXPECT_EQ(probe.button_style(idle, true).background, hover) << "pressing keeps the hover fill";
  // The pointer is now on the capturing button, and its own fill still wins over hover and press.
  probe.hover(capturing);
  EXPECT_EQ(probe.button_style(capturing, true).background, pinned);
}

// Two functions share the work: settings_opening_key acts while no editor is open and settings_key
// while one is. Each leaves the key untaken in the other state, so one press of the chord cannot
// open and close the dialog at once.
TEST(SettingsKeys, TheShortcutOpensAndClosesEscapeAndCaptureGoToTheEditor) {
  using runtime::KeyPressed;
  const KeyPressed settings_chord{.key = ",", .modifiers = runtime::kCtrl};
  const KeyPressed escape{.key = runtime::LogicalKey(runtime::NamedKey::Escape)};
  const KeyPressed backspace{.key = runtime::LogicalKey(runtime::NamedKey::Backspace)};
  const KeyPressed f7{.key = runtime::LogicalKey(runtime::NamedKey::F7), .modifiers = runtime::kCtrl};

  app::App closed;
  EXPECT_EQ(settings_opening_key(closed, closed, settings_chord).message,
            runtime::AppMessage(OpenSettings{}));
  EXPECT_FALSE(settings_opening_key(closed, closed, escape).taken);
  EXPECT_FALSE(settings_key(closed, closed, settings_chord).taken) << "opening is a shortcut's work";
  EXPECT_FALSE(settings_key(closed, closed, escape).taken);

  app::App open = with_editor();
  EXPECT_EQ(settings_key(open, open, settings_chord).message, runtime::AppMessage(CloseSettings{}));
  EXPECT_FALSE(settings_opening_key(open, open, settings_chord).taken);
  EXPECT_EQ(settings_key(open, open, escape).message, runtime::AppMessage(SettingsEscape{}));

  // From here a capture is running, and it changes what the keys mean: Escape ends the capture and
  // not the dialog, Backspace disables the action, and another key becomes the new shortcut.
  open.settings_editor->capturing_action = "new_tab";
  EXPECT_EQ(settings_key(open, open, escape).message, runtime::AppMessage(CancelShortcutCapture{}));
  EXPECT_EQ(settings_key(open, open, backspace).message, runtime::AppMessage(DisableShortcut{"new_tab"}));
  // The message is stored in a variable because chord refers into it below; a temporary would be
  // gone by then.
  const std::optional<runtime::AppMessage> captured = settings_key(open, open, f7).message;
  ASSERT_TRUE(captured && captured->holds<ShortcutCaptured>());
  const auto& chord = captured->get_if<ShortcutCaptured>()->result;
  // The result holds either a chord or the reason why the key was refused, so it is checked before
  // it is read.
  ASSERT_TRUE(chord);
  EXPECT_EQ(shortcuts::shortcut_display_text(*chord), "Ctrl+F7");
}

}  // namespace
}  // namespace velbrin::settings_dialog
