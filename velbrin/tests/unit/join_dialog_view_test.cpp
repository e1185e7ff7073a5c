// The join dialog's card as an element tree.

#include <gtest/gtest.h>

#include <deque>

#include "../support/message_printer.h"
#include "element/probe.h"
#include "theme/builtin_themes.h"
#include "view/join_dialog_view.h"

namespace velbrin::view {
namespace {

using element::Probe;
using Messages = std::vector<app::AppMessage>;

// Keeps each element tree it has shown alive next to the probe built from it. A deque leaves
// earlier elements in place when it grows, where a vector could move them while a probe still
// refers to one.
struct Card {
  std::deque<AppElement> roots;
  Probe<app::AppMessage> show(const app::JoinDialog& dialog) {
    roots.push_back(live_share_join_dialog(dialog, theme::default_theme_colors()));
    return Probe<app::AppMessage>(roots.back(), {1000, 800});
  }
};

// An invite of spaces and line breaks counts as blank: neither pressing Join nor submitting the
// input sends a message.
TEST(JoinDialogView, JoinIsOfferedOnlyForANonBlankInviteAndTheInputIsMasked) {
  Card card;
  app::JoinDialog dialog;
  for (const char* text : {"", "  \n "}) {
    dialog.invite_text = text;
    Probe<app::AppMessage> probe = card.show(dialog);
    EXPECT_EQ(probe.press(probe.find_text("Join").front()), Messages{});
    EXPECT_EQ(probe.submit(probe.find_id("velbrin-live-share-invite-input").value()), Messages{});
  }
  // The spaces around the text do not matter here; one non-blank character is enough to enable
  // both ways of submitting.
  dialog.invite_text = " velbrin://join?x ";
  Probe<app::AppMessage> probe = card.show(dialog);
  const std::uint32_t input = probe.find_id("velbrin-live-share-invite-input").value();
  EXPECT_TRUE(std::get<element::TextInputProps>(probe.element(input).node.props).secure);
  EXPECT_EQ(probe.press(probe.find_pressable("Join").value()), Messages{app::SubmitJoinInvite{}});
  EXPECT_EQ(probe.submit(input), Messages{app::SubmitJoinInvite{}});
  EXPECT_EQ(probe.input(input, "abc"), Messages{app::JoinInviteChanged{"abc"}});
  EXPECT_FALSE(probe.find_text("No recent live sessions").empty());
  EXPECT_EQ(probe.press(probe.find_pressable("Close").value()), Messages{app::CloseJoinDialog{}});
}

// While connecting, the button reads "Connecting..." and neither it nor the input sends anything,
// but Close still works, so the user can leave a join that hangs.
TEST(JoinDialogView, ConnectingLocksTheInputAndAnErrorIsShown) {
  Card card;
  app::JoinDialog dialog;
  dialog.invite_text = "velbrin://join?x";
  dialog.connecting = true;
  Probe<app::AppMessage> probe = card.show(dialog);
  EXPECT_EQ(probe.press(probe.find_text("Connecting...").front()), Messages{});
  EXPECT_EQ(probe.input(probe.find_id("velbrin-live-share-invite-input").value(), "x"), Messages{});
  EXPECT_EQ(probe.press(probe.find_pressable("Close").value()), Messages{app::CloseJoinDialog{}});

  // The same dialog goes back to idle with an error, and both the heading and the message must
  // appear.
  dialog.connecting = false;
  dialog.error = "Paste a complete Velbrin invite.";
  probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("COULDN'T JOIN SESSION").empty());
  EXPECT_FALSE(probe.find_text("Paste a complete Velbrin invite.").empty());
}

}  // namespace
}  // namespace velbrin::view
