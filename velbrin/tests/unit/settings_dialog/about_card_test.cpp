// The settings page's About card: the lines and the one button each update state shows.

#include "settings_dialog/about_card.h"
#include "app/app_state.h"
#include "app/message_families.h"

#include <gtest/gtest.h>

#include "../../support/message_printer.h"
#include "element/probe.h"
#include "ui_text/interface_language.h"

namespace velbrin::settings_dialog {
namespace {

using self_update::UpdateState;
using Messages = std::vector<runtime::AppMessage>;

struct Shown {
  std::vector<std::string> lines;  // every text after "Online updates", the button's label included
  Messages pressed;                // what pressing the update button sends; empty without one
};

// Draws the card and walks its nodes by index, so the order of the lines is the order of the text
// nodes in the tree. Text before the heading, such as the product name and release, is skipped.
Shown show(const app::App& app) {
  const runtime::AppElement card = about_card(app, app);
  element::Probe<runtime::AppMessage> probe(card);
  Shown shown;
  bool after_heading = false;
  for (std::uint32_t i = 0; i < probe.tree().size(); ++i) {
    const auto* text = std::get_if<element::TextProps>(&probe.tree().node(i).props);
    if (!text) continue;
    if (after_heading) shown.lines.push_back(text->content);
    // Set after the push above, so the heading itself is not among the lines. Both languages are
    // matched because one test draws the card in Chinese; with no match, lines would stay empty.
    after_heading = after_heading || text->content == "Online updates" || text->content == "在线更新";
  }
  // Without a button, pressed keeps its empty default, which is what the button-free states
  // expect.
  if (const std::optional<std::uint32_t> button = probe.find_id(kAboutUpdateButtonId))
    shown.pressed = probe.press(*button);
  return shown;
}

// Version and failure are filled in for every state, not just those that show them. A card that
// printed the failure text while Idle would therefore gain a line and fail the comparison.
app::App in_state(UpdateState state) {
  app::App app;
  app.update_state = state;
  app.update_version = "0.2.0";
  app.update_failure = "signature check failed";
  return app;
}

// The lines are compared as a whole, so an extra line fails just as a missing one does.
TEST(AboutCard, EachUpdateStateShowsItsLinesAndAtMostOneButton) {
  const Messages check{self_update::CheckForUpdates{.manual = true}};
  // Available and Ready expect this same message, so the press does not say which of the two steps
  // is meant.
  const Messages proceed{self_update::UpdateActionPressed{}};
  struct Case {
    UpdateState state;
    std::vector<std::string> lines;
    Messages pressed;
  };
  const Case cases[] = {
      {UpdateState::Unavailable, {"Online updates are unavailable in this build."}, {}},
      {UpdateState::StoreManaged, {"Microsoft Store manages installation and updates for this build."}, {}},
      {UpdateState::Idle, {"Check for updates"}, check},
      {UpdateState::Checking, {"Checking for updates…"}, {}},
      {UpdateState::UpToDate, {"Velbrin is up to date.", "Check again"}, check},
      {UpdateState::Available, {"Version 0.2.0 is available.", "Download update"}, proceed},
      {UpdateState::Downloading,
       {"Downloading and verifying version 0.2.0…",
        "Your sessions will stay open until the signed update is ready."},
       {}},
      {UpdateState::Ready,
       {"Version 0.2.0 is ready to install.", "The update is ready. Restart when convenient.",
        "Restart and update"},
       proceed},
      {UpdateState::Confirming, {"Confirming version 0.2.0 is still current…"}, {}},
      {UpdateState::Installing, {"Installing version 0.2.0…"}, {}},
      // A failed step asks for a new check, not for the step again.
      {UpdateState::Failed, {"signature check failed", "Retry"}, check},
  };
  for (const Case& c : cases) {
    const Shown shown = show(in_state(c.state));
    // The number of the state is printed because all cases share these two checks.
    EXPECT_EQ(shown.lines, c.lines) << static_cast<int>(c.state);
    EXPECT_EQ(shown.pressed, c.pressed) << static_cast<int>(c.state);
  }
}

// The table above leaves date and notes unset and gets two lines for Available. Once set, each
// adds a line of its own between the version and the button.
TEST(AboutCard, AnAvailableReleaseListsItsDateAndNotesBeforeTheButton) {
  app::App app = in_state(UpdateState::Available);
  app.update_published = "2026-12-01";
  app.update_notes = "Faster scrolling.";
  EXPECT_EQ(show(app).lines, (std::vector<std::string>{"Version 0.2.0 is available.", "Published 2026-12-01",
                                                       "Faster scrolling.", "Download update"}));
}

TEST(AboutCard, NamesTheProductAndReleaseInEnglishUnderTheChineseInterface) {
  // The language is shared by the whole process. Both drawings have to happen before it is set
  // back, and it is set back before the first check, since a failing ASSERT leaves the test at
  // once and would keep Chinese on for later tests.
  ui_text::set_active_interface_language(settings::InterfaceLanguage::Chinese);
  const app::App app = in_state(UpdateState::Failed);
  const runtime::AppElement card = about_card(app, app);
  element::Probe<runtime::AppMessage> probe(card);
  const Shown shown = show(app);
  ui_text::set_active_interface_language(settings::InterfaceLanguage::English);

  EXPECT_EQ(probe.find_text("Velbrin").size(), 1u);
  // This is not the 0.2.0 that in_state offers as the update. The number is written out, so it has
  // to follow a change of the release the card names.
  EXPECT_EQ(probe.find_text("Version 0.1.10").size(), 1u);
  EXPECT_EQ(probe.find_text("在线更新").size(), 1u);
  // The failure is the handler's own text: shown as it came, in the error colour.
  ASSERT_FALSE(shown.lines.empty());
  EXPECT_EQ(shown.lines.front(), "signature check failed");
  // find_text gives node indexes; at(0) throws when the text is absent, where a plain index would
  // read past the end.
  const std::uint32_t failure = probe.find_text("signature check failed").at(0);
  EXPECT_EQ(std::get<element::TextProps>(probe.tree().node(failure).props).color,
            app.theme.color(theme::ThemeSlot::error));
}

}  // namespace
}  // namespace velbrin::settings_dialog
