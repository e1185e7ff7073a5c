// A user shares a pane and someone in the room drops a file onto it: the pane shows the file's
// progress card while the chunks arrive, the card goes once the file is staged, and the staged
// path is pasted into the shared program. The test plays the joiner on a loopback broker.

#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "relay/sealed_frame.h"
#include "relay/snapshot_codec.h"
#include "share_engine/invite_input.h"
#include "share_engine/joiner_session.h"
#include "share_engine/transfer_flow.h"
#include "support/journey.h"
#include "support/screen_text.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"
#include "tests/support/broker_client.h"
#include "theme/builtin_themes.h"

namespace velbrin::journeys {
namespace {

using namespace std::chrono_literals;
using testing_support::eventually;
namespace payload = relay::payload;

constexpr int kPaneMenuX = 700, kPaneMenuY = 300;
constexpr int kShareItemX = 790, kShareItemY = 570;

std::string config_for(std::uint16_t port) {
  return fmt::format("[live_share]\nbroker_url = \"ws://127.0.0.1:{}/ws\"\nallow_insecure_loopback = true\n",
                     port);
}

// The room as the test's joiner is in it: entered with the invite, snapshot acknowledged.
class TestJoiner {
 public:
  explicit TestJoiner(share_engine::JoinedRoom room) : room_(std::move(room)) {}

  // Offers a file of `size` bytes and sends its first `chunks` chunks once the host grants them.
  ::testing::AssertionResult offer(std::string name, std::size_t size, std::uint32_t chunks) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
    const auto id = relay::generate_share_id();
    const auto count = share_engine::attachment_chunk_count(size);
    if (!id || !count) return ::testing::AssertionFailure() << "no transfer id";
    transfer_ = share_engine::OutgoingTransfer{*id, name, bytes, relay::sha256(bytes), *count};
    const payload::AttachmentOffer offer{*id, relay::AttachmentKind{}, size, std::move(name), "text/plain"};
    if (auto sent = share_engine::send_transfer(send(), room_.seal.client_id, offer); !sent)
      return ::testing::AssertionFailure() << sent.error();
    if (auto granted = await_credit(); !granted) return granted;
    return send_chunks(chunks);
  }
  // The chunks up to `end` that the host's credit allows (and the finish once every chunk is out).
  ::testing::AssertionResult send_chunks(std::uint32_t end) {
    if (auto sent = share_engine::send_granted_chunks(*transfer_, std::min(end, window_end_),
                                                      room_.seal.client_id, send(), [] {});
        !sent)
      return ::testing::AssertionFailure() << sent.error();
    return ::testing::AssertionSuccess();
  }
  // Every further chunk and the finish, each batch as the host grants it.
  ::testing::AssertionResult send_rest() {
    while (!transfer_->finish_sent) {
      if (transfer_->next >= window_end_)
        if (auto granted = await_credit(); !granted) return granted;
      if (auto sent = send_chunks(transfer_->chunk_count); !sent) return sent;
    }
    return ::testing::AssertionSuccess();
  }

 private:
  share_engine::SendTransferPayload send() {
    return [this](const relay::RouteMetadata& route, relay::SealedPayload payload) {
      return share_engine::seal_joiner_payload(room_.connection, room_.sent_routes, room_.seal, route,
                                               payload);
    };
  }
  ::testing::AssertionResult await_credit() {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (auto message = room_.connection.wait_message(until)) {
      if (message->kind != share_engine::BrokerMessage::Kind::Binary) continue;
      auto envelope = relay::decode_sealed_frame(message->data);
      if (!envelope) continue;
      auto opened = relay::open_sealed_envelope(room_.seal.room_key, room_.seal.sid,
                                                relay::JoinerRole{room_.seal.client_id},
                                                room_.bootstrap.received_routes, *envelope);
      const auto* credit = opened ? std::get_if<payload::TransferCredit>(&*opened) : nullptr;
      if (!credit) continue;
      auto end = share_engine::accept_credit(*transfer_, *credit, share_engine::kMaxTransferWindow,
                                             {"invalid acknowledgement", "invalid window"});
      if (!end) return ::testing::AssertionFailure() << end.error();
      window_end_ = *end;
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the host granted no credit";
  }

  share_engine::JoinedRoom room_;
  std::optional<share_engine::OutgoingTransfer> transfer_;
  std::uint32_t window_end_ = 0;
};

class SharedPane {
 public:
  SharedPane()
      : record_(scratch_.path() / "received"),
        journey_(JourneyOptions{.shell = recording_shell(scratch_.path(), record_),
                                .config_files = {{"config.toml", config_for(broker_.port())}}}) {}

  // Shares the pane's session through the share dialog; the invite is what the clipboard then
  // holds.
  ::testing::AssertionResult share() {
    if (auto shown = journey_.shown(); !shown) return shown;
    if (auto tab = journey_.open_tab([&] { return std::filesystem::exists(record_); }); !tab) return tab;
    // Each opening is told by comparing with a shot taken before the click: on a busy machine the
    // program may draw what a click opens before the test takes its next shot.
    const Shot desk = journey_.shot();
    journey_.click(kPaneMenuX, kPaneMenuY, 3);
    // Below the pane, where only the menu draws: the pane's surface going away is not the menu.
    const Shot menu = shown_at(journey_, desk, kShareItemX, kShareItemY + 16);
    if (!changed_around(desk, menu, kShareItemX, kShareItemY + 16))
      return ::testing::AssertionFailure() << "no pane menu\n" << journey_.log();
    journey_.click(kShareItemX, kShareItemY);
    // Outside the menu, where only the dialog draws: the menu closing is not the dialog.
    const Shot dialog = shown_at(journey_, menu, kDialogTextX, kDialogTextY);
    if (!changed_around(menu, dialog, kDialogTextX, kDialogTextY)) {
      journey_.shot("live_share_no_dialog");
      return ::testing::AssertionFailure() << "no share dialog\n" << journey_.log();
    }
    journey_.shot("live_share_dialog");
    journey_.click(kStartX, kStartY);
    const Atom clipboard = XInternAtom(journey_.display(), "CLIPBOARD", False);
    std::optional<std::string> link;
    if (!eventually(
            [&] {
              link = selection_text(journey_.display(), clipboard);
              return link && link->starts_with("velbrin://");
            },
            kHangDeadline))
      return ::testing::AssertionFailure() << "no invite on the clipboard: " << link.value_or("(none)");
    auto invite = share_engine::read_invite_input(*link, true);
    if (!invite) return ::testing::AssertionFailure() << invite.error();
    invite_ = *invite;
    return ::testing::AssertionSuccess();
  }

  std::optional<TestJoiner> join() {
    auto room = share_engine::join_share_room(*invite_);
    EXPECT_TRUE(room) << room.error();
    if (!room) return std::nullopt;
    return TestJoiner(std::move(*room));
  }

  // Pixels of the card's colour in the pane's bottom-left corner, where a transfer card sits.
  int card_pixels() {
    const Shot shot = journey_.shot();
    const Rgb card = rgb_of(theme::default_theme_colors().color(theme::ThemeSlot::bg_overlay));
    return count_near(shot, kCardArea, card.r, card.g, card.b, 2);
  }

  // The words the pane's menu shows, read until they hold `words`.
  std::string menu_saying(const std::string& words) {
    std::string text;
    journey_.click(kPaneMenuX, kPaneMenuY, 3);
    comes_to_say(journey_, kMenuArea, {words}, text);
    journey_.shot("live_share_menu");
    journey_.tap(XK_Escape);
    return text;
  }

  Journey& journey() { return journey_; }
  std::string received() const { return file_bytes(record_); }

 private:
  static constexpr int kStartX = 900, kStartY = 476;
  // The dialog's line under its title.
  static constexpr int kDialogTextX = 600, kDialogTextY = 140;
  static constexpr Rect kCardArea{300, 470, 450, 100};
  static constexpr Rect kMenuArea{kPaneMenuX - 10, kPaneMenuY - 10, 420, 320};

  broker::testing::RunningBroker broker_;
  testing_support::TempFolder scratch_;
  std::filesystem::path record_;
  Journey journey_;
  std::optional<relay::Invite> invite_;
};

TEST(LiveShareJourney, AFileDroppedByAJoinerShowsItsProgressCardUntilItIsStaged) {
  SharedPane pane;
  ASSERT_TRUE(pane.share());
  auto joiner = pane.join();
  ASSERT_TRUE(joiner);
  const int before = pane.card_pixels();
  // One chunk of sixteen, then the joiner holds back: the card stays up with the file's progress.
  ASSERT_TRUE(joiner->offer("notes.txt", 16 * 65536, 1));
  EXPECT_TRUE(eventually([&] { return pane.card_pixels() > before + 2000; }, kHangDeadline))
      << pane.card_pixels();
  pane.journey().shot("live_share_card");
  ASSERT_TRUE(joiner->send_rest());
  // Staged on the host: its stored path is pasted into the shared program and the card goes.
  EXPECT_TRUE(eventually(
      [&] {
        const std::string got = pane.received();
        return got.find("notes-") != std::string::npos && got.find(".txt") != std::string::npos;
      },
      kHangDeadline))
      << escaped(pane.received());
  EXPECT_TRUE(eventually([&] { return pane.card_pixels() <= before; }, kHangDeadline)) << pane.card_pixels();
}

}  // namespace
}  // namespace velbrin::journeys

namespace velbrin::journeys {
namespace {

// Reads `area` until it holds `words`; the last reading otherwise.
std::string text_saying(Journey& journey, Rect area, const std::string& words) {
  std::string text;
  comes_to_say(journey, area, {words}, text);
  return text;
}

// A loopback broker has no browser page: what the host is told of the invite, of those who join
// and of where saved invites are kept must be true of that case (no session bus answers here).
TEST(LiveShareJourney, WhatTheHostIsToldOfTheInviteTheJoinersAndSavedInvitesIsTrue) {
  SharedPane pane;
  ASSERT_TRUE(pane.share());
  Journey& journey = pane.journey();
  const Shot shown = journey.shot("live_share_started");
  const std::string notice =
      text_saying(journey, Rect{0, shown.height - 24, shown.width, 24}, "invite copied");
  EXPECT_TRUE(says(notice, "invite copied")) << notice;
  EXPECT_FALSE(says(notice, "browser link")) << notice;

  auto joiner = pane.join();
  ASSERT_TRUE(joiner);
  const std::string menu = pane.menu_saying("1 joined (can type)");
  EXPECT_TRUE(says(menu, "1 joined (can type)")) << menu;
  EXPECT_TRUE(says(menu, "Copy invite")) << menu;
  EXPECT_FALSE(says(menu, "viewer")) << menu;

  journey.settled_shot();
  journey.chord({XK_Control_L, XK_Shift_L, XK_p});
  journey.settled_shot();
  journey.type("Join Live");
  journey.settled_shot();
  journey.tap(XK_Return);
  const std::string dialog =
      text_saying(journey, Rect{150, 60, 900, 520}, "saved invites are kept only until");
  journey.shot("live_share_join_dialog");
  EXPECT_TRUE(says(dialog, "saved invites are kept only until")) << dialog;
  EXPECT_FALSE(says(dialog, "credential store.")) << dialog;
}

}  // namespace
}  // namespace velbrin::journeys
